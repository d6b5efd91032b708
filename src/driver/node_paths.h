// Every file of a node, as the run opens it: the configuration named on the
// command line, and the log, the two screens and the history that the
// configuration names.  All path building happens here.
#pragma once

#include <cstdint>

#include "driver/configuration.h"
#include "platform/paths.h"

// Room for "TOPDAY" and any 16-bit node number, and ".lock" after it.
constexpr std::size_t historyNameSize = 32;

struct NodePaths {
  char log[pathBufferSize];
  char dailyScreen[pathBufferSize];
  char topDaysScreen[pathBufferSize];
  char history[historyNameSize];
  char historyLock[historyNameSize];  // the history's name and ".lock"
};

// The first command-line argument, or KELBRO.CFG when there is none or it is
// empty.  False (and `path` empty) only when it is longer than any path this
// system opens.
bool chooseConfigPath(const char* argument, char (&path)[pathBufferSize]);

// "TOPDAY%02d.KEL" with the node number, in the current directory.
void topDaysFileName(std::int16_t nodeNumber, char (&name)[historyNameSize]);

// The node's files: logDir + logFileName, outputDir + each screen name, the
// history and its lock.  A path too long for this system is left empty, which no
// file can be opened or created at, so its step fails as for a missing file.
void buildNodePaths(const Configuration& config, NodePaths& paths);
