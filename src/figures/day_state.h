// A day's figures as a log gives them up to some byte, with what the bytes
// after it need from the day to go on counting exactly as one scan of the
// whole log does: the left side of the join of parts (figure_parts.h).
// A store keeps these between runs, so a list of them can be written as
// bytes and read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures/day_figures.h"
#include "log/session_time.h"

struct DayState {
  DayFigures figures = {};  // callers numbered in the owner's list of names
  // The day's latest login, as the daily scan keeps it from one block to
  // the next: the part after counts its logouts and rows under it.
  bool haveLogin = false;
  ClockTime loginTime = {};
  std::int32_t loginCaller = -1;  // -1: none
  // False only in a resume snapshot: no byte before the point it stands
  // for has a block for the day, and the figures are empty.
  bool hasBlock = true;
};

// Days and the callers their numbers name.
struct DayStates {
  std::vector<DayState> days;
  std::vector<std::string> callers;
};

// Whether every caller number in `state` names one of `callerCount`.
bool dayStateFits(const DayState& state, std::size_t callerCount);

// The days as bytes, for a store's BLOB, and back.  The bytes carry a
// version and a checksum; decoding refuses (returns false, `states` then
// unusable) anything malformed, truncated or out of range instead of
// trusting it.
std::string encodeDayStates(const DayStates& states);
bool decodeDayStates(std::string_view bytes, DayStates& states);
