// A small file read whole, as the report takes the files it shows or obeys
// besides the logs: its own configuration and the nodes' daily screens.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_error.h"
#include "platform/file_system.h"

// Reads the regular file at `path` into `text`, at most `limit` bytes
// (EFBIG past that).  False with `error` telling why; number ENOENT when
// nothing is there.  `info` is the file's, for telling inputs apart from
// outputs.
bool readWholeFile(const std::string& path, std::size_t limit, std::string& text, FileInfo& info,
                   FileError& error);
