/*
 * Checks how the first command-line argument chooses between a run, a mode, help and version. The
 * first two tests call parseCommandLine directly with tables of argument lists and compare the
 * command and the configuration argument it returns. The binary tests mostly start the built
 * programs in a scratch directory that holds no configuration, so an argument taken as a path ends
 * in exit code 1. They compare exit code, console output and error text apart, since the hint
 * about options belongs to the error text alone.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/console_texts.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

TEST(CommandLine, OnlyTheFirstArgumentCounts) {
  struct Case {
    std::vector<const char*> arguments;  // after the program name
    Command command;
    // Null and "" are different results: null says that no path was given, while an empty argument
    // comes back as an empty string.
    const char* configArgument;
  };
  const Case cases[] = {
      {{}, Command::run, nullptr},
      {{""}, Command::run, ""},
      {{"NODE2.CFG"}, Command::run, "NODE2.CFG"},
      {{"--help"}, Command::help, nullptr},
      {{"-h"}, Command::help, nullptr},
      {{"--version"}, Command::version, nullptr},
      {{"-V"}, Command::version, nullptr},
      {{"--help", "NODE2.CFG"}, Command::help, nullptr},
      // A second argument is ignored, whatever it says.
      {{"NODE2.CFG", "--help"}, Command::run, "NODE2.CFG"},
      // Near misses are configuration paths, as any other argument.
      {{"-v"}, Command::run, "-v"},
      {{"--HELP"}, Command::run, "--HELP"},
      {{"--help=x"}, Command::run, "--help=x"},
      {{"-hV"}, Command::run, "-hV"},
  };
  for (const Case& c : cases) {
    // Index 0 is the program name, so a case's first argument lands at index 1; the case {} gives
    // an argument count of 1.
    std::vector<const char*> argv{"kelbro"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string trace;
    // The quotes make an empty argument show as '' in a failure, apart from a case with no
    // arguments.
    for (const char* a : c.arguments)
      trace += std::string("'") + a + "' ";
    SCOPED_TRACE(trace);
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.command, c.command);
    if (c.configArgument == nullptr)
      EXPECT_EQ(line.configArgument, nullptr);
    else
      EXPECT_STREQ(line.configArgument, c.configArgument);
  }
}

// With kelbroModes passed in, --new-history, --check and -c become commands. Unlike --help, a mode
// still takes the argument after it as the configuration path, and gives null when none follows.
TEST(CommandLine, KelbroTakesItsModesFirst) {
  struct Case {
    std::vector<const char*> arguments;
    Command command;
    const char* configArgument;
  };
  const Case cases[] = {
      {{"--new-history"}, Command::newHistory, nullptr},
      {{"--new-history", "NODE2.CFG"}, Command::newHistory, "NODE2.CFG"},
      {{"--check", "NODE2.CFG"}, Command::check, "NODE2.CFG"},
      {{"-c"}, Command::check, nullptr},
      // Only as the first argument.
      {{"NODE2.CFG", "--new-history"}, Command::run, "NODE2.CFG"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"kelbro"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Needs at least one argument in each row; an empty list, as in the test above, would be
    // indexed out of range.
    SCOPED_TRACE(c.arguments[0]);
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), kelbroModes);
    EXPECT_EQ(line.command, c.command);
    if (c.configArgument == nullptr)
      EXPECT_EQ(line.configArgument, nullptr);
    else
      EXPECT_STREQ(line.configArgument, c.configArgument);
  }
}

// Run in an empty directory, so that a request taken for a run would show
// as the missing-configuration line and exit code 1.
TEST(KelbroBinary, HelpAndVersionExitZeroWithoutRunning) {
  struct Case {
    const char* arguments;
    std::string output;
  };
  const Case cases[] = {
      {"--help", usageText},
      {"-h", usageText},
      {"--version", expectedLine::version},
      {"-V", expectedLine::version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ScratchDir dir;
    Process p = runBinary(c.arguments);
    EXPECT_EQ(p.code, 0);
    // The whole output is compared, so a banner printed ahead of the text would fail too.
    EXPECT_EQ(p.output, c.output);
    EXPECT_EQ(listDirectory("."), "");
  }
}

TEST(KelbroBinary, UsageNamesTheArgumentAndEveryExitCode) {
  std::string usage = usageText;
  EXPECT_NE(usage.find("[CONFIG]"), std::string::npos);
  EXPECT_NE(usage.find("KELBRO.CFG"), std::string::npos);
  EXPECT_NE(usage.find("--new-history"), std::string::npos);
  // The blanks on both sides keep a digit inside a word or a longer number from passing for an
  // exit code.
  for (const char* code : {"  0  ", "  1  ", "  5  ", "  6  ", "  7  "})
    EXPECT_NE(usage.find(code), std::string::npos) << code;
}

// An argument like an option is a configuration path all the same, and
// the console lines are those of any missing configuration; only the
// diagnostic adds which options there are.
TEST(KelbroBinary, AnOptionLikeArgumentIsAConfigurationPath) {
  ScratchDir dir;
  Process p = runBinary("-v");
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.output, expectedLine::banner + expectedLine::configError);
  struct Case {
    // A pointer to the function that starts the program, so one table covers both programs, whose
    // option lists differ.
    Process (*run)(const std::string& arguments);
    const char* arguments;
    const char* errors;
  } cases[] = {
      {runBinary, "--bogus",
       "kelbro: --bogus: cannot open the configuration: No such file or directory (no such "
       "option: the options are --help (-h), --version (-V), --check (-c) and --new-history; a "
       "file of this name is ./--bogus)\n"},
      {runBackfillBinary, "-x",
       "kelbro-backfill: -x: cannot open the configuration: No such file or directory (no such "
       "option: the options are --help (-h), --version (-V) and --catch-up; a file of this name "
       "is ./-x)\n"},
      // A name that is no option-like word keeps its plain line.
      {runBinary, "NOPE.CFG",
       "kelbro: NOPE.CFG: cannot open the configuration: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Process run = c.run(c.arguments);
    // The same program with a plain missing name gives the console text to expect; the option hint
    // may differ only in the errors compared below.
    Process plain = c.run("NOPE.CFG");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.output, plain.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

}  // namespace
