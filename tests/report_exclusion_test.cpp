// Leaving a caller out, as a sysop does with his own sessions: the real
// kelbro-report with and without --exclude differs in every figure by
// exactly what the caller's sessions count, names match as a sysop types
// them, and a name that matches nobody is told.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/calendar.h"
#include "figures/caller_name.h"
#include "log/date_text.h"
#include "log/day_fields.h"
#include "loggen/log_generator.h"
#include "report/code_page_437.h"
#include "support/figure_model.h"
#include "support/python_readers.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;

const char config[] = "1\r\n\r\n\r\nNODE.LOG\r\nD.ANS\r\nT.ANS\r\n\r\n18\r\n\r\n";
const char today[] = " --today 2026-12-20";

Json jsonOf(const Process& run) {
  EXPECT_EQ(run.code, 0) << run.errors;
  return Json::parse(run.output, nullptr, false);
}

std::string textOf(int day) {
  char text[dateTextSize];
  formatDateText(dateOfDayNumber(day), text);
  return text;
}

// The name on the first "Login:" line: a caller the log surely has.
std::string firstCaller(const std::string& bytes) {
  std::size_t at = bytes.find("Login: ") + 7;
  return bytes.substr(at, bytes.find_first_of("\r\n", at) - at);
}

std::string upperCase(std::string name) {
  for (char& c : name)
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return name;
}

// A day's figure in the report's JSON, and what the left-out caller's
// sessions count in it by the model.
struct Figure {
  std::string name;
  std::int64_t (*inReport)(const Json& day, int index);
  std::int64_t (*leftOut)(const ModelExtras& all, const ModelExtras& without, int index);
  int index;
};

std::vector<Figure> everyFigure() {
  std::vector<Figure> figures;
  for (const DayField& field : dayFields) {
    if (field.counter == &DayStatistics::busyPercent)
      continue;  // a share of the minutes, not a count
    if (field.bySpeed != nullptr) {
      for (int i = 0; i < connectSpeedCount; ++i)
        figures.push_back(Figure{
            std::string(field.name) + "." + std::to_string(ConnectSpeedTable[i]),
            [](const Json& day, int i) {
              return day["loginsBySpeed"][std::to_string(ConnectSpeedTable[i])].get<std::int64_t>();
            },
            [](const ModelExtras&, const ModelExtras& without, int i) {
              return without.leftOutValues[speedValueIndex(i)];
            },
            i});
      continue;
    }
    figures.push_back(
        Figure{field.name,
               [](const Json& day, int k) { return day[dayFields[k].name].get<std::int64_t>(); },
               [](const ModelExtras&, const ModelExtras& without, int k) {
                 return without.leftOutValues[dayValueIndex(dayFields[k].counter)];
               },
               static_cast<int>(&field - dayFields)});
  }
  figures.push_back(Figure{"calls",
                           [](const Json& day, int) { return day["calls"].get<std::int64_t>(); },
                           [](const ModelExtras& all, const ModelExtras& without, int) {
                             return all.calls - without.calls;
                           },
                           0});
  figures.push_back(
      Figure{"callsWithoutSpeed",
             [](const Json& day, int) { return day["callsWithoutSpeed"].get<std::int64_t>(); },
             [](const ModelExtras& all, const ModelExtras& without, int) {
               return all.callsWithoutSpeed - without.callsWithoutSpeed;
             },
             0});
  for (int h = 0; h < hoursPerDay; ++h) {
    figures.push_back(
        Figure{"callsByHour." + std::to_string(h),
               [](const Json& day, int h) { return day["callsByHour"][h].get<std::int64_t>(); },
               [](const ModelExtras& all, const ModelExtras& without, int h) {
                 return all.callsByHour[h] - without.callsByHour[h];
               },
               h});
    figures.push_back(
        Figure{"minutesByHour." + std::to_string(h),
               [](const Json& day, int h) { return day["minutesByHour"][h].get<std::int64_t>(); },
               [](const ModelExtras& all, const ModelExtras& without, int h) {
                 return all.minutesByHour[h] - without.minutesByHour[h];
               },
               h});
  }
  return figures;
}

