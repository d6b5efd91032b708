// A day as one source of a node (a log, or an archive) says it so far: its
// figures, and the day's latest login, which the bytes after need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figures/day_figures.h"
#include "log/session_time.h"

struct StoreDay {
  DayFigures figures;  // callers numbered in the owner's list of names
  bool haveLogin = false;
  ClockTime loginTime{};
  std::int32_t loginCaller = -1;  // -1: none
};

struct StoreDays {
  std::vector<StoreDay> days;
  std::vector<std::string> callers;
};

// Adds the figures of the same day from a later source, as the parts of
// one log add up: counts summed, lists put after, the longer session kept.
// `more` names its callers in `moreNames`, `into` in `names`, to which any
// new one is added.
void joinStoreDay(DayFigures& into, std::vector<std::string>& names, const DayFigures& more,
                  const std::vector<std::string>& moreNames);
