/*
 * Derives a node's file paths from its configuration: the log and screens are joined to their
 * directories by nativePath, while the history and its lock are bare names and so ignore the
 * output directory.
 */
#include "driver/node_paths.h"

#include <cstdio>

bool chooseConfigPath(const char* argument, char (&path)[pathBufferSize]) {
  if (argument == nullptr || argument[0] == '\0')
    argument = "KELBRO.CFG";
  return nativePath("", argument, path);
}

void topDaysFileName(std::int16_t nodeNumber, char (&name)[historyNameSize]) {
  std::snprintf(name, sizeof name, "TOPDAY%02d.KEL", nodeNumber);
}

void buildNodePaths(const Configuration& config, NodePaths& paths) {
  (void)nativePath(config.logDir, config.logFileName, paths.log);
  (void)nativePath(config.outputDir, config.dailyScreenName, paths.dailyScreen);
  (void)nativePath(config.outputDir, config.topDaysScreenName, paths.topDaysScreen);
  topDaysFileName(config.nodeNumber, paths.history);
  // Needs the finished history name, so it comes after topDaysFileName.
  std::snprintf(paths.historyLock, sizeof paths.historyLock, "%s.lock", paths.history);
}
