// Every figure of two scans of every day's figures compared, for the tests
// and the fuzzer that scan one log in different ways and must get the same.
#pragma once

#include <string>

#include "figures/figure_blocks.h"

// One line per figure that differs; empty when the two agree in every
// figure of every day and in the list of callers.
std::string figuresDifferences(const LogFigures& expected, const LogFigures& got);
