// What a CONNECT line tells about a login: the speeds of the table that it
// names, as the daily scan counts them, and the speed as the log gives it.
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
// event column, or any other); the seven bytes after them must be readable.
ConnectLine readConnectLine(const char* text, std::size_t length);
