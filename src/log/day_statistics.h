// Yesterday's figures, filled by the log scan and read by the screens and the
// history.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int connectSpeedCount = 20;
constexpr int maxNewUserNames = 100;
constexpr std::size_t newUserNameSize = 35;  // 34 characters and the NUL

// The connect speeds by which logins are counted, ascending.
extern const std::int32_t ConnectSpeedTable[connectSpeedCount];

struct DayStatistics {
  std::int16_t onlineMinutes;
  std::int16_t downloads;
  std::int16_t uploads;
  std::int16_t newFileChecks;
  std::int16_t loginsBySpeed[connectSpeedCount];
  std::int16_t logins;
  std::int16_t sysopPages;
  std::int16_t sysopChats;
  std::int16_t messagesEntered;
  std::int16_t newUsers;
  std::int16_t doorsOpened;
  std::int16_t iemsiLogins;
  // Kept in 16 bits so that a percentage beyond -128..127 (open hours set
  // lower than the node is really used) reaches the history whole.
  std::int16_t busyPercent;
  char newUserNames[maxNewUserNames][newUserNameSize];
};

// Counters stop at the ends of their range instead of wrapping round: a
// counter that wrapped would show a busy day as a quiet or negative one.
void countOne(std::int16_t& counter);
void addMinutes(std::int16_t& total, int minutes);
