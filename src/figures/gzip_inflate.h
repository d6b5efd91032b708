// Inflating a gzip file, for log_input.cpp: built only with zlib.
#pragma once

#include "platform/file_error.h"

// Inflates the gzip file `from`, read from its position, every member in
// turn, into `to`, written at its position.  A null action when it went
// well; else what failed, with the reasons of log_input.h for an archive
// that ends early, is damaged, or inflates to more than `limit` bytes.
FileError inflateGzip(int from, int to, unsigned long long limit);
