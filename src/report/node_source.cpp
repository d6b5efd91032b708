#include "report/node_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "driver/node_paths.h"
#include "driver/warnings.h"
#include "log/parts_scan.h"
#include "platform/file_system.h"

namespace {

int readNodeConfiguration(const std::string& argument, Console& console, NodeSource& node) {
  char path[pathBufferSize];
  if (!chooseConfigPath(argument.c_str(), path)) {
    reportFileError(console, argument.c_str(), FileRole::configuration,
                    FileError{"open", ENAMETOOLONG});
    return exitCode::cannotOpenInput;
  }
  node.configPath = path;
  ConfigReport report{};
  node.config = Configuration{};
  if (readConfiguration(path, node.config, report) != ConfigStatus::ok) {
    reportFileError(console, path, FileRole::configuration, report.error);
    return exitCode::cannotOpenInput;
  }
  warnAboutConfiguration(console, path, node.config, report);
  if (node.config.openHours == 0) {
    // There is no busy percentage to give without them.
    char line[pathBufferSize + 128];
    std::snprintf(line, sizeof line, "%s: %s: line 8 gives 0 open hours\n", console.programName,
                  path);
    consoleWriteError(console, line);
    return exitCode::noOpenHours;
  }
  return exitCode::done;
}

// The percentage of the log read so far, rewritten in place on standard
// error, which a report on standard output leaves alone.
struct ProgressLine {
  Console* console;
  const char* path;
  unsigned long long size;
  int shown;
};

void showPercent(ProgressLine& line, int percent) {
  char text[pathBufferSize + 64];
  std::snprintf(text, sizeof text, "\r%s: reading %s %3d%%", line.console->programName, line.path,
                percent);
  consoleWriteError(*line.console, text);
  line.shown = percent;
}

void reportProgress(void* context, unsigned long long offset) {
  ProgressLine& line = *static_cast<ProgressLine*>(context);
  int percent = static_cast<int>(offset >= line.size ? 100 : offset * 100 / line.size);
  if (percent > line.shown)
    showPercent(line, percent);
}

ScanStatus scanWithProgress(int fd, const FigureOptions& options, unsigned long long progressFrom,
                            Console& console, NodeSource& node) {
  FileInfo info;
  if (progressFrom == noReportProgress || fsInspect(node.logPath.c_str(), info) != 0 ||
      info.size < progressFrom || info.size == 0)
    return scanDayFigures(fd, options, nullptr, node.figures);
  ProgressLine line{&console, node.logPath.c_str(), info.size, -1};
  ScanProgress progress{reportProgress, &line};
  showPercent(line, 0);
  ScanStatus status = scanDayFigures(fd, options, &progress, node.figures);
  int error = errno;
  consoleWriteError(console, "\r\033[K");  // the line is gone once the log is read
  errno = error;
  return status;
}

}  // namespace

int loadNodeSource(const std::string& configArgument, const FigureOptions& options,
                   unsigned long long progressFrom, Console& console, NodeSource& node) {
  int code = readNodeConfiguration(configArgument, console, node);
  if (code != exitCode::done)
    return code;
  NodePaths paths;
  buildNodePaths(node.config, paths);
  node.logPath = paths.log;
  int fd = fsOpenRead(paths.log);
  if (fd < 0) {
    reportFileError(console, paths.log, FileRole::log, fileErrorNow("open"));
    return exitCode::cannotOpenInput;
  }
  FileInfo opened;
  if (fsInspectOpen(fd, opened) == 0)
    node.logModified = opened.modified;
  ScanStatus status = scanWithProgress(fd, options, progressFrom, console, node);
  // The scan ends at the read that failed, so errno still tells why.
  int readError = errno;
  fsClose(fd);
  if (status != ScanStatus::ok) {
    reportFileError(console, paths.log, FileRole::log, FileError{"read", readError});
    return exitCode::cannotOpenInput;
  }
  return exitCode::done;
}
