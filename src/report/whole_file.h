// A small file read whole, as the report takes the files it shows or obeys
// besides the logs: its own configuration and the nodes' daily screens.
#pragma once

#include <string>

#include "platform/file_error.h"
#include "platform/file_system.h"

// Reads the regular file at `path` into `text`, up to the size it had when
// it was opened; a file of more than smallInputLimit bytes is refused
// before anything is read.  False with `error` telling why; number ENOENT
// when nothing is there.  `info` is the file's, for telling inputs apart
// from outputs.
bool readWholeFile(const std::string& path, std::string& text, FileInfo& info, FileError& error);
