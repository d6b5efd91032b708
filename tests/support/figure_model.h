// A literal reference of what kelbro-report adds to a day's figures, for the
// tests only: one day at a time, in the slow, obvious way, beside the
// literal model of the daily scan (scan_model.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "figures/day_figures.h"

struct ModelCaller {
  std::int64_t calls = 0, minutes = 0, downloads = 0, uploads = 0, messages = 0, doors = 0,
               pages = 0;
};

struct ModelExtras {
  std::vector<std::string> newUserNames;  // every one, uncut
  std::int64_t calls = 0;
  std::int64_t callsWithoutSpeed = 0;
  std::map<std::uint32_t, std::int64_t> callsBySpeed;
  std::int64_t callsByHour[hoursPerDay] = {};
  std::int64_t minutesByHour[hoursPerDay] = {};
  std::map<std::string, ModelCaller> callers;
  std::int64_t longestMinutes = 0;
  std::string longestCaller;
  std::string longestLogin;  // "HH:MM", the login's hour and minute as the scan reads them
  // What the left-out callers' sessions add to the daily scan's numbers,
  // value k as in day_values.h: the rows while the latest login is one of
  // theirs, their logins' speeds, and their logouts' minutes, uncapped.
  std::int64_t leftOutValues[dayValueCount] = {};
};

// The extras of the day whose date text is `dateText`, leaving out the
// sessions of the callers in `leftOut`.
ModelExtras modelExtras(const std::string& bytes, const std::string& dateText,
                        const std::vector<std::string>& leftOut);

// One line per difference between the model and the scan's record of the
// same day (whose callers are named by `callerNames`); empty when they agree.
std::string extrasDifferences(const ModelExtras& expected, const DayFigures& actual,
                              const std::vector<std::string>& callerNames);
