/*
 * Builds a node's configuration text; both helpers start from the defaults, replace some lines and
 * let text() join them.
 */
#include "support/node_config.h"

std::string NodeConfig::text() const {
  std::string text;
  // The order here is the file's line order. An empty setting still gives its CR LF, so the lines
  // after it keep their places.
  for (const std::string* line : {&nodeNumber, &outputDir, &logDir, &logName, &dailyScreen,
                                  &topDaysScreen, &line7, &openHours, &line9})
    text += *line + "\r\n";
  return text;
}

std::string nodeConfig(const std::string& openHours, const std::string& logName) {
  NodeConfig config;
  config.logName = logName;
  config.openHours = openHours;
  return config.text();
}

std::string nodeConfigOf(int node, int openHours, const std::string& logName) {
  NodeConfig config;
  config.nodeNumber = std::to_string(node);
  config.logName = logName;
  config.dailyScreen = "D.ANS";
  config.topDaysScreen = "T.ANS";
  config.line7 = "-";
  config.openHours = std::to_string(openHours);
  config.line9 = "-";
  return config.text();
}
