// The console lines of a run, byte for byte.  Their wordings differ on
// purpose ("DOS" with and without a full stop, "dos." in lower case):
// sysops' scripts may match them.
#pragma once

#include "core/version.h"

namespace consoleLine {
constexpr const char* banner = "\nKELBRO " KELBRO_VERSION " for BBBS\n";
constexpr const char* configError = " \xFE Error opening config file. Returning to DOS\n";
constexpr const char* openHours =
    " \xFE Check your open hours in configuration file. Returning to dos.\n";
constexpr const char* logOpenError = " \xFE Error opening logfile. Returning to DOS.\n";
constexpr const char* logReadError = " \xFE Error reading logfile. Returning to DOS.\n";
constexpr const char* readingLog = " \xFE Reading logfile\n";
constexpr const char* generating = " \xFE Generating ANSI-file\n";
constexpr const char* outputOpenError = " \xFE Error opening output file. Returning to DOS.\n";
constexpr const char* outputWriteError = " \xFE Error writing output file. Returning to DOS.\n";
constexpr const char* alreadyGenerated = " \xFE Topdays list already generated today.\n";
constexpr const char* historyOpenError =
    " \xFE Error opening topdays datafile for writing. Returning to DOS\n";
constexpr const char* historyWriteError =
    " \xFE Error writing topdays datafile. Returning to DOS\n";
constexpr const char* historyDamaged = " \xFE Topdays datafile is damaged. Returning to DOS\n";
constexpr const char* historyReadError = " \xFE Error reading topdays datafile. Returning to DOS\n";
constexpr const char* done = " \xFE Done.\n";
}  // namespace consoleLine
