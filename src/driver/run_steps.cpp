#include "driver/run_steps.h"

#include "driver/console_lines.h"
#include "driver/exit_codes.h"
#include "platform/file_system.h"

namespace {

// Fails only when the argument is longer than any path this system opens.
bool chooseConfigPath(const char* argument, char (&path)[pathBufferSize]) {
  if (argument == nullptr || argument[0] == '\0')
    argument = "KELBRO.CFG";
  return nativePath("", argument, path);
}

}  // namespace

int readNodeConfiguration(const char* configArgument, char (&configPath)[pathBufferSize],
                          Configuration& config, Console& console) {
  if (!chooseConfigPath(configArgument, configPath) ||
      readConfiguration(configPath, config) != ConfigStatus::ok) {
    consoleWrite(console, consoleLine::configError);
    return exitCode::cannotOpenInput;
  }
  // Zero open hours would divide by zero in the busy percentage.
  if (config.openHours == 0) {
    consoleWrite(console, consoleLine::openHours);
    return exitCode::noOpenHours;
  }
  return exitCode::done;
}

int openNodeLog(const Configuration& config, char (&logPath)[pathBufferSize], Console& console) {
  int fd = -1;
  if (nativePath(config.logDir, config.logFileName, logPath))
    fd = fsOpenRead(logPath);
  if (fd < 0)
    consoleWrite(console, consoleLine::logOpenError);
  return fd;
}

int reportScreen(ScreenStatus status, Console& console) {
  switch (status) {
    case ScreenStatus::ok:
      return exitCode::done;
    case ScreenStatus::cannotCreate:
      consoleWrite(console, consoleLine::outputOpenError);
      return exitCode::screenFile;
    case ScreenStatus::writeFailed:
      consoleWrite(console, consoleLine::outputWriteError);
      return exitCode::screenFile;
  }
  return exitCode::screenFile;
}

int reportHistory(HistoryStatus status, Console& console) {
  const char* line = nullptr;
  switch (status) {
    case HistoryStatus::updated:
      return exitCode::done;
    case HistoryStatus::alreadyGenerated:
      consoleWrite(console, consoleLine::alreadyGenerated);
      return exitCode::done;
    case HistoryStatus::cannotCreate:
      line = consoleLine::historyOpenError;
      break;
    case HistoryStatus::writeFailed:
      line = consoleLine::historyWriteError;
      break;
    case HistoryStatus::damaged:
      line = consoleLine::historyDamaged;
      break;
    case HistoryStatus::readFailed:
      line = consoleLine::historyReadError;
      break;
  }
  consoleWrite(console, line);
  return exitCode::history;
}
