// The system's date, the run's only look at the clock, and a pause.
#pragma once

struct SystemDate {
  int year;   // the full calendar year
  int month;  // 1..12
  int day;    // 1..31
};

// Today in local time, as the sysop's calendar reads it.
SystemDate readSystemDate();

// The local date at `seconds` since 1970 (UTC), as the sysop's calendar
// read it then.
SystemDate localDateAt(long long seconds);

// Waits about `milliseconds`, longer if the machine is busy.
void pauseMilliseconds(int milliseconds);