// Generated logs, the first caller of each as the sysop, left out by a
// name in capitals: every day's every figure goes down by what the model
// counts for the sysop's sessions, and the sysop's own calls are there to
// go.
TEST(Exclusion, TheReportWithoutACallerLacksExactlyTheCallersFigures) {
  const std::vector<Figure> figures = everyFigure();
  for (std::uint64_t seed : {3u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir dir;
    LogGeneratorOptions options;
    options.seed = seed;
    options.dayCount = 6;
    options.lastDay = CalendarDate{19, 12, 126};
    std::string log = generateLog(options);
    writeFile("NODE.LOG", log);
    writeFile("KELBRO.CFG", config);
    std::string sysop = firstCaller(log);
    std::string views = " -d --json --begin 2026-12-14 --end 2026-12-19";
    Json all = jsonOf(runReportBinary(views + today));
    Process run = runReportBinary(views + " --exclude \"" + upperCase(sysop) + "\"" + today);
    EXPECT_EQ(run.errors, "");
    Json without = jsonOf(run);
    EXPECT_EQ(without["leftOut"], Json::array({upperCase(sysop)}));
    const Json& allDays = all["series"][0]["days"]["days"];
    const Json& days = without["series"][0]["days"]["days"];
    ASSERT_EQ(days.size(), allDays.size());
    std::int64_t sysopCalls = 0;
    for (std::size_t d = 0; d < days.size(); ++d) {
      std::string date = days[d]["date"];
      int day = dayNumber(CalendarDate{static_cast<std::uint8_t>(std::stoi(date.substr(8))),
                                       static_cast<std::uint8_t>(std::stoi(date.substr(5, 2))),
                                       static_cast<std::uint8_t>(std::stoi(date) - 1900)});
      ModelExtras whole = modelExtras(log, textOf(day), {});
      ModelExtras left = modelExtras(log, textOf(day), {sysop});
      sysopCalls += whole.calls - left.calls;
      for (const Figure& figure : figures) {
        std::int64_t difference =
            figure.inReport(allDays[d], figure.index) - figure.inReport(days[d], figure.index);
        EXPECT_EQ(difference, figure.leftOut(whole, left, figure.index))
            << date << ", " << figure.name;
      }
    }
    EXPECT_GT(sysopCalls, 0);
  }
}

struct MatchCase {
  const char* name;
  const char* inLog;  // the name after "Login:", as the log's bytes
  const char* typed;  // as given to --exclude
  bool matches;
};

// Case in ASCII and in code page 437's letters that have both, typed in
// UTF-8 or as the log's bytes; nothing else is alike.
const MatchCase matchCases[] = {
    {"the same", "Sysop", "Sysop", true},
    {"lower case", "Sysop", "sysop", true},
    {"upper case", "Sysop", "SYSOP", true},
    {"blanks count", "Sys Op", "Sysop", false},
    {"a longer name", "Sysop2", "Sysop", false},
    {"UTF-8, other case", "J\x94rg M\x81ller", "J\xC3\x96RG M\xC3\x9CLLER", true},
    {"code page 437, other case", "J\x94rg M\x81ller", "J\x99RG M\x9ALLER", true},
    {"e acute, typed capital", "\x82mile", "\xC3\x89MILE", true},
    {"E acute in the log", "\x90MILE", "\xC3\xA9mile", true},
    {"a and A with diaeresis", "K\x84ll\x84", "K\x8ELL\x8E", true},
    {"c cedilla", "Fran\x87ois", "FRAN\xC3\x87OIS", true},
    {"a ring", "\x86sa", "\xC3\x85SA", true},
    {"ae", "\x91sir", "\xC3\x86SIR", true},
    {"n tilde",
     "Pe\xA4"
     "a",
     "PE\xC3\x91"
     "A",
     true},
    {"sigma", "\xE5igma", "\xCE\xA3IGMA", true},
    {"phi", "\xEDi", "\xCE\xA6I", true},
    {"a circumflex has no capital in the code page", "\x83nne", "\xC3\x82NNE", false},
    {"e grave is not e acute", "\x8Ao", "\xC3\xA9o", false},
};

// Each name once in its own log: the run without it has no calls left,
// and one that matches nobody is told on standard error.
TEST(Exclusion, NamesMatchAsASysopTypesThem) {
  ScratchDir dir;
  writeFile("KELBRO.CFG", config);
  writeFile("NAMES.TXT", "");
  for (const MatchCase& c : matchCases) {
    SCOPED_TRACE(c.name);
    writeFile("NODE.LOG", "10:00 CONNECT 2400\r\n10:00 19th December, 2026\r\n10:00 Login: " +
                              std::string(c.inLog) + "\r\n10:30 Logout: x\r\n");
    // From a file, whose bytes reach the program as they stand everywhere.
    writeFile("NAMES.TXT", std::string(c.typed) + "\r\n");
    Process run =
        runReportBinary("-d --json --begin 2026-12-19 --end 2026-12-19 --exclude-file NAMES.TXT" +
                        std::string(today));
    Json report = jsonOf(run);
    const Json& day = report["series"][0]["days"]["days"][0];
    EXPECT_EQ(day["calls"], c.matches ? 0 : 1);
    EXPECT_EQ(day["onlineMinutes"], c.matches ? 0 : 30);
    EXPECT_EQ(run.errors.find("is named") != std::string::npos, !c.matches) << run.errors;
  }
}

// The key folds exactly the letters whose Unicode forms are one letter in
// two cases, both in code page 437.
char32_t codePointOf(unsigned char byte) {
  std::string text = codePage437Utf8(byte);
  unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80)
    return lead;
  char32_t point = lead < 0xE0 ? lead & 0x1F : lead & 0x0F;
  for (std::size_t i = 1; i < text.size(); ++i)
    point = point << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
  return point;
}

