// The real kelbro-report writing its pictures: the ANSI bulletins of a fixed
// log against golden files, the choice and names of the bulletins, outputs
// that cannot be written or would be written over an input, the report's
// own configuration, and the web page read by Python's HTML parser: closed
// in order, nothing that runs or fetches, every name from the log as text,
// the figures of the --json, and the daily screens as callers see them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "loggen/log_generator.h"
#include "report/bulletin_kinds.h"
#include "support/golden.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace {

using Json = nlohmann::json;

const char today[] = " --today 2026-12-20";

// A node's configuration: its screens D<n>.ANS and T<n>.ANS, everything in
// the current directory.
std::string config(int node, int openHours, const std::string& log) {
  std::string n = std::to_string(node);
  NodeConfig config;
  config.nodeNumber = n;
  config.logName = log;
  config.dailyScreen = "D" + n + ".ANS";
  config.topDaysScreen = "T" + n + ".ANS";
  config.line7 = "-";
  config.openHours = std::to_string(openHours);
  config.line9 = "-";
  return config.text();
}

std::string generated(std::uint64_t seed, std::uint64_t bytes) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.targetBytes = bytes;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  return generateLog(options);
}

// Logs of 40 and 25 days or so, so that the bulletins' 30 days are full.
void writeTwoNodes() {
  writeFile("NODE1.LOG", generated(1, 2u << 20));
  writeFile("NODE2.LOG", generated(2, 1200u << 10));
  writeFile("N1.CFG", config(1, 18, "NODE1.LOG"));
  writeFile("N2.CFG", config(2, 6, "NODE2.LOG"));
}

// The whole BBS of two nodes, each bulletin byte for byte.
TEST(ReportPictures, BulletinsOfAFixedLogAreTheGoldenOnes) {
  ScratchDir dir;
  writeTwoNodes();
  std::filesystem::create_directory("out");
  Process run = runReportBinary("--ansi out N1.CFG N2.CFG" + std::string(today));
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.output, "");  // pictures alone: standard output stays empty
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(listDirectory("out"),
            "CALLERS.ANS HOURS.ANS LAST30.ANS LASTCALL.ANS RECORDS.ANS TOPBBS.ANS");
  for (const BulletinKindName& kind : bulletinKinds) {
    SCOPED_TRACE(kind.key);
    expectGolden(std::string("bulletin_") + kind.key + ".ans",
                 readFile(std::string("out/") + kind.fileName));
  }
  // A second run replaces them with the same bytes.
  std::string before = readFile("out/HOURS.ANS");
  ASSERT_EQ(runReportBinary("--ansi out N1.CFG N2.CFG" + std::string(today)).code, 0);
  EXPECT_EQ(readFile("out/HOURS.ANS"), before);
  EXPECT_EQ(listDirectory("out"),
            "CALLERS.ANS HOURS.ANS LAST30.ANS LASTCALL.ANS RECORDS.ANS TOPBBS.ANS");
}

