// Paths as the configuration writes them, turned into paths this system opens.
#pragma once

#include <climits>
#include <cstddef>

// Room for any path the system itself can open.
constexpr std::size_t pathBufferSize = PATH_MAX;

// Copies `directory` followed directly by `name` into `out`, taking each
// backslash as a slash, so that DOS-style ('C:\BBS\LOGS\') and Unix-style
// configurations both work.  Returns false, leaving `out` empty, when the
// result does not fit.
bool nativePath(const char* directory, const char* name, char (&out)[pathBufferSize]);

// The directory that holds `path`: "." for a bare name, "/" for a file in
// the root.
void directoryOfPath(const char* path, char (&directory)[pathBufferSize]);
