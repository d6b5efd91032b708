// The system's date, the run's only look at the clock, and a pause.
#pragma once

struct SystemDate {
  int year;   // the full calendar year
  int month;  // 1..12
  int day;    // 1..31
};

// Today in local time, as the sysop's calendar reads it.
SystemDate readSystemDate();

// Waits about `milliseconds`, longer if the machine is busy.
void pauseMilliseconds(int milliseconds);
