// Dates as the BBBS log writes them ("14th July, 1995"): the text that heads
// a day's sessions, written for a date and read back from a log line.
#pragma once

#include <cstddef>

#include "core/calendar.h"

// Longest text is 20 characters ("30th September, 1999"); room to spare.
constexpr std::size_t dateTextSize = 30;

// Writes `date` the way the BBBS log writes it, as in "14th July, 1995".
void formatDateText(CalendarDate date, char (&text)[dateTextSize]);

// Finds the real date whose text, as formatDateText writes it, begins the
// `length` bytes at `text`.
bool readDateText(const char* text, std::size_t length, CalendarDate& date);
