// Looks that only diagnostics take: where the run stands, whether a missing
// file is there under another case.  They go straight to
// the system, outside the file layer, since nothing they find can change
// what the run does; a look that fails only leaves a hint out.
#pragma once

#include <cstddef>

#include "platform/paths.h"

// The current directory; false (and `out` empty) when it cannot be told.
bool currentDirectory(char (&out)[pathBufferSize]);

// Whether the directory of `path` holds a file whose name differs from the
// one `path` names only in case; its path goes into `found`.
bool findOtherCase(const char* path, char (&found)[pathBufferSize]);
