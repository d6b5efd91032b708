// No output over an input: a screen name that leads to the log, the
// configuration or the history (a link, or two names for one file), or the
// two screens to one file, would have the run destroy what it reads or
// write one screen over the other.  A screen named as any node's history or
// lock file (the name itself, or where its link leads) is refused too:
// nodes keep them side by side, and a lock file replaced by a new one lets
// a second run of the node start beside the one that holds the old.
// Looked for before anything is written.
#pragma once

#include "driver/diagnostics.h"
#include "driver/node_paths.h"
#include "platform/file_system.h"

// The files a run has read, by identity; inode 0 for one not read.
struct RunInputs {
  FileIdentity configuration;
  FileIdentity log;
};

// An output that is the same file as an input or as another output.
struct Overlap {
  bool found;
  FileRole output;     // the file that would be written
  FileRole input;      // the file it would be written over
  const char* path;    // the output's path, as configured
  const char* reason;  // "it is the same file as the log" and the like
};

// Looks at the outputs as the run will replace them (links followed by the
// same rule): the daily screen when `withDailyScreen`, the top-days screen
// and the history.  An output that cannot be looked at is left to its own
// step, which meets the same trouble and reports it.
Overlap findOverlap(const NodePaths& paths, const RunInputs& inputs, bool withDailyScreen);

// "it is the same file as the log" and the like.
const char* sameFileReason(FileRole input);

// Why an output may not be written at `path` (links followed to
// `resolved`, or null), whatever file is there: it is named as a node's
// history or lock file.  Null when it may.
const char* nodeFileNameReason(const char* path, const char* resolved);
