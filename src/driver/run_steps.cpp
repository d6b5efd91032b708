#include "driver/run_steps.h"

#include <cerrno>

#include "driver/console_lines.h"
#include "driver/exit_codes.h"
#include "driver/node_paths.h"
#include "driver/warnings.h"
#include "platform/file_system.h"

int readNodeConfiguration(const char* configArgument, char (&configPath)[pathBufferSize],
                          Configuration& config, Console& console) {
  ConfigReport report{};
  if (!chooseConfigPath(configArgument, configPath)) {
    consoleWrite(console, consoleLine::configError);
    reportFileError(console, configArgument, FileRole::configuration,
                    FileError{"open", ENAMETOOLONG});
    return exitCode::cannotOpenInput;
  }
  if (readConfiguration(configPath, config, report) != ConfigStatus::ok) {
    consoleWrite(console, consoleLine::configError);
    reportFileError(console, configPath, FileRole::configuration, report.error);
    return exitCode::cannotOpenInput;
  }
  warnAboutConfiguration(console, configPath, config, report);
  // Zero open hours would divide by zero in the busy percentage.
  if (config.openHours == 0) {
    consoleWrite(console, consoleLine::openHours);
    return exitCode::noOpenHours;
  }
  return exitCode::done;
}

int openNodeLog(const char* logPath, Console& console) {
  int fd = fsOpenRead(logPath);
  if (fd < 0) {
    FileError error = fileErrorNow("open");
    consoleWrite(console, consoleLine::logOpenError);
    reportFileError(console, logPath, FileRole::log, error);
  }
  return fd;
}

int reportLogReadError(const char* logPath, int error, Console& console) {
  consoleWrite(console, consoleLine::logReadError);
  reportFileError(console, logPath, FileRole::log, FileError{"read", error});
  return exitCode::cannotOpenInput;
}

int reportScreen(ReplaceStatus status, const char* path, FileRole role, FileError error,
                 Console& console) {
  if (status == ReplaceStatus::ok)
    return exitCode::done;
  consoleWrite(console, status == ReplaceStatus::cannotCreate ? consoleLine::outputOpenError
                                                              : consoleLine::outputWriteError);
  reportFileError(console, path, role, error);
  return exitCode::screenFile;
}

int reportHistoryRead(HistoryRead read, const char* path, FileError error, Console& console) {
  switch (read) {
    case HistoryRead::absent:
    case HistoryRead::read:
      return exitCode::done;
    case HistoryRead::damaged:
      consoleWrite(console, consoleLine::historyDamaged);
      reportDamagedHistory(console, path);
      return exitCode::history;
    case HistoryRead::failed:
      break;
  }
  consoleWrite(console, consoleLine::historyReadError);
  reportFileError(console, path, FileRole::history, error);
  return exitCode::history;
}

int reportHistoryWrite(ReplaceStatus status, const char* path, FileError error, Console& console) {
  if (status == ReplaceStatus::ok)
    return exitCode::done;
  consoleWrite(console, status == ReplaceStatus::cannotCreate ? consoleLine::historyOpenError
                                                              : consoleLine::historyWriteError);
  reportFileError(console, path, FileRole::history, error);
  return exitCode::history;
}

int reportTopDaysUpdate(const TopDaysUpdate& update, const char* path, Console& console) {
  int code = reportHistoryRead(update.read, path, update.error, console);
  if (code != exitCode::done)
    return code;
  if (update.alreadyGenerated) {
    consoleWrite(console, consoleLine::alreadyGenerated);
    return exitCode::done;
  }
  return reportHistoryWrite(update.written, path, update.error, console);
}
