// The command line: one optional configuration path, or a request for the
// usage or the version.
#pragma once

#include <cstddef>
#include <span>

#include "driver/console_lines.h"
#include "platform/console.h"

enum class Command {
  run,
  help,
  version,
  check,       // kelbro --check: tell what a run would do, change nothing
  newHistory,  // kelbro --new-history: a run that may start a new history anywhere
  catchUp,     // kelbro-backfill --catch-up: only the nights a daily run missed
};

struct CommandLine {
  Command command;
  // For a run, a check or a catch-up: the configuration argument, or null
  // when there is none.
  const char* configArgument;
};

// The mode a program takes besides a run, with its long and short names;
// null when it has none.
struct ModeOption {
  const char* longName;
  const char* shortName;  // may be null
  Command command;
};

constexpr ModeOption helpOption{"--help", "-h", Command::help};
constexpr ModeOption versionOption{"--version", "-V", Command::version};
constexpr ModeOption checkOption{"--check", "-c", Command::check};
constexpr ModeOption catchUpOption{"--catch-up", nullptr, Command::catchUp};
constexpr ModeOption newHistoryOption{"--new-history", nullptr, Command::newHistory};

// Each program's modes besides a run.
constexpr ModeOption kelbroModes[] = {checkOption, newHistoryOption};
constexpr ModeOption backfillModes[] = {catchUpOption};

// "--help (-h), --version (-V), --check (-c) and --new-history": the options of the
// program named `programName` (kelbro or kelbro-backfill), for a
// diagnostic about an argument that looks like one; "" for another program.
void optionList(const char* programName, char* text, std::size_t size);

// Only the first argument counts, as for a run: "--help", "-h", "--version"
// and "-V" are the requests, `modes` name the program's other modes, whose
// configuration path is the second argument, and anything else is a
// configuration path.  A file of such a name is given as "./--help".
CommandLine parseCommandLine(int argc, const char* const* argv,
                             std::span<const ModeOption> modes = {});

// Prints `usage` or the version line when the command line asks for one;
// true then, and the program is done.
bool answerRequest(const CommandLine& commandLine, const char* usage, Console& console);

// Printed for --help, by kelbro and by kelbro-backfill.
extern const char usageText[];
extern const char backfillUsageText[];

// Printed for --version: the banner without the empty line before it.
constexpr const char* versionLine = consoleLine::banner + 1;
