// The files a run writes besides its report: the ANSI bulletins for the BBS
// and the web page, each replaced whole as the daily screens are.
#pragma once

#include <string>

#include "platform/console.h"
#include "report/report_model.h"

// Writes the bulletins the options choose into their directory, and the
// web page into its own, with `generatedAt` in its footer, and the
// metrics file, taking `now` for the time the report ran.  No output is
// written over a file the run reads or another output: such a file, and
// any that cannot be written, is told on standard error and left, and the
// others are written all the same.  The result is exitCode::done, or
// exitCode::screenFile when a file was not written.
int writePictures(const Report& report, const std::string& generatedAt, long long now,
                  Console& console);
