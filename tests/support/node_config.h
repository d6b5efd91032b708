// A node's nine-line configuration for tests that run in a scratch
// directory: node 1, everything in the current directory, screens
// DAILY.ANS and TOP.ANS.
#pragma once

#include <string>

std::string nodeConfig(const std::string& openHours, const std::string& logName = "NODE.LOG");

// The same for node `node` open `openHours` a day, screens D.ANS and T.ANS.
std::string nodeConfigOf(int node, int openHours, const std::string& logName);
