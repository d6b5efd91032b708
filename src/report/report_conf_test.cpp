/*
 * Checks the settings parser and the merge on strings and structs in memory, so no file is read.
 * The first test takes one text with every setting, the second takes texts that must fail with a
 * given message, and the third merges the same settings into options that are partly filled and
 * into empty ones.
 */
#include "report/report_conf.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportConf, SettingsByNameCommentsAndDosLineEnds) {
  ReportConf conf;
  std::string message;
  // Mixes both line ends, blanks around a line and an empty line. The last setting ends at byte 26
  // with no line end. The word after \x1A must not begin with a hex digit, or the compiler would
  // read it as part of the escape.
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
  // The line names no file, so the kind's own name is expected.
  EXPECT_EQ(conf.bulletins[0].fileName, "HOURS.ANS");
  EXPECT_EQ(conf.bulletins[1].kind, BulletinKind::callers);
  EXPECT_EQ(conf.bulletins[1].fileName, "TOP CALL.ANS");
  EXPECT_EQ(conf.webDir, "/var/lib/kelbro/web");
  // The two blanks inside "Test  Login" must survive, since only the ends of a value are trimmed.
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
    // rfind from position 0 finds only a match at the start, so the list of valid names that
    // follows may change without breaking the test.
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

  // Sets one list, one directory and one excluded caller; the fields left empty must come from the
  // file.
  ReportOptions given;
  given.configs = {"b.cfg"};
  given.htmlDir = "www";
  given.excluded = {"Test"};
  mergeReportConf(given, conf);
  EXPECT_EQ(given.configs, (std::vector<std::string>{"b.cfg"}));
  EXPECT_EQ(given.ansiDir, "bulletins");
  ASSERT_EQ(given.bulletins.size(), 1u);
  EXPECT_EQ(given.bulletins[0].fileName, "D.ANS");
  EXPECT_EQ(given.htmlDir, "www");
  // The excluded callers are joined, not replaced, with the command line's first.
  EXPECT_EQ(given.excluded, (std::vector<std::string>{"Test", "Sysop"}));
  EXPECT_EQ(given.excludeFile, "x.txt");

  ReportOptions none;
  mergeReportConf(none, conf);
  EXPECT_EQ(none.configs, (std::vector<std::string>{"a.cfg"}));
  EXPECT_EQ(none.htmlDir, "web");
}

}  // namespace
