// Every day's figures, as kelbro-report takes them from one pass over a
// node's log: for each day exactly what the daily scan counts with that
// day as yesterday, and what the daily screen leaves out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figures/day_values.h"
#include "log/day_statistics.h"
#include "log/session_time.h"

constexpr int hoursPerDay = 24;

// What one caller did on one day.
struct CallerFigures {
  std::int32_t calls;    // "Login:" lines
  std::int32_t minutes;  // from each of the caller's logins to its logouts
  std::int32_t downloads;
  std::int32_t uploads;
  std::int32_t messages;
  std::int32_t doors;
  std::int32_t pages;  // sysop pages
};

// The figures of CallerFigures, by name, for everything that lists them.
struct CallerField {
  const char* name;
  std::int32_t CallerFigures::*member;
};

inline constexpr CallerField callerFields[] = {
    {"calls", &CallerFigures::calls},         {"minutes", &CallerFigures::minutes},
    {"downloads", &CallerFigures::downloads}, {"uploads", &CallerFigures::uploads},
    {"messages", &CallerFigures::messages},   {"doors", &CallerFigures::doors},
    {"pages", &CallerFigures::pages},
};

void addCallerFigures(CallerFigures& total, const CallerFigures& more);

// A caller, by the index of the name in the scan's list of callers.
struct CallerDay {
  std::uint32_t caller;
  CallerFigures figures;
};

// Calls at one connect speed, as the log gives it.
struct SpeedCalls {
  std::uint32_t speed;
  std::int32_t calls;
};

// A session from a login to a logout.
struct Session {
  std::int32_t minutes;  // 0 when there is none
  std::uint32_t caller;
  ClockTime login;
};

struct DayFigures {
  int day;  // the day number (core/calendar.h)
  // The daily scan's numbers, value k as in day_values.h, exactly as it
  // counts them (busyPercent is left 0: it needs the node's open hours).
  std::int16_t values[dayValueCount];
  // The name of every "New user," line, in order and uncut, taken as the
  // daily scan takes it (the record holds the first 100, cut to 34
  // characters).
  std::vector<std::string> newUserNames;

  // What the sessions of the callers the scan was told to leave out add to
  // `values`, by value k, which counts them as the daily scan does: each
  // row that counts for one of them as the callers' figures count it (for
  // the caller of the day's latest login before it), their logins and
  // speeds, and the minutes of their logouts.  The report takes it off.
  std::int32_t leftOutValues[dayValueCount];
  std::vector<std::uint32_t> leftOutCallers;  // those of them who logged in, by number

  // The rest leaves out the callers the scan was told to leave out.
  std::int32_t calls;                     // every "Login:" line, whatever its speed
  std::int32_t callsWithoutSpeed;         // of those, the ones no CONNECT line gives a speed for
  std::vector<SpeedCalls> callsBySpeed;   // ascending by speed
  std::int32_t callsByHour[hoursPerDay];  // by the hour of the "Login:" line
  // Each session's minutes spread over the clock hours from its login to
  // its logout; only sessions of a positive length between two clock times
  // (a logout hour below the login hour runs past midnight).
  std::int32_t minutesByHour[hoursPerDay];
  std::vector<CallerDay> callers;  // ascending by caller
  Session longestSession;
};

std::int16_t dayValue(const DayFigures& day, std::int16_t DayStatistics::*counter);

// The record the daily scan fills with this day as yesterday (all but
// busyPercent).
void fillDayStatistics(const DayFigures& day, DayStatistics& stats);

// The calls of `day` at `speed`; 0 when there is none.
std::int32_t callsAtSpeed(const DayFigures& day, std::uint32_t speed);
