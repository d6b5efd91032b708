// Days for the report: spans of day numbers, the dates the command line
// takes, and the calendar's months and years as spans.
#pragma once

#include <string>

#include "core/calendar.h"

// The days from `first` to `last`, both included, as day numbers
// (core/calendar.h); empty when first > last.
struct DaySpan {
  int first;
  int last;
};

bool isEmpty(DaySpan span);
int dayCount(DaySpan span);
bool holds(DaySpan span, int day);
DaySpan overlap(DaySpan a, DaySpan b);

// The span a date argument names, taking `today` (a day number) for the
// words: "2026-11-05" a day, "2026-11" its month, "2026" its year,
// "today", "yesterday", and "-30d" the day thirty days before today.
// False for anything else, and for a date the calendar does not hold.
bool readDateArgument(const std::string& text, int today, DaySpan& span);

// The month and the year that hold `day`.
DaySpan monthOf(int day);
DaySpan yearOf(int day);
// The ISO week that holds `day`: Monday to Sunday.
DaySpan weekOf(int day);

// "2026-12-19", "2026-12" and "2026".
std::string isoDay(int day);
std::string isoMonth(int day);
std::string isoYear(int day);
// "2026-W53": the ISO week of `day`, in the year that holds its Thursday,
// which may be the year before or after the day's own.
std::string isoWeek(int day);