TEST(ReportPictures, TheWordsAfterAnsiChooseTheBulletinsAndTheirNames) {
  ScratchDir dir;
  writeTwoNodes();
  struct Case {
    const char* arguments;
    const char* files;
  } cases[] = {
      {"--ansi out hours=USAGE.ANS N1.CFG records", "RECORDS.ANS USAGE.ANS"},
      {"--ansi out/ N2.CFG topdays", "TOPBBS.ANS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::filesystem::remove_all("out");
    std::filesystem::create_directory("out");
    Process run = runReportBinary(c.arguments + std::string(today));
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(listDirectory("out"), c.files);
  }
  // The single node's own figures, under its own number.
  EXPECT_NE(readFile("out/TOPBBS.ANS").find("Statistic of node 2\r\n"), std::string::npos);
}

// The folders named for the pictures are made where their parent is there.
TEST(ReportPictures, TheFoldersForThePicturesAreMade) {
  ScratchDir dir;
  writeTwoNodes();
  Process run = runReportBinary("--ansi out hours --html site/ N1.CFG" + std::string(today));
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(listDirectory("out"), "HOURS.ANS");
  EXPECT_EQ(listDirectory("site"), "index.html");
}

// A bulletin that cannot be written, or would be written over a file the
// run reads, is told and left; the other files are written all the same,
// and the run ends with exit code 5.
TEST(ReportPictures, FilesThatCannotBeWrittenAreToldAndLeft) {
  ScratchDir dir;
  writeTwoNodes();
  std::filesystem::create_directory("web");
  std::string log = readFile("NODE1.LOG");
  struct Case {
    const char* arguments;
    const char* error;
    const char* written;  // what stands in web/ afterwards
  } cases[] = {
      {"--ansi missing/dir hours --html web N1.CFG",
       "kelbro-report: missing/dir/HOURS.ANS: cannot ", "index.html"},
      {"--ansi . records=NODE1.LOG days=N2.CFG N1.CFG N2.CFG",
       "kelbro-report: ./NODE1.LOG: cannot write the bulletin: it is the same file as the log\n",
       "index.html"},
      {"--ansi . days=N2.CFG N1.CFG N2.CFG",
       "kelbro-report: ./N2.CFG: cannot write the bulletin: it is the same file as the "
       "configuration\n",
       "index.html"},
      {"--ansi web hours=index.html --html web N1.CFG",
       "kelbro-report: web/index.html: cannot write the web page: it is the same file as another "
       "bulletin\n",
       "index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Process run = runReportBinary(c.arguments + std::string(today));
    EXPECT_EQ(run.code, 5);
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    EXPECT_EQ(listDirectory("web"), c.written);
  }
  EXPECT_EQ(readFile("NODE1.LOG"), log);
  EXPECT_EQ(readFile("N2.CFG"), config(2, 6, "NODE2.LOG"));
}

// A picture named as a node's history or lock file, or led there by a link,
// is refused: the report cannot tell by their folder whether they are a
// daily run's own, and a history written over would be taken as valid by
// the next daily run.  The files stay byte for byte, and the other
// pictures are written.
TEST(ReportPictures, APictureNamedAsAHistoryOrALockIsRefused) {
  ScratchDir dir;
  writeTwoNodes();
  std::filesystem::create_directory("node2");
  std::string history(76, '\0');
  history[0] = 1;
  writeFile("node2/TOPDAY02.KEL", history);
  writeFile("node2/TOPDAY02.KEL.lock", "");
  struct Case {
    const char* name;
    const char* arguments;
    const char* error;
    const char* listing;  // of node2/ afterwards
  } cases[] = {
      {"a bulletin named as a history", "--ansi node2 topdays=TOPDAY02.KEL hours N1.CFG N2.CFG",
       "kelbro-report: node2/TOPDAY02.KEL: cannot write the bulletin: it is named as a node's "
       "history\n",
       "HOURS.ANS TOPDAY02.KEL TOPDAY02.KEL.lock"},
      {"a bulletin named as a lock file, in other letters",
       "--ansi node2 days=topday02.kel.LOCK N1.CFG N2.CFG",
       "kelbro-report: node2/topday02.kel.LOCK: cannot write the bulletin: it is named as a "
       "node's lock file\n",
       "TOPDAY02.KEL TOPDAY02.KEL.lock"},
      {"a bulletin named as a history not there yet", "--ansi node2 records=TOPDAY09.KEL N1.CFG",
       "kelbro-report: node2/TOPDAY09.KEL: cannot write the bulletin: it is named as a node's "
       "history\n",
       "TOPDAY02.KEL TOPDAY02.KEL.lock"},
      {"the web page a link to a history", "--html web --ansi node2 callers N1.CFG",
       "kelbro-report: web/index.html: cannot write the web page: it is named as a node's "
       "history\n",
       "CALLERS.ANS TOPDAY02.KEL TOPDAY02.KEL.lock"},
  };
  std::filesystem::create_directory("web");
  // Not where links need rights of their own to make (Windows).
  std::error_code linkError;
  std::filesystem::create_symlink("../node2/TOPDAY02.KEL", "web/index.html", linkError);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (linkError && std::string(c.arguments).find("--html") != std::string::npos)
      continue;
    Process run = runReportBinary(c.arguments + std::string(today));
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(run.errors, c.error);
    EXPECT_EQ(readFile("node2/TOPDAY02.KEL"), history);
    EXPECT_EQ(readFile("node2/TOPDAY02.KEL.lock"), "");
    EXPECT_EQ(listDirectory("node2"), c.listing);
    for (const char* bulletin : {"node2/HOURS.ANS", "node2/CALLERS.ANS"})
      std::remove(bulletin);
  }
}

// The service's run: everything from the report's own configuration.
TEST(ReportPictures, TheReportsOwnConfigurationDrivesARun) {
  ScratchDir dir;
  writeTwoNodes();
  writeFile("report.conf",
            "# The nightly pictures\r\n"
            "node N1.CFG\r\nnode N2.CFG\r\n"
            "bulletins out\r\nbulletin callers TOPCALL.ANS\r\nbulletin hours\r\n"
            "web www\r\nexclude Sysop\r\n");
  std::filesystem::create_directory("out");
  std::filesystem::create_directory("www");
  // A sysop's look at the figures, from the same file, writes no picture.
  for (const char* look : {"", " -m", " --json"}) {
    SCOPED_TRACE(look);
    Process view = runReportBinary("--report-config report.conf" + std::string(look) + today);
    ASSERT_EQ(view.code, 0) << view.errors;
    EXPECT_NE(view.output, "");
    EXPECT_EQ(listDirectory("out") + listDirectory("www"), "");
  }
  Process run = runReportBinary("--report-config report.conf --publish" + std::string(today));
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(listDirectory("out"), "HOURS.ANS TOPCALL.ANS");
  EXPECT_EQ(listDirectory("www"), "index.html");
  EXPECT_NE(readFile("out/HOURS.ANS").find("Statistic of nodes 1 and 2"), std::string::npos);
  EXPECT_NE(readFile("www/index.html").find("Left out: Sysop."), std::string::npos);

  struct Wrong {
    const char* text;
    int code;
    const char* error;
  } wrong[] = {
      {"node N1.CFG\nweb\n", 2, "kelbro-report: bad.conf: line 2: \"web\" has no value\n"},
      {"bulletins out\nbulletin hours X.ANS\nbulletin days X.ANS\n", 2,
       "kelbro-report: bad.conf: two bulletins would be written to X.ANS\n"},
  };
  for (const Wrong& w : wrong) {
    SCOPED_TRACE(w.text);
    writeFile("bad.conf", w.text);
    Process bad = runReportBinary("--report-config bad.conf --publish" + std::string(today));
    EXPECT_EQ(bad.code, w.code);
    EXPECT_EQ(bad.errors, w.error);
  }
  Process lone = runReportBinary("--publish N1.CFG" + std::string(today));
  EXPECT_EQ(lone.code, 2);
  EXPECT_NE(lone.errors.find("--publish writes what a report configuration names"),
            std::string::npos)
      << lone.errors;
  Process missing = runReportBinary("--report-config none.conf" + std::string(today));
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(
      missing.errors.find("kelbro-report: none.conf: cannot open the report's configuration: "),
      std::string::npos)
      << missing.errors;
}

// The real program given no node, in a folder without KELBRO.CFG, reads
// the service's file (named by KELBRO_REPORT_CONF here), and writes its
// pictures only with --publish.
TEST(ReportPictures, WithoutANodeTheServicesConfigurationIsRead) {
  ScratchDir dir;
  writeTwoNodes();
  writeFile("service.conf", "node N1.CFG\nbulletins out\nexclude Sysop\n");
  ScopedEnvironment service("KELBRO_REPORT_CONF", dir.file("service.conf").c_str());
  Process look = runReportBinary(today);
  ASSERT_EQ(look.code, 0) << look.errors;
  EXPECT_NE(look.output.find("Node 1: N1.CFG"), std::string::npos) << look.output;
  EXPECT_NE(look.output.find("Left out: Sysop"), std::string::npos);
  EXPECT_FALSE(fileExists("out"));
  Process publish = runReportBinary("--publish" + std::string(today));
  ASSERT_EQ(publish.code, 0) << publish.errors;
  EXPECT_EQ(publish.output, "");
  EXPECT_EQ(listDirectory("out"),
            "CALLERS.ANS HOURS.ANS LAST30.ANS LASTCALL.ANS RECORDS.ANS TOPBBS.ANS");

  ScopedEnvironment none("KELBRO_REPORT_CONF", dir.file("none.conf").c_str());
  Process missing = runReportBinary(today);
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.errors.find("kelbro-report: KELBRO.CFG: cannot open the configuration"),
            std::string::npos)
      << missing.errors;
}

