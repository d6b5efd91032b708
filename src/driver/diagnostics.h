// The run's diagnostics on standard error: which file, and why, in the usual
// form "kelbro: PATH: what failed: reason".  Standard output keeps the
// console lines alone, byte for byte.
#pragma once

#include <cstddef>

#include "platform/console.h"
#include "platform/file_error.h"

// The node's files by the part each plays, as a diagnostic names them, and
// kelbro-report's own.
enum class FileRole {
  configuration,
  log,
  dailyScreen,
  topDaysScreen,
  history,
  reportConfiguration,
  excludeFile,
  bulletin,
  webPage,
  metrics,
};

const char* roleName(FileRole role);

// What else the sysop should know about `error` at `path`, as " (...)", or
// "" when nothing helps: a name in the wrong case, a DOS drive path, a
// current directory the run may not enter.
void hintFor(const char* path, int error, char* hint, std::size_t size);

// One line for a failed file operation, with a hint where the usual causes
// can be told apart: a name in the wrong case, a DOS drive path, a current
// directory the run may not enter.
void reportFileError(Console& console, const char* path, FileRole role, FileError error);

// The warning for a step that failed without stopping the work (a file
// written in place, a directory entry that may not be on disk yet): what
// failed and what was done instead.  Nothing when `note` names no action.
void reportFileNote(Console& console, const char* path, FileRole role, FileError note);

// One line about `path` that is not an error: the run goes on as it would.
[[gnu::format(printf, 3, 4)]] void warnAbout(Console& console, const char* path, const char* format,
                                             ...);
