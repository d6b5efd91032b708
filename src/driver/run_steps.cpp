#include "driver/run_steps.h"

#include "driver/console_lines.h"
#include "driver/exit_codes.h"
#include "driver/node_paths.h"
#include "platform/file_system.h"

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

int openNodeLog(const char* logPath, Console& console) {
  int fd = fsOpenRead(logPath);
  if (fd < 0)
    consoleWrite(console, consoleLine::logOpenError);
  return fd;
}

int reportScreen(ReplaceStatus status, Console& console) {
  switch (status) {
    case ReplaceStatus::ok:
      return exitCode::done;
    case ReplaceStatus::cannotCreate:
      consoleWrite(console, consoleLine::outputOpenError);
      return exitCode::screenFile;
    case ReplaceStatus::writeFailed:
      break;
  }
  consoleWrite(console, consoleLine::outputWriteError);
  return exitCode::screenFile;
}

int reportHistoryRead(HistoryRead read, Console& console) {
  switch (read) {
    case HistoryRead::absent:
    case HistoryRead::read:
      return exitCode::done;
    case HistoryRead::damaged:
      consoleWrite(console, consoleLine::historyDamaged);
      return exitCode::history;
    case HistoryRead::failed:
      break;
  }
  consoleWrite(console, consoleLine::historyReadError);
  return exitCode::history;
}

int reportHistoryWrite(ReplaceStatus status, Console& console) {
  switch (status) {
    case ReplaceStatus::ok:
      return exitCode::done;
    case ReplaceStatus::cannotCreate:
      consoleWrite(console, consoleLine::historyOpenError);
      return exitCode::history;
    case ReplaceStatus::writeFailed:
      break;
  }
  consoleWrite(console, consoleLine::historyWriteError);
  return exitCode::history;
}

int reportTopDaysUpdate(const TopDaysUpdate& update, Console& console) {
  int code = reportHistoryRead(update.read, console);
  if (code != exitCode::done)
    return code;
  if (update.alreadyGenerated) {
    consoleWrite(console, consoleLine::alreadyGenerated);
    return exitCode::done;
  }
  return reportHistoryWrite(update.written, console);
}
