// One node's files for a daily run, laid out in the current directory: the
// configuration, the log in LOGS/, the screens in SCREENS/ and the history,
// and the run itself through the program's own entry.
#pragma once

#include <optional>
#include <string>

#include "core/calendar.h"

namespace nodeFiles {

constexpr CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

// As the run builds them from the configuration's DOS-style folders
// (LOGS\, SCREENS\): with a backslash where that is the system's own.
#if defined(_WIN32)
#define KELBRO_NODE_FOLDER(name) name "\\"
#else
#define KELBRO_NODE_FOLDER(name) name "/"
#endif
constexpr const char* configPath = "NODE3.CFG";
constexpr const char* logPath = KELBRO_NODE_FOLDER("LOGS") "NODE3.LOG";
constexpr const char* dailyPath = KELBRO_NODE_FOLDER("SCREENS") "DAILY.ANS";
constexpr const char* topPath = KELBRO_NODE_FOLDER("SCREENS") "TOP.ANS";
constexpr const char* historyPath = "TOPDAY03.KEL";
constexpr const char* lockPath = "TOPDAY03.KEL.lock";

// The three files a run replaces; nullopt where a file is absent.
struct Outputs {
  std::optional<std::string> daily;
  std::optional<std::string> history;
  std::optional<std::string> top;
};

// The history an earlier run left has this lastRunDate unless told
// otherwise: nine nights behind the log's last day.
constexpr CalendarDate oldLastRunDate{10, 12, 126};

// Which files of earlier runs are there before a run.
struct OldOutputs {
  bool dailyScreen;
  bool topScreen;
  bool history;
  CalendarDate historyLastRunDate = oldLastRunDate;
};

// Writes the configuration and the log, and the old outputs asked for: a
// history with three entries (firstDate 1st January, 2020) and screens of
// an earlier run.
void create(const OldOutputs& old);

// The same, with all three old outputs or none.
void create(bool withOldOutputs);

Outputs readOutputs();

// Every name below the current directory, sorted, so that a stray file
// shows; all but the history's lock file, which a run may or may not have
// reached, and which must be empty when it is there.
std::string listing();

// What listing() must give: the inputs and the outputs present, nothing
// else.
std::string expectedListing(const Outputs& outputs);

struct Result {
  int code;
  std::string console;
  std::string errors;  // standard error
};

// A daily run.
Result run();

// A backfill, without a progress percentage.
Result backfill();

// kelbro-report's summary of the node on one line (--oneline), without a
// progress percentage; its standard output is the result's console.
Result report();

// A file's bytes for a failure message: escapes written out, long ones cut.
std::string describe(const std::optional<std::string>& file);

// A test failure, with both contents shown, unless `actual` is `expected`.
void expectFile(const char* name, const std::optional<std::string>& actual,
                const std::optional<std::string>& expected);

}  // namespace nodeFiles
