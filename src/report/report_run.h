// One whole kelbro-report run, from the command line to the text it writes.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

// What the run takes from where it runs.
struct ReportEnvironment {
  int today;                        // the day number of the system's date; --today overrides it
  bool colour;                      // standard output is a terminal, and NO_COLOR is not set
  bool utf8;                        // standard output is a terminal that takes UTF-8
  unsigned long long progressFrom;  // see node_source.h
  std::string generatedAt;          // the local time, for the web page's footer
  // The service's report configuration, read by a run given no node where
  // the current directory has no KELBRO.CFG; "" for none.
  std::string serviceReportConf;
  long long now = 0;  // seconds since 1970, for --alert and --metrics
};

struct ReportResult {
  int exitCode;
  std::string output;  // for standard output
  // The run's figures, which a long log makes millions of blocks: freeing
  // them one by one takes longer than the report, so the entry point leaves
  // them to the end of the process.  Empty when the run made none.
  std::shared_ptr<const void> figures = nullptr;
};

// Diagnostics go to the console's standard error; the report, the help or
// the version is handed back for standard output.
ReportResult runReport(int argc, const char* const* argv, const ReportEnvironment& environment,
                       Console& console);

// The usage line was printed for exit code 2.
constexpr int usageExitCode = 2;
// The report could not be written to standard output.
constexpr int outputExitCode = 5;