// The page as Python's HTML parser reads it (tests/support/read_page.py).
Json readPage(const std::string& path) {
  std::string command =
      "python3 " + std::string(KELBRO_SOURCE_DIR) + "/tests/support/read_page.py " + path + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  for (std::size_t n; pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  int status = pipe != nullptr ? pclose(pipe) : -1;
  EXPECT_EQ(status, 0) << "python3 reads the page (Debian package python3): " << text;
  return status == 0 ? Json::parse(text) : Json::object();
}

// A figure of the page as a number: its thousands separators dropped.
std::string ungrouped(const Json& figure) {
  std::string text = figure.is_string() ? figure.get<std::string>() : "";
  std::erase(text, ',');
  return text;
}

// A caller and a new user whose names are markup, on the day before today.
std::string markupLog() {
  std::string day = "19th December, 2026";
  auto session = [&](const char* at, const std::string& name, const char* end, bool newUser) {
    std::string out = std::string(at) + " CONNECT 28800\r\n" + at + " " + day + "\r\n" + at +
                      " Login: " + name + "\r\n";
    if (newUser)
      out += std::string(at) + " New user, from Tampere\r\n";
    return out + at + " Downloaded: F.ZIP\r\n" + end + " Logout: x\r\n" + end +
           " ----------------\r\n";
  };
  return session("09:00", "<script>alert('x')</script> & Co", "09:40", false) +
         session("10:00", "</td><b onmouseover=\"x()\">Bold", "10:05", true) +
         session("11:00", "Ann Lee", "11:20", false);
}

// The page is well formed, needs nothing from elsewhere and runs nothing,
// shows every name from the log as text, holds the figures the --json
// gives, and shows each node's daily screen as the converter plays it.
TEST(ReportPictures, TheWebPageIsSafeAndHoldsTheReportsFigures) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's HTML parser, which reads the page back, is the build machine's; the "
                  "Linux builds check the same page with it";
#endif
  ScratchDir dir;
  writeFile("NODE1.LOG", markupLog());
  writeFile("NODE2.LOG", generated(2, 600u << 10));
  writeFile("N1.CFG", config(1, 18, "NODE1.LOG"));
  writeFile("N2.CFG", config(2, 6, "NODE2.LOG"));
  // Node 1's daily screen as the daily run writes it; node 2 has none.
  writeFile("D1.ANS",
            readFile(std::string(KELBRO_SOURCE_DIR) + "/tests/golden/daily_busy_day.ans"));
  std::filesystem::create_directory("web");
  Process run = runReportBinary("--html web N1.CFG N2.CFG" + std::string(today));
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  Json page = readPage("web/index.html");
  ASSERT_TRUE(page.contains("errors"));
  EXPECT_EQ(page["doctype"], "DOCTYPE html");
  EXPECT_EQ(page["errors"], Json::array());
  EXPECT_EQ(page["active"], Json::array());
  bool viewport = false;
  for (const Json& meta : page["metas"])
    viewport |= meta.value("name", "") == "viewport";
  EXPECT_TRUE(viewport);
  EXPECT_NE(page["style"].get<std::string>().find("prefers-color-scheme:dark"), std::string::npos);

  std::string text = page["text"];
  for (const char* name :
       {"<script>alert('x')</script> & Co", "</td><b onmouseover=\"x()\">Bold", "Ann Lee"})
    EXPECT_NE(text.find(name), std::string::npos) << name;

  Json json = Json::parse(runReportBinary("--json N1.CFG N2.CFG" + std::string(today)).output);
  const char* const ids[] = {"node-1", "node-2", "bbs"};  // the JSON's series in order
  for (std::size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE(ids[s]);
    const Json& figures = page["sections"][ids[s]]["figures"];
    const Json& yesterday = json["series"][s]["summary"]["periods"]["yesterday"];
    for (const char* key : {"onlineMinutes", "calls", "logins", "downloads", "uploads",
                            "messagesEntered", "newUsers"})
      EXPECT_EQ(ungrouped(figures[key]), std::to_string(yesterday[key].get<long long>())) << key;
    EXPECT_EQ(ungrouped(figures["busyPercent"]),
              std::to_string(yesterday["busyPercent"].get<long long>()) + "%");
  }
  ASSERT_TRUE(page["sections"]["node-1"]["screen"].is_string());
  std::string screen = page["sections"]["node-1"]["screen"];
  EXPECT_NE(screen.find(" KELBRO 1.5 for BBBS - Yesterday statistics generator"),
            std::string::npos);
  EXPECT_NE(screen.find(" Logins yesterday........ 40"), std::string::npos);
  // The new user's name as the daily screen holds it, in code page 437.
  EXPECT_NE(screen.find("  Bj\xC3\xB6rn ?[5mBlink"), std::string::npos) << screen;
  EXPECT_TRUE(page["sections"]["node-2"]["screen"].is_null());
  EXPECT_NE(text.find("The node's daily screen is not there."), std::string::npos);
  EXPECT_TRUE(page["sections"]["bbs"]["screen"].is_null());
}

