/*
 * Checks the report configuration from its text up to whole runs. The first tests parse strings
 * and merge hand-filled structures without touching a file; the later ones write files to a
 * scratch directory to see which configuration is chosen and what a run then prints and writes.
 */
#include "report/report_conf.h"

#include <gtest/gtest.h>

#include "report/report_run.h"
#include "support/golden.h"

namespace {

// One text mixes the forms the parser has to take: both kinds of line end, a comment, an empty
// line, blanks around a value and byte 26 in place of the last line end. The two blanks inside
// "Test  Login" must survive, as only the ends of a value are trimmed.
TEST(ReportConf, SettingsByNameCommentsAndDosLineEnds) {
  ReportConf conf;
  std::string message;
  ASSERT_TRUE(
      parseReportConf("# The nightly pictures\r\n"
                      "node /etc/kelbro/node1.cfg\r\n"
                      "  node   /etc/kelbro/node2.cfg  \r\n"
                      "\r\n"
                      "bulletins /var/lib/kelbro/bulletins\r\n"
                      "bulletin hours\r\n"
                      "bulletin callers TOP CALL.ANS\r\n"
                      "web /var/lib/kelbro/web\r\n"
                      "exclude Sysop\n"
                      "exclude Test  Login\n"
                      "exclude-file /etc/kelbro/exclude.txt\x1Aignored rubbish",
                      conf, message))
      << message;
  EXPECT_EQ(conf.nodes,
            (std::vector<std::string>{"/etc/kelbro/node1.cfg", "/etc/kelbro/node2.cfg"}));
  EXPECT_EQ(conf.bulletinDir, "/var/lib/kelbro/bulletins");
  ASSERT_EQ(conf.bulletins.size(), 2u);
  EXPECT_EQ(conf.bulletins[0].kind, BulletinKind::hours);
  // No name was given in the text, so this is the kind's usual one.
  EXPECT_EQ(conf.bulletins[0].fileName, "HOURS.ANS");
  EXPECT_EQ(conf.bulletins[1].kind, BulletinKind::callers);
  EXPECT_EQ(conf.bulletins[1].fileName, "TOP CALL.ANS");
  EXPECT_EQ(conf.webDir, "/var/lib/kelbro/web");
  EXPECT_EQ(conf.excluded, (std::vector<std::string>{"Sysop", "Test  Login"}));
  EXPECT_EQ(conf.excludeFile, "/etc/kelbro/exclude.txt");
}

TEST(ReportConf, WrongSettingsNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"node a.cfg\nnodes b.cfg\n", "line 2: \"nodes\" is no setting"},
      {"web\n", "line 1: \"web\" has no value"},
      {"web a\n# x\nweb b\n", "line 3: \"web\" is given twice"},
      {"bulletin weekly W.ANS\n", "line 1: \"bulletin\" names no bulletin: \"weekly\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReportConf conf;
    std::string message;
    EXPECT_FALSE(parseReportConf(c.text, conf, message));
    // True only when the message begins with the expected text; what follows, such as the list of
    // known settings, is free to change.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

// The command line wins; the file fills in what it leaves out.
TEST(ReportConf, TheCommandLineGoesFirst) {
  ReportConf conf;
  conf.nodes = {"a.cfg"};
  conf.bulletinDir = "bulletins";
  conf.bulletins = {{BulletinKind::days, "D.ANS"}};
  conf.webDir = "web";
  conf.excluded = {"Sysop"};
  conf.excludeFile = "x.txt";

  // Nodes and web directory are given here and must stay; the bulletin directory, the bulletins
  // and the exclude file are not and must come from the file. The excluded callers hold both, the
  // command line's first.
  ReportOptions given;
  given.publish = true;
  given.configs = {"b.cfg"};
  given.htmlDir = "www";
  given.excluded = {"Test"};
  mergeReportConf(given, conf);
  EXPECT_EQ(given.configs, (std::vector<std::string>{"b.cfg"}));
  EXPECT_EQ(given.ansiDir, "bulletins");
  ASSERT_EQ(given.bulletins.size(), 1u);
  EXPECT_EQ(given.bulletins[0].fileName, "D.ANS");
  EXPECT_EQ(given.htmlDir, "www");
  EXPECT_EQ(given.excluded, (std::vector<std::string>{"Test", "Sysop"}));
  EXPECT_EQ(given.excludeFile, "x.txt");

  ReportOptions none;
  none.publish = true;
  mergeReportConf(none, conf);
  EXPECT_EQ(none.configs, (std::vector<std::string>{"a.cfg"}));
  EXPECT_EQ(none.htmlDir, "web");
}

// Without --publish the file gives the nodes and the callers left out, but
// no place to write pictures: a sysop's look at the figures writes nothing.
TEST(ReportConf, ThePicturesOnlyWithPublish) {
  ReportConf conf;
  conf.nodes = {"a.cfg"};
  conf.bulletinDir = "bulletins";
  conf.bulletins = {{BulletinKind::days, "D.ANS"}};
  conf.webDir = "web";
  conf.excluded = {"Sysop"};
  ReportOptions options;
  mergeReportConf(options, conf);
  EXPECT_EQ(options.configs, (std::vector<std::string>{"a.cfg"}));
  EXPECT_EQ(options.excluded, (std::vector<std::string>{"Sysop"}));
  EXPECT_EQ(options.ansiDir, "");
  EXPECT_TRUE(options.bulletins.empty());
  EXPECT_EQ(options.htmlDir, "");
}

// Which report configuration a run reads: the one named, else the
// service's for a run given no node where KELBRO.CFG is not here.
TEST(ReportConf, TheServicesFileStandsInForAMissingKelbroCfg) {
  // Each row sets which of the two files exist and what the command line names. The last two rows
  // have the service's file in place and must still not read it.
  struct Case {
    const char* name;
    bool kelbroCfg;
    bool serviceFile;
    std::vector<std::string> configs;
    std::string reportConfig;
    const char* read;  // "service" for the service's file
  } cases[] = {
      {"neither", false, false, {}, "", ""},
      {"only the service's", false, true, {}, "", "service"},
      {"KELBRO.CFG here", true, true, {}, "", ""},
      {"a node named", false, true, {"N1.CFG"}, "", ""},
      {"a report configuration named", false, true, {}, "mine.conf", "mine.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each row, so that a KELBRO.CFG written for one is not found by the next.
    ScratchDir dir;
    std::string service = dir.file("report.conf");
    if (c.kelbroCfg)
      writeFile("KELBRO.CFG", "1\r\n");
    if (c.serviceFile)
      writeFile(service, "node N1.CFG\n");
    ReportOptions options;
    options.configs = c.configs;
    options.reportConfig = c.reportConfig;
    std::string read = reportConfToRead(options, service);
    // The service's path is known only once the scratch directory is made, so the table holds the
    // word "service" for it.
    EXPECT_EQ(read, std::string(c.read) == "service" ? service : c.read);
  }
}

// A whole run without a node where only the service's file is there: its
// nodes and its callers left out, and no pictures without --publish.
TEST(ReportConf, ARunWithoutANodeReadsTheServicesNodes) {
  ScratchDir dir;
  // Ann Lee is on from 10:01 to 10:31 and Sysop from 10:40 to 10:45, so there is a caller to count
  // and one to leave out.
  writeFile("NODE.LOG",
            "10:00 CONNECT 2400\r\n10:00 19th December, 2026\r\n10:01 Login: Ann Lee\r\n"
            "10:31 Logout: x\r\n10:40 Login: Sysop\r\n10:45 Logout: x\r\n");
  // The fourth line names the log and the eighth gives 18 open hours; with 0 there the run would
  // stop at the configuration.
  writeFile("N7.CFG", "7\r\n\r\n\r\nNODE.LOG\r\nD.ANS\r\nT.ANS\r\n-\r\n18\r\n-\r\n");
  writeFile("report.conf", "node N7.CFG\nexclude Sysop\nbulletins out\nweb www\n");
  // The last value puts this test's report.conf in the place of the service's file.
  ReportEnvironment environment{0, false, false, ~0ull, "", dir.file("report.conf")};
  // All rows share one directory, so the one with --publish has to stay last: the "out" and "www"
  // it makes would be found by any row after it. --today is fixed to the day after the log's,
  // which keeps the result free of the clock.
  struct Case {
    std::vector<const char*> arguments;
    int code;
    const char* output;  // found in standard output
    const char* errors;
    const char* pictures;  // "out www" when written
  } cases[] = {
      {{"kelbro-report", "--today", "2026-12-20"}, 0, "Node 7: N7.CFG", "", ""},
      {{"kelbro-report", "-m", "--today", "2026-12-20"}, 0, "Left out: Sysop", "", ""},
      {{"kelbro-report", "--publish", "--today", "2026-12-20"}, 0, "", "", "out www"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    Console console = capturingConsole("kelbro-report");
    ReportResult result =
        runReport(static_cast<int>(c.arguments.size()), c.arguments.data(), environment, console);
    EXPECT_EQ(result.exitCode, c.code);
    // An empty expected text is found in any output, so the --publish row checks nothing here and
    // rests on its exit code, errors and pictures.
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    EXPECT_EQ(std::string(console.capturedErrors, console.capturedErrorsLength), c.errors);
    // "www" carries its own leading blank, so one directory without the other matches neither
    // expected text.
    std::string pictures =
        std::string(fileExists("out") ? "out" : "") + (fileExists("www") ? " www" : "");
    EXPECT_EQ(pictures, c.pictures);
  }
  // Not with a KELBRO.CFG here, which goes first as it always has.
  writeFile("KELBRO.CFG", "1\r\n\r\n\r\nNONE.LOG\r\nD.ANS\r\nT.ANS\r\n-\r\n18\r\n-\r\n");
  const char* const plain[] = {"kelbro-report", "--today", "2026-12-20"};
  Console console = capturingConsole("kelbro-report");
  EXPECT_EQ(runReport(3, plain, environment, console).exitCode, 1);
  EXPECT_NE(std::string(console.capturedErrors, console.capturedErrorsLength)
                .find("kelbro-report: NONE.LOG: cannot open the log"),
            std::string::npos);
}

}  // namespace
