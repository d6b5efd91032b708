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

// Why a file of `kind` is refused where a regular file belongs.
const char* notRegularReason(FileKind kind);

// Why a link is refused where one is never followed.
extern const char* const linkRefusedReason;
