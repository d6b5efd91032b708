#include "driver/daily_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/scratch_dir.h"

namespace {

const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

std::string configText(const std::string& openHours, const std::string& logName = "NODE.LOG") {
  return "1\r\n\r\n\r\n" + logName + "\r\nDAILY.ANS\r\nTOP.ANS\r\n\r\n" + openHours + "\r\n\r\n";
}

struct Outcome {
  int code;
  std::string console;
};

Outcome run(const char* argument) {
  Console console = capturingConsole();
  int code = runDaily(today, argument, console);
  return {code, std::string(console.captured, console.capturedLength)};
}

const std::string banner = "\nKELBRO 1.5 for BBBS\n";

TEST(DailyRun, EarlyStopsPrintTheirLineAndCode) {
  struct Case {
    const char* name;
    std::string config;  // empty: no configuration file
    bool withLog;
    const char* argument;
    int code;
    std::string console;
  };
  const Case cases[] = {
      {"missing config", "", false, nullptr, 1,
       banner + " \xFE Error opening config file. Returning to DOS\n"},
      {"zero open hours, no log", configText("0"), false, nullptr, 7,
       banner + " \xFE Check your open hours in configuration file. Returning to dos.\n"},
      {"256 open hours", configText("256"), false, nullptr, 7,
       banner + " \xFE Check your open hours in configuration file. Returning to dos.\n"},
      {"non-numeric open hours", configText("all day"), false, nullptr, 7,
       banner + " \xFE Check your open hours in configuration file. Returning to dos.\n"},
      {"missing log", configText("24"), false, nullptr, 1,
       banner + " \xFE Error opening logfile. Returning to DOS.\n"},
      {"empty argument means KELBRO.CFG", configText("0"), false, "", 7,
       banner + " \xFE Check your open hours in configuration file. Returning to dos.\n"},
      {"log is a directory", configText("24", "."), false, nullptr, 1,
       banner + " \xFE Reading logfile\n \xFE Error reading logfile. Returning to DOS.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (!c.config.empty())
      writeFile("KELBRO.CFG", c.config);
    Outcome outcome = run(c.argument);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.console, c.console);
    EXPECT_EQ(listDirectory("."), c.config.empty() ? "" : "KELBRO.CFG");
  }
}

TEST(DailyRun, ConfigPathLongerThanAnyPathIsRefused) {
  ScratchDir dir;
  std::string huge(5000, 'a');
  Outcome outcome = run(huge.c_str());
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.console, banner + " \xFE Error opening config file. Returning to DOS\n");
}

TEST(DailyRun, DosStylePathsWork) {
  ScratchDir dir;
  ASSERT_EQ(system("mkdir -p NODE/LOGS"), 0);
  writeFile("NODE/NODE.CFG", "1\r\n\r\nNODE\\LOGS\r\nX.LOG\r\nD\r\nT\r\n\r\n0\r\n\r\n");
  // The configuration's own path may be written DOS-style too.
  EXPECT_EQ(run("NODE\\NODE.CFG").code, 7);
}

// The real executable, in a scratch directory, as a sysop's cron would run it.
struct Process {
  int code;
  std::string output;
};

Process runBinary(const std::string& arguments) {
  std::string command = std::string(KELBRO_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(KelbroBinary, ExitCodesAndConsoleLines) {
  {
    ScratchDir dir;
    Process p = runBinary("");
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.output, banner + " \xFE Error opening config file. Returning to DOS\n");
  }
  {
    ScratchDir dir;
    writeFile("NODE1.CFG", configText("0"));
    Process p = runBinary("NODE1.CFG ignored-second-argument");
    EXPECT_EQ(p.code, 7);
    EXPECT_EQ(p.output,
              banner + " \xFE Check your open hours in configuration file. Returning to dos.\n");
  }
  {
    ScratchDir dir;
    writeFile("KELBRO.CFG", configText("24"));
    Process p = runBinary("");
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.output, banner + " \xFE Error opening logfile. Returning to DOS.\n");
    EXPECT_EQ(listDirectory("."), "KELBRO.CFG");
  }
}

}  // namespace
