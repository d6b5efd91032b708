// The sums of the figures of a day, as the scan of every day adds them up
// and as the parts of a log scanned apart are put together: saturating
// counts, minutes added under a login, the longest session, and the lists
// of callers and speeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "figures/day_figures.h"
#include "log/session_time.h"

// `total` plus `n`, held in 32 bits.
void addCount(std::int32_t& total, std::int64_t n);

bool isClockTime(ClockTime time);

// The longer session; on a tie the one before.
void takeLonger(Session& longest, const Session& later);

// Where each caller stands in a list of callers' figures kept in the order
// they were met.  Most days name a few dozen callers, and a search from the
// latest finds one soonest; but a day may name a million, so a longer list
// is searched through an open-addressed table by the caller's number, of
// places plus one (0: an empty slot).  The table is made the first time a
// long list is searched, and must be forgotten when the list is emptied or
// its callers are numbered anew.
struct CallerPlaces {
  std::vector<std::uint32_t> slots;  // a power of two long, or empty
  std::size_t indexed;               // how many entries of the list the slots hold
};

void forgetPlaces(CallerPlaces& places);

// The caller's place in `callers`; a new entry when the caller has none yet.
std::size_t placeOf(std::vector<CallerDay>& callers, CallerPlaces& places, std::uint32_t caller);
CallerFigures& figuresOf(std::vector<CallerDay>& callers, CallerPlaces& places,
                         std::uint32_t caller);

std::int32_t& callsOf(std::vector<SpeedCalls>& speeds, std::uint32_t speed);

// Enters a left-out caller who logged in on the day, once.
void noteLeftOutCaller(DayFigures& figures, std::uint32_t caller);

// A session's minutes over the clock hours from its login on; only for a
// session of a positive length between two clock times.
template <class AddToHour>
void spreadOverHours(ClockTime login, ClockTime logout, int minutes, AddToHour add) {
  if (minutes <= 0 || !isClockTime(login) || !isClockTime(logout))
    return;
  int at = login.hour * 60 + login.minute;
  while (minutes > 0) {
    int take = minutes < 60 - at % 60 ? minutes : 60 - at % 60;
    add(at / 60 % hoursPerDay, take);
    minutes -= take;
    at += take;
  }
}

// A logout under a day's own login: its minutes to the day's online
// minutes and, for a counted caller (`caller` >= 0), to the minutes by
// hour, the longest session and, with `keepCallers`, the caller's figures
// (whose places are `places`).
void addOwnSession(DayFigures& figures, CallerPlaces& places, ClockTime login, ClockTime logout,
                   std::int32_t caller, bool keepCallers);

// The speeds by speed and, with `callersToo`, the callers ascending by
// number, as the figures are handed out.
void putInOrder(DayFigures& figures, bool callersToo);
