// Runs the real executables, as a sysop's cron would.
#pragma once

#include <string>

struct Process {
  int code;            // the exit code, or -1 when it did not exit normally
  std::string output;  // standard output: the console lines
  std::string errors;  // standard error: the diagnostics
};

// `arguments` go to the shell as they stand.
Process runBinary(const std::string& arguments);          // kelbro
Process runBackfillBinary(const std::string& arguments);  // kelbro-backfill
Process runReportBinary(const std::string& arguments);    // kelbro-report
