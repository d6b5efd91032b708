// The command line: one optional configuration path, or a request for the
// usage or the version.
#pragma once

#include "driver/console_lines.h"
#include "platform/console.h"

enum class Command { run, help, version };

struct CommandLine {
  Command command;
  // For `Command::run`: the first argument, or null when there is none.
  const char* configArgument;
};

// Only the first argument counts, as for a run: "--help", "-h", "--version"
// and "-V" are the requests, and anything else is a configuration path.
CommandLine parseCommandLine(int argc, const char* const* argv);

// Prints `usage` or the version line when the command line asks for one;
// true then, and the program is done.
bool answerRequest(const CommandLine& commandLine, const char* usage, Console& console);

// Printed for --help, by kelbro and by kelbro-backfill.
extern const char usageText[];
extern const char backfillUsageText[];

// Printed for --version: the banner without the empty line before it.
constexpr const char* versionLine = consoleLine::banner + 1;