// A range of more than twelve months: the months carry their years, a
// chart of the years follows the months', and every figure of five digits
// or more has its thousands separated, in the text and in the tooltips.
TEST(ReportPictures, TheWebPageReadsWellOverYears) {
#if defined(_WIN32)
  GTEST_SKIP() << "Python's HTML parser, which reads the page back, is the build machine's; the "
                  "Linux builds check the same page with it";
#endif
  ScratchDir dir;
  writeFile("NODE1.LOG", generated(1, 2u << 20));
  writeFile("N1.CFG", config(1, 18, "NODE1.LOG"));
  // A node whose log began in the summer of the year before.
  writeFile("NODE2.LOG",
            "10:00 CONNECT 2400\r\n10:00 10th June, 2025\r\n10:01 Login: Ann Lee\r\n"
            "10:31 Logout: x\r\n" +
                generated(2, 400u << 10));
  writeFile("N2.CFG", config(2, 6, "NODE2.LOG"));
  std::filesystem::create_directory("web");
  Process run = runReportBinary("--html web N1.CFG N2.CFG" + std::string(today));
  ASSERT_EQ(run.code, 0) << run.errors;
  Json page = readPage("web/index.html");
  ASSERT_TRUE(page.contains("text"));
  EXPECT_EQ(page["errors"], Json::array());
  std::string text = page["text"];
  struct Shown {
    const char* what;
    const char* text;
  } shown[] = {
      {"the months' span", "Minutes online a month, the last 12 months (Jan 2026 to Dec 2026): "},
      {"a month's tooltip", "Dec 2026: "},
      {"the busiest month", "; the busiest, Nov 2026, "},
      {"the years' chart", "Minutes online a year, 2025 to 2026: "},
      {"a year's tooltip", "2025-06-10 to 2025-12-31: "},
  };
  for (const Shown& s : shown)
    EXPECT_NE(text.find(s.text), std::string::npos) << s.what;
  std::string html = readFile("web/index.html");
  EXPECT_NE(html.find("class=\"group\">2026</text>"), std::string::npos);
  EXPECT_NE(html.find("class=\"label\">2025</text>"), std::string::npos);
  // Five digits in a row in any text of the body would be a figure left
  // ungrouped (no date, time or node number of this page has as many).
  std::string body = html.substr(html.find("<body>"));
  std::regex texts(">([^<]*)<");
  for (auto piece = std::sregex_iterator(body.begin(), body.end(), texts);
       piece != std::sregex_iterator(); ++piece) {
    std::string content = (*piece)[1];
    EXPECT_FALSE(std::regex_search(content, std::regex("[0-9]{5}"))) << content;
  }
  EXPECT_TRUE(std::regex_search(text, std::regex(" [1-9][0-9]{0,2},[0-9]{3} minutes in all")));

  // A range within the months chart has no chart of years.
  Process recent = runReportBinary("--html web --begin 2026-01 N1.CFG N2.CFG" + std::string(today));
  ASSERT_EQ(recent.code, 0) << recent.errors;
  EXPECT_EQ(readFile("web/index.html").find("Minutes online a year"), std::string::npos);
}

