// Paths as the configuration writes them, turned into paths this system opens.
#pragma once

#include <climits>
#include <cstddef>

// Room for any path the system itself can open.  Windows' PATH_MAX is the
// old limit of 260; its calls take far longer paths (see
// wide_text_windows.h), as long as Linux's.
#if defined(_WIN32)
constexpr std::size_t pathBufferSize = 4096;
#else
constexpr std::size_t pathBufferSize = PATH_MAX;
#endif

// Whether this system's own paths begin with a drive letter and take
// backslashes between their folders: Windows, where a DOS-style setting
// ('C:\BBS\LOGS\') is a path as it stands.
#if defined(_WIN32)
constexpr bool drivePathsAreNative = true;
#else
constexpr bool drivePathsAreNative = false;
#endif

// Copies `directory` followed directly by `name` into `out`.  Where paths
// are not the DOS kind, each backslash is taken as a slash, so that
// DOS-style ('LOGS\', '..\SCREENS') and Unix-style configurations both work.
// Returns false, leaving `out` empty, when the result does not fit.
bool nativePath(const char* directory, const char* name, char (&out)[pathBufferSize]);

// The directory that holds `path`: "." for a bare name, "/" for a file in
// the root (on Windows also "C:\" for a file in a drive's root, and "C:"
// for "C:NAME").
void directoryOfPath(const char* path, char (&directory)[pathBufferSize]);

// The last separator between folders in `path` (a slash, on Windows a
// backslash as well), or null for a bare name.
const char* lastSeparator(const char* path);

// Whether `path` starts at a root rather than in the current directory:
// "/..." here, on Windows "C:\...", "\\SERVER\..." or "\...".
bool isAbsolutePath(const char* path);
