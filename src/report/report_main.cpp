// The entry point of kelbro-report: the terminal, the system date and the
// command line, then the report, written to standard output.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "core/calendar.h"
#include "driver/setting_warnings.h"
#include "figures/scan_threads.h"
#include "log/scan_method.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/heap_reuse.h"
#include "platform/mapped_windows.h"
#include "report/node_source.h"
#include "report/report_conf.h"
#include "report/report_run.h"

int main(int argc, char** argv) {
  // A pipe closed early gives the exit code of a report that cannot be
  // written, and a diagnostic that finds standard error closed leaves the
  // run to finish its files.
  ignoreClosedConsole();
  keepFreedMemoryForReuse();
  Console console = standardOutputConsole("kelbro-report");
  warnAboutIgnoredSetting(console, ignoredScanMethodSetting());
  warnAboutIgnoredSetting(console, ignoredScanThreadsSetting());
  warnAboutIgnoredSetting(console, ignoredReadWindowSetting());
  ReportEnvironment environment;
  environment.today = dayNumber(todayFromSystemDate());
  bool terminal = isTerminal(console.fd);
  // https://no-color.org: any value but the empty one turns colour off.
  const char* noColor = std::getenv("NO_COLOR");
  environment.colour = terminal && (noColor == nullptr || noColor[0] == '\0');
  environment.utf8 = terminalTakesUtf8(console.fd);
  environment.progressFrom = isTerminal(console.errorFd) ? reportProgressFrom : noReportProgress;
  std::time_t now = std::time(nullptr);
  environment.now = static_cast<long long>(now);
  char generatedAt[64];
  if (std::strftime(generatedAt, sizeof generatedAt, "%Y-%m-%d %H:%M %Z", std::localtime(&now)) > 0)
    environment.generatedAt = generatedAt;
  // Tests name another file, so that a machine's own configuration never
  // enters their runs.
  const char* serviceConf = std::getenv("KELBRO_REPORT_CONF");
  environment.serviceReportConf =
      serviceConf != nullptr && serviceConf[0] != '\0' ? serviceConf : serviceReportConfPath;
  ReportResult result = runReport(argc, argv, environment, console);
  // Still reachable at the exit, so never freed piece by piece, and no leak
  // to a leak checker.
  static auto* figures = new std::shared_ptr<const void>(std::move(result.figures));
  (void)figures;
  if (!result.output.empty() &&
      fsWriteAll(console.fd, result.output.data(), result.output.size()) != 0) {
    std::string line = "kelbro-report: standard output: cannot write the report: ";
    line += std::strerror(errno);
    line += "\n";
    consoleWriteError(console, line.c_str());
    return outputExitCode;
  }
  return result.exitCode;
}
