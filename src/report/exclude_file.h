// The exclude file: the callers a report leaves out, one name a line, as
// the log writes it after "Login:"; empty lines and blanks around a name do
// not count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/console.h"

// A caller's name is part of one log line; a line (without its line end)
// far longer than any is no name, and the file is refused rather than held.
constexpr std::size_t excludeLineLimit = 1024;

// Adds the names of the file at `path` to `names`.  Failures are told on
// the console's standard error; the result is an exit code:
// exitCode::cannotOpenInput for a file that cannot be read, is no regular
// file, is larger than a small input may be, or has a line longer than
// excludeLineLimit.
int readExcludeFile(const std::string& path, Console& console, std::vector<std::string>& names);
