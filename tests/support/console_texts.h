// The console lines the tests expect, written out here once rather than
// taken from the program's own table, so that a changed line fails a test.
#pragma once

#include <string>

namespace expectedLine {
const std::string banner = "\nKELBRO 1.5 for BBBS\n";
const std::string version = "KELBRO 1.5 for BBBS\n";
const std::string configError = " \xFE Error opening config file. Returning to DOS\n";
const std::string openHours =
    " \xFE Check your open hours in configuration file. Returning to dos.\n";
const std::string logOpenError = " \xFE Error opening logfile. Returning to DOS.\n";
const std::string logReadError = " \xFE Error reading logfile. Returning to DOS.\n";
const std::string reading = " \xFE Reading logfile\n";
const std::string generating = " \xFE Generating ANSI-file\n";
const std::string outputOpenError = " \xFE Error opening output file. Returning to DOS.\n";
const std::string outputWriteError = " \xFE Error writing output file. Returning to DOS.\n";
const std::string alreadyGenerated = " \xFE Topdays list already generated today.\n";
const std::string historyOpenError =
    " \xFE Error opening topdays datafile for writing. Returning to DOS\n";
const std::string historyWriteError = " \xFE Error writing topdays datafile. Returning to DOS\n";
const std::string historyDamaged = " \xFE Topdays datafile is damaged. Returning to DOS\n";
const std::string historyReadError = " \xFE Error reading topdays datafile. Returning to DOS\n";
const std::string done = " \xFE Done.\n";
}  // namespace expectedLine
