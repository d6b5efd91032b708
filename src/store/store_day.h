// The days of one source of a node (a log, or an archive), each as the
// source says it so far (figures/day_state.h), and the join of the same
// day from several sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figures/day_state.h"

// Adds the figures of the same day from a later source, as the parts of
// one log add up: counts summed, lists put after, the longer session kept.
// `more` names its callers in `moreNames`, `into` in `names`, to which any
// new one is added.
void joinDayState(DayFigures& into, std::vector<std::string>& names, const DayFigures& more,
                  const std::vector<std::string>& moreNames);
