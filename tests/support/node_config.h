// A node's nine-line configuration for the tests, each line given by name
// or left at its default: node 1, its log NODE.LOG and its screens
// DAILY.ANS and TOP.ANS in the current directory, open 18 hours.
//
//   NodeConfig config;
//   config.logDir = "LOGS/";
//   writeFile("KELBRO.CFG", config.text());
#pragma once

#include <string>

struct NodeConfig {
  std::string nodeNumber = "1";
  std::string outputDir;
  std::string logDir;
  std::string logName = "NODE.LOG";
  std::string dailyScreen = "DAILY.ANS";
  std::string topDaysScreen = "TOP.ANS";
  std::string line7;  // read past, as line 9
  std::string openHours = "18";
  std::string line9;

  // The nine lines, each with its CR LF.
  std::string text() const;
};

// The usual node, open `openHours` hours, its log `logName`.
std::string nodeConfig(const std::string& openHours, const std::string& logName = "NODE.LOG");

// Node `node` open `openHours` a day, its screens D.ANS and T.ANS, lines 7
// and 9 "-", as the report's tests write their nodes.
std::string nodeConfigOf(int node, int openHours, const std::string& logName);