// Lower case in the blocks code page 437's letters come from: ASCII,
// Latin-1 and Greek.
char32_t lowerOf(char32_t c) {
  bool upper =
      (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9);
  return upper ? c + 0x20 : c;
}

TEST(Exclusion, TheKeyFoldsTheCodePagesLettersOfBothCases) {
  for (int a = 0x20; a < 256; ++a) {
    for (int b = 0x20; b < 256; ++b) {
      bool alike = lowerOf(codePointOf(static_cast<unsigned char>(a))) ==
                   lowerOf(codePointOf(static_cast<unsigned char>(b)));
      std::string keyA = callerNameKey(std::string(1, static_cast<char>(a)));
      std::string keyB = callerNameKey(std::string(1, static_cast<char>(b)));
      EXPECT_EQ(keyA == keyB, alike) << std::hex << a << " " << b;
    }
  }
}

// A name that no caller of the range has, or only one outside it: a
// warning each, and the report as it is without them.
TEST(Exclusion, ANameThatMatchesNobodyInTheRangeIsTold) {
  ScratchDir dir;
  writeFile("KELBRO.CFG", config);
  writeFile("NODE.LOG",
            "10:00 CONNECT 2400\r\n10:00 18th December, 2026\r\n10:00 Login: Sysop\r\n"
            "10:30 Logout: x\r\n10:30 ----------------\r\n"
            "10:00 CONNECT 2400\r\n10:00 19th December, 2026\r\n10:00 Login: Ann\r\n"
            "10:20 Logout: x\r\n10:30 ----------------\r\n");
  writeFile("LEFT.TXT", "Sysop\r\n");
  std::string views = " -d --begin 2026-12-19 --end 2026-12-19" + std::string(today);
  Process plain = runReportBinary(views);
  Process typo = runReportBinary(views + " --exclude Anne");
  EXPECT_EQ(typo.code, 0);
  EXPECT_EQ(typo.errors,
            "kelbro-report: --exclude: no caller from 2026-12-19 to 2026-12-19 is "
            "named \"Anne\" to leave out\n");
  EXPECT_NE(typo.output.find("Left out: Anne\n"), std::string::npos) << typo.output;
  EXPECT_EQ(typo.output.substr(typo.output.find("\n\n")),
            plain.output.substr(plain.output.find("\n\n")));
  Process outside = runReportBinary(views + " --exclude-file LEFT.TXT --exclude ann");
  EXPECT_EQ(outside.code, 0);
  EXPECT_EQ(outside.errors,
            "kelbro-report: LEFT.TXT: no caller from 2026-12-19 to 2026-12-19 is "
            "named \"Sysop\" to leave out\n");
}

// Every form says who was left out, a name typed in UTF-8 shown as a name
// of the log's is.
TEST(Exclusion, EveryFormNamesTheCallersLeftOut) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's parsers, which read the outputs back, are the build machine's";
#endif
  ScratchDir dir;
  writeFile("KELBRO.CFG", config);
  writeFile("NODE.LOG",
            "10:00 CONNECT 2400\r\n10:00 19th December, 2026\r\n10:00 Login: J\x94rg\r\n"
            "10:30 Logout: x\r\n10:30 ----------------\r\n");
  writeFile("LEFT.TXT", "Sysop\r\nj\xC3\xB6rg\r\n");
  const std::string names = "Sysop, j\xC3\xB6rg";
  std::string leftOut = " --exclude-file LEFT.TXT --begin 2026-12-19" + std::string(today);
  Process table = runReportBinary("-d" + leftOut);
  // Not a UTF-8 terminal: the name as the log writes it, made safe.
  EXPECT_NE(table.output.find("Left out: Sysop, j?rg\n"), std::string::npos) << table.output;
  Process oneline = runReportBinary("--oneline" + leftOut);
  EXPECT_EQ(oneline.output.substr(oneline.output.rfind(';') + 1), names + "\n");
  Process json = runReportBinary("--json" + leftOut);
  EXPECT_EQ(jsonOf(json)["leftOut"], Json::array({"Sysop", "j\xC3\xB6rg"}));
  writeFile("OUT.CSV", runReportBinary("-d --csv" + leftOut).output);
  Json rows = readCsvWithPython("OUT.CSV");
  ASSERT_FALSE(rows.empty());
  for (const Json& row : rows)
    EXPECT_EQ(row["leftOut"], names);
  ASSERT_EQ(runReportBinary("--ansi out records --html www" + leftOut).code, 0);
  EXPECT_NE(readFile("out/RECORDS.ANS").find("Left out: Sysop, j\x94rg\r\n"), std::string::npos);
  EXPECT_NE(readFile("www/index.html").find("Left out: " + names + "."), std::string::npos);
}

}  // namespace
