// What a CONNECT line tells about a login: the speeds of the table that it
// names, which every scan counts the same way, and the speed as the log
// gives it, which the report lists.
#pragma once

#include <cstddef>
#include <cstdint>

struct ConnectLine {
  // Bit i for ConnectSpeedTable[i]: the line holds "CONNECT " and that
  // speed's digits anywhere, with no further digit after them.
  std::uint32_t tableSpeeds;
  // The number right after "CONNECT " at the event column, whatever it is
  // (45333, 64000 and other speeds the table does not hold included).
  bool hasSpeed;
  std::uint32_t speed;
};

// Reads the `length` characters at `text` (a read with "CONNECT" at the
// event column, or any other), and no byte after them.
ConnectLine readConnectLine(const char* text, std::size_t length);

// A login takes its speed from the nearest read with "CONNECT" at the event
// column this many reads back or more, and no further back than
// farthestConnectBack: the modem's report stands a read or two before the
// login, never right before it.
constexpr int nearestConnectBack = 2;
constexpr int farthestConnectBack = 9;
