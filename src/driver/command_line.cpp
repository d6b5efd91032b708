/*
 * Turns the arguments into one CommandLine and answers the requests that need no run. The option
 * names come from the ModeOption tables in the header, which serve both the parser and the list
 * shown in diagnostics. A program parses with its own table, then hands the result to
 * answerRequest, and carries on itself when that returns false.
 */
#include "driver/command_line.h"

#include <cstdio>
#include <cstring>

// Written by hand, not built from the option tables, so a change to an option or an exit code has
// to be made here too.
const char usageText[] =
    "usage: kelbro [CONFIG]\n"
    "       kelbro --check [CONFIG]\n"
    "       kelbro --new-history [CONFIG]\n"
    "       kelbro --help | --version\n"
    "\n"
    "Reads yesterday's caller sessions from a BBBS node's log and writes two ANSI\n"
    "screen files for the node's callers: yesterday's statistics, and the ten\n"
    "busiest days since the node's history began.  Run it once a day, after\n"
    "midnight, in the node's own directory: the history file TOPDAYnn.KEL\n"
    "(nn the node number) is kept in the current directory.\n"
    "\n"
    "CONFIG is the node's nine-line configuration file; without it, or when it\n"
    "is empty, KELBRO.CFG in the current directory is read.\n"
    "\n"
    "--check (-c) tells what a run would do: the node, its files and whether\n"
    "this user may read or write each, the history's days and any missed\n"
    "nights, and every warning.  It writes nothing, and exits 0 when a run\n"
    "would succeed and 1 otherwise.\n"
    "\n"
    "A run that finds no history while the top-days screen it would replace\n"
    "lists days stops with exit code 6 and changes nothing: it is most likely\n"
    "in another directory than the node's.  --new-history runs all the same\n"
    "and starts a new history there.\n"
    "\n"
    "Exit codes:\n"
    "  0  the run is complete\n"
    "  1  the configuration file or the log file cannot be opened or read\n"
    "  5  a screen file cannot be created or written\n"
    "  6  the history file cannot be read or written, or is damaged\n"
    "  7  the configuration gives 0 open hours\n"
    "\n"
    "See kelbro(1).\n";

const char backfillUsageText[] =
    "usage: kelbro-backfill [CONFIG]\n"
    "       kelbro-backfill --catch-up [CONFIG]\n"
    "       kelbro-backfill --help | --version\n"
    "\n"
    "Fills a BBBS node's history from its log in one pass, as if kelbro had run\n"
    "every night.  Without a history file TOPDAYnn.KEL in the current directory,\n"
    "every day before today that has a caller session in the log is entered,\n"
    "and the history begins with the earliest of them.  With one, the days\n"
    "after its last run and before today are entered: the nights it missed.\n"
    "Then the top-days screen is written.  No day is ever entered twice.\n"
    "\n"
    "--catch-up enters only the nights before yesterday, leaving yesterday to\n"
    "the daily run that follows, and says nothing when no night was missed:\n"
    "the service runs it before every daily run.\n"
    "\n"
    "CONFIG is the node's configuration file, as for kelbro; without it, or\n"
    "when it is empty, KELBRO.CFG in the current directory is read.  The exit\n"
    "codes are kelbro's.\n"
    "\n"
    "See kelbro-backfill(1).\n";

namespace {

// Compares whole arguments, so "--checks" does not match "--check". The short name may be null and
// must be tested before strcmp reads it.
bool names(const char* argument, const ModeOption& option) {
  return std::strcmp(argument, option.longName) == 0 ||
         (option.shortName != nullptr && std::strcmp(argument, option.shortName) == 0);
}

// Each program's mode besides a run, by the name it tells diagnostics by.
struct ProgramMode {
  const char* programName;
  std::span<const ModeOption> modes;
};

// The names have to equal the program name given to optionList, letter for letter; a program
// without an entry here gets an empty list.
constexpr ProgramMode programModes[] = {
    {"kelbro", kelbroModes},
    {"kelbro-backfill", backfillModes},
};

// Adds to the end of `text`, which must already hold a terminated string. The size left is passed
// on, so a list that is too long is cut within the buffer.
void appendOption(char* text, std::size_t size, const ModeOption& option, const char* before) {
  std::size_t length = std::strlen(text);
  if (option.shortName != nullptr)
    std::snprintf(text + length, size - length, "%s%s (%s)", before, option.longName,
                  option.shortName);
  else
    std::snprintf(text + length, size - length, "%s%s", before, option.longName);
}

}  // namespace

void optionList(const char* programName, char* text, std::size_t size) {
  text[0] = '\0';
  for (const ProgramMode& program : programModes) {
    if (std::strcmp(program.programName, programName) != 0)
      continue;
    appendOption(text, size, helpOption, "");
    appendOption(text, size, versionOption, ", ");
    // The last mode is joined with " and ". kelbro-backfill has one mode, which is therefore also
    // the last: "--help (-h), --version (-V) and --catch-up".
    for (std::size_t i = 0; i < program.modes.size(); ++i)
      appendOption(text, size, program.modes[i], i + 1 == program.modes.size() ? " and " : ", ");
    return;
  }
}

// The returned configArgument points into argv and is not a copy, so it is valid only as long as
// argv is.
CommandLine parseCommandLine(int argc, const char* const* argv, std::span<const ModeOption> modes) {
  if (argc < 2)
    return {Command::run, nullptr};
  const char* first = argv[1];
  if (names(first, helpOption))
    return {Command::help, nullptr};
  if (names(first, versionOption))
    return {Command::version, nullptr};
  // "--check node2.cfg" gives the check command with "node2.cfg", and "--check" alone gives it
  // with null. Only the caller's own modes are tried, so kelbro-backfill takes "--check" for a
  // configuration path.
  for (const ModeOption& mode : modes) {
    if (names(first, mode))
      return {mode.command, argc > 2 ? argv[2] : nullptr};
  }
  // A mistyped option ends up here as well and is treated as the name of a configuration file.
  return {Command::run, first};
}

bool answerRequest(const CommandLine& commandLine, const char* usage, Console& console) {
  // Each command is listed and there is no default, so that a compiler warning about unhandled
  // enumerators can point here when a command is added.
  switch (commandLine.command) {
    case Command::help:
      consoleWrite(console, usage);
      return true;
    case Command::version:
      consoleWrite(console, versionLine);
      return true;
    case Command::run:
    case Command::check:
    case Command::newHistory:
    case Command::catchUp:
      break;
  }
  return false;
}
