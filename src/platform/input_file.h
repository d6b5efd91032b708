// Opening a file to read it: only a regular file is read, and opening never
// waits, so that a FIFO or a device put where the configuration, the log or
// the history belongs is refused at once instead of holding the run for
// ever.
#pragma once

#include "platform/file_error.h"
#include "platform/file_system.h"

// Opens the regular file at `path` for reading and fills `info`; -1 for
// anything else, with `error` telling why (number ENOENT, and no reason,
// when there is nothing at `path`).  With Links::refuse a link at `path` is
// refused.
int openInput(const char* path, Links links, FileInfo& info, FileError& error);

// The most a small input may hold: a node's configuration, the report's
// own, an exclude file, a daily screen read for the web page.  Each is a
// few lines; a file larger than this is none of them, and reading it whole
// would only cost memory and time.
constexpr unsigned long long smallInputLimit = 1ull << 20;

// openInput for a small input: a file of more than smallInputLimit bytes
// is refused before anything is read.
int openSmallInput(const char* path, Links links, FileInfo& info, FileError& error);

// Why a small input of more than smallInputLimit bytes is refused.
extern const char* const tooLargeReason;

// Why a file of `kind` is refused where a regular file belongs.
const char* notRegularReason(FileKind kind);

// Why a link is refused where one is never followed.
extern const char* const linkRefusedReason;
