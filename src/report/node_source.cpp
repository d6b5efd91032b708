/*
 * Reads a node's configuration, derives the log's path from it and scans that log into daily
 * figures, rewriting a percentage on standard error while a large log is read. The configuration
 * step has to come first, as the scan opens the path that step stores in the node. Every step
 * gives an exit code, and the first one other than done ends the load. The progress line lives
 * just as long as the scan: its constructor decides whether to show anything, the scan calls back
 * into it, and its destructor clears it.
 */
#include "report/node_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "driver/node_paths.h"
#include "driver/run_steps.h"
#include "driver/warnings.h"
#include "figures/parts_scan.h"
#include "platform/file_system.h"
#include "report/progress_line.h"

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

void showPercent(ProgressLine& line, int percent) {
  char text[pathBufferSize + 64];
  std::snprintf(text, sizeof text, "\r%s: reading %s %3d%%", line.console->programName, line.path,
                percent);
  consoleWriteError(*line.console, text);
  line.shown = percent;
}

void reportProgress(void* context, unsigned long long offset) {
  ProgressLine& line = *static_cast<ProgressLine*>(context);
  // Whole per cent, rounded down: 150 of 400 bytes give 37. An offset at or past the size counts
  // as 100, and the size is not 0 here, as the constructor sets up no callback for an empty log.
  int percent = static_cast<int>(offset >= line.size ? 100 : offset * 100 / line.size);
  // Writes only when the figure rises, however often the scan calls.
  if (percent > line.shown)
    showPercent(line, percent);
}

ScanStatus scanWithProgress(int fd, const FigureOptions& options, unsigned long long progressFrom,
                            unsigned long long size, Console& console, NodeSource& node) {
  // A local on purpose: it is destroyed on return, so the percentage is wiped before the caller
  // prints any error.
  ProgressLine line(console, node.logPath.c_str(), size, progressFrom);
  return scanDayFigures(fd, options, line.wanted, node.figures);
}

// Scans the log at `path`, a regular file, as the daily run reads it: only
// up to the size it had when it was opened, and refused as unread when it
// was cut or replaced in the meantime.
int scanNodeLog(const char* path, const FigureOptions& options, unsigned long long progressFrom,
                Console& console, NodeSource& node) {
  InputStart start;
  FileError error{};
  int fd = openWatchedInput(path, Links::follow, start, error);
  if (fd < 0) {
    reportFileError(console, path, FileRole::log, error);
    return exitCode::cannotOpenInput;
  }
  node.logModified = start.info.modified;
  ScanStatus status = scanWithProgress(fd, options, progressFrom, start.info.size, console, node);
  // The scan ends at the read that failed, so errno still tells why.
  error = FileError{"read", errno};
  // After a good scan errno means nothing, so the check's result replaces it. A null action stands
  // for no error from here on.
  if (status == ScanStatus::ok)
    error = checkLogAfterScan(fd, path, start, console);
  fsClose(fd);
  if (error.action != nullptr) {
    reportFileError(console, path, FileRole::log, error);
    return exitCode::cannotOpenInput;
  }
  return exitCode::done;
}

}  // namespace

// `progress` holds `this` and `wanted` may point at `progress`, which is why the line cannot be
// copied. `progressFrom` alone decides whether it shows; no test for a terminal is made here.
ProgressLine::ProgressLine(Console& console, const char* path, unsigned long long size,
                           unsigned long long progressFrom)
    : console(&console),
      path(path),
      size(size),
      shown(-1),
      progress{reportProgress, this},
      wanted(nullptr) {
  if (progressFrom == noReportProgress || size < progressFrom || size == 0)
    return;
  wanted = &progress;
  showPercent(*this, 0);
}

ProgressLine::~ProgressLine() {
  if (wanted == nullptr)
    return;
  // scanNodeLog reads errno after this destructor has run, so the write that clears the line must
  // not change it.
  int error = errno;
  consoleWriteError(*console, "\r\033[K");  // the line is gone once the log is read
  errno = error;
}

int readNodeSource(const std::string& configArgument, Console& console, NodeSource& node) {
  int code = readNodeConfiguration(configArgument, console, node);
  if (code != exitCode::done)
    return code;
  NodePaths paths;
  buildNodePaths(node.config, paths);
  node.logPath = paths.log;
  return exitCode::done;
}

int scanNodeSource(const FigureOptions& options, unsigned long long progressFrom, Console& console,
                   NodeSource& node) {
  return scanNodeLog(node.logPath.c_str(), options, progressFrom, console, node);
}

int loadNodeSource(const std::string& configArgument, const FigureOptions& options,
                   unsigned long long progressFrom, Console& console, NodeSource& node) {
  int code = readNodeSource(configArgument, console, node);
  if (code != exitCode::done)
    return code;
  return scanNodeSource(options, progressFrom, console, node);
}
