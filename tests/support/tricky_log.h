// Random logs built to hit the log scan's hard cases, for comparing the real
// scanner with the model: carriage returns anywhere (inside the date and the
// event texts, before and after line ends), byte 0, byte 26, lines around and
// far beyond 254 characters, no final line end, yesterday's blocks among other
// days, unclosed blocks, CONNECT lines beyond the window, speeds outside the
// table, date lines without a CONNECT before them, IEMSI lines close together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TrickyLog {
  std::string bytes;
  std::string dateText;  // yesterday's, as the scan is to be given it
};

// A log of about `size` bytes; the same seed gives the same log.
TrickyLog trickyLog(std::uint64_t seed, std::size_t size);

// A log of about `size` bytes in which session blocks stand across every
// multiple of 256 KiB, give or take a few bytes, with the CONNECT line, the
// date line or a later line of the block on the boundary.
TrickyLog boundaryLog(std::uint64_t seed, std::size_t size);

// `bytes` with lines of dashes put in at random line starts: more places
// where a scan may cut it into parts or resume, some of them long lines
// or lines with a carriage return.
std::string withMoreDashes(const std::string& bytes, std::uint64_t seed);
