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

// What the last name of a path says a file is: a node's history, any
// node's ("TOPDAY" and a node number, ".KEL"), its lock file (the same and
// ".lock"), or neither.  Letters count in either case, as DOS and Windows
// file systems take them.  A screen or a picture of this name would be
// written over a file that a daily run reads or locks, in a folder where
// nodes keep them, and no screen is ever meant to be named so.
enum class NodeFileName { other, history, historyLock };
NodeFileName nodeFileNameOf(const char* path);

// The node's files: logDir + logFileName, outputDir + each screen name, the
// history and its lock.  A path too long for this system is left empty, which no
// file can be opened or created at, so its step fails as for a missing file.
void buildNodePaths(const Configuration& config, NodePaths& paths);
