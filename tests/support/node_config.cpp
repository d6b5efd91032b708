#include "support/node_config.h"

std::string nodeConfig(const std::string& openHours, const std::string& logName) {
  return "1\r\n\r\n\r\n" + logName + "\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n" + openHours + "\r\n\r\n";
}

std::string nodeConfigOf(int node, int openHours, const std::string& logName) {
  return std::to_string(node) + "\r\n\r\n\r\n" + logName + "\r\nD.ANS\r\nT.ANS\r\n-\r\n" +
         std::to_string(openHours) + "\r\n-\r\n";
}