// A daily screen shaped to make the page large (a node's output folder may
// be open to the BBS's users) is shown within a terminal's grid, and every
// picture is written all the same.
TEST(ReportPictures, ACraftedDailyScreenLeavesThePicturesWhole) {
  auto repeated = [](const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
      out += piece;
    return out;
  };
  struct Case {
    const char* name;
    std::string screen;
    const char* shown;  // in the page's text of the node's screen
  };
  const Case cases[] = {
      {"cursor down, again and again", repeated("\033[9999B", 100000) + "Bottom", "Bottom"},
      {"a position of thousands of digits",
       "\033[" + std::string(4000, '9') + ";" + std::string(4000, '9') + "H\rCorner", "Corner"},
      {"line feeds without end", repeated("\r\n", 400000) + "Last", "Last"},
      {"thousands of parameters", "\033[" + repeated("1;", 200000) + "31mRed", "Red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeFile("NODE1.LOG", markupLog());
    writeFile("N1.CFG", config(1, 18, "NODE1.LOG"));
    writeFile("D1.ANS", c.screen);
    Process run = runReportBinary("--ansi out --html web N1.CFG" + std::string(today));
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(listDirectory("out"),
              "CALLERS.ANS HOURS.ANS LAST30.ANS LASTCALL.ANS RECORDS.ANS TOPBBS.ANS");
    std::string page = readFile("web/index.html");
    EXPECT_LT(page.size(), std::size_t{1} << 20);
    EXPECT_NE(page.find(c.shown), std::string::npos);
  }
}

}  // namespace
