// The exit codes of both programs: the same failure gives the same code.
#pragma once

namespace exitCode {
constexpr int done = 0;
constexpr int cannotOpenInput = 1;
constexpr int screenFile = 5;
constexpr int history = 6;
constexpr int noOpenHours = 7;
}  // namespace exitCode
