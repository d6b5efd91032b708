// What kelbro-report --alert checks each node against, and the file
// --metrics writes: the options of the report's checks for the sysop.
#pragma once

#include <string>

struct AlertLimits {
  bool wanted = false;      // --alert
  bool limitGiven = false;  // one of the limits below was given
  int days = 2;             // --alert-days: days in a row without a call
  int hours = 36;           // --alert-hours: hours since the log was last written
  int busyPercent = 90;     // --alert-busy: the busy share of the last 7 complete days
};

struct MonitorOptions {
  AlertLimits alert;
  std::string metricsFile;  // --metrics: the Prometheus text file; empty when not asked
};
