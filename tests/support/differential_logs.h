// What the differential tests of the scans of every day build their logs
// from and ask of them: the days a log names, the lines of the hand-made
// cases, the generated logs and how many of each a run can afford.
#pragma once

#include <cstdint>
#include <set>
#include <string>

// A day number's date text, as the log writes it ("19th December, 2026").
std::string textOf(int day);

// The day number of a date text, or -1 when it is none.
int dayOf(const std::string& text);

// Days a daily scan could find a block for: every date text at the event
// column of a line once carriage returns are gone.  Lines the reads cut
// differently are caught by comparing the days the scans found as well.
std::set<int> datesInLog(const std::string& bytes);

// The lines of the hand-made logs.
extern const std::string connectLine;    // "10:00 CONNECT 2400"
extern const std::string separatorLine;  // a line of dashes
std::string dateLine(const char* date);  // `date` at the event column
std::string repeated(const std::string& text, int times);
constexpr char d18[] = "18th December, 2026";
constexpr char d19[] = "19th December, 2026";
constexpr char d20[] = "20th December, 2026";

// A generated log of about `bytes` bytes whose last day is 19th December
// 2026, with sessions on that day for odd seeds.
std::string generatedLog(std::uint64_t seed, std::uint64_t bytes);

// A build under the sanitizers runs several times slower: its tests take
// fewer and smaller logs.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif
constexpr std::uint64_t generatedLogSize = sanitizedBuild ? 400u << 10 : 2u << 20;
