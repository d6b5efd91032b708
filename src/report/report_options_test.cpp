/*
 * Feeds whole command lines to parseReportCommandLine and compares the outcome and the options
 * that come back. A line is written as one string, which parse cuts into an argv, and lists such
 * as the views are joined back into one string, so that a case is a line of text beside the text
 * expected. Accepted lines are checked for their outcome first, since the options are looked at
 * only after a run outcome. The tests share no state beyond these helpers and can run in any
 * order.
 */
#include "report/report_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Words are cut at white space alone, with no quoting, so an argument that holds a space cannot be
// given this way. The program's name goes first, where argv[0] stands.
ParsedCommandLine parse(const std::string& line) {
  std::vector<std::string> words{"kelbro-report"};
  std::istringstream in(line);
  for (std::string word; in >> word;)
    words.push_back(word);
  // The pointers are taken only once words is complete: a later push_back could move the strings
  // and leave earlier pointers dangling.
  std::vector<const char*> argv;
  for (const std::string& word : words)
    argv.push_back(word.c_str());
  return parseReportCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string viewsOf(const ReportOptions& options) {
  // Indexed by the value of View, so the names must stand in the order of the enum; a view added
  // there needs its name at the same place here.
  const char* names[] = {"summary", "days",  "weeks",   "months",   "years",
                         "top",     "hours", "callers", "newUsers", "lastCallers"};
  std::string out;
  for (View view : options.views)
    out += std::string(out.empty() ? "" : ",") + names[static_cast<int>(view)];
  return out;
}

TEST(ReportOptions, ViewsComeInTheReportsOrder) {
  struct Case {
    const char* line;
    const char* views;
  };
  // The order typed does not matter, and a view asked for twice comes once: "-m -w --weeks -d"
  // gives days, weeks and months. Short options may be run together, as in "-dmy".
  const Case cases[] = {
      {"", "summary"},
      {"-d", "days"},
      {"--callers 5 -m -d", "days,months,callers"},
      {"-dmy", "days,months,years"},
      {"-t 3 -H --new-users", "top,hours,newUsers"},
      {"--last-callers 3 -m -w --weeks -d", "days,weeks,months,lastCallers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedCommandLine parsed = parse(c.line);
    // ASSERT leaves the whole test at the first line refused, with the parser's error shown; the
    // EXPECT checks let the remaining cases run.
    ASSERT_EQ(parsed.outcome, ParseOutcome::run) << parsed.error;
    EXPECT_EQ(viewsOf(parsed.options), c.views);
  }
}

TEST(ReportOptions, ValuesAndConfigurations) {
  // Bare words between the options are configurations, and both they and the repeated --exclude
  // names keep their order. The dates are expected back as typed: "yesterday" is not turned into a
  // day here.
  ParsedCommandLine parsed = parse(
      "--exclude Sysop n1.cfg --exclude Test --by calls -t 3 --callers 7 --begin 2026-11 "
      "--end yesterday --node 2 --json n2.cfg --today 2026-12-20");
  ASSERT_EQ(parsed.outcome, ParseOutcome::run) << parsed.error;
  const ReportOptions& o = parsed.options;
  EXPECT_EQ(o.excluded, (std::vector<std::string>{"Sysop", "Test"}));
  EXPECT_EQ(o.configs, (std::vector<std::string>{"n1.cfg", "n2.cfg"}));
  EXPECT_EQ(o.by, SortKey::calls);
  EXPECT_EQ(o.topDays, 3);
  EXPECT_EQ(o.topCallers, 7);
  EXPECT_EQ(o.begin, "2026-11");
  EXPECT_EQ(o.end, "yesterday");
  EXPECT_TRUE(o.nodeGiven);
  EXPECT_EQ(o.node, 2);
  EXPECT_EQ(o.format, Format::json);
  EXPECT_EQ(o.today, "2026-12-20");
  // None given: the run chooses (KELBRO.CFG, or the service's report configuration).
  EXPECT_TRUE(parse("").options.configs.empty());
  EXPECT_TRUE(parse("--publish --report-config r.conf").options.publish);
  // A report configuration alone does not turn publishing on.
  EXPECT_FALSE(parse("--report-config r.conf -m").options.publish);
}

TEST(ReportOptions, WrongCommandLinesAreUsageErrors) {
  // Besides missing and malformed values, these hold combinations refused although each part is
  // good alone: two formats, --oneline with a view, --csv with two views, and callers sorted by
  // newUsers.
  const char* const lines[] = {
      "--bogus",      "-t",          "-t 0",
      "-t x",         "--by hours",  "--json --csv",
      "--oneline -d", "--csv -d -m", "--callers 3 --by newUsers",
      "--node x",     "--begin",     "--metrics= --json",
      "--ansi= -d",   "--exclude=",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    ParsedCommandLine parsed = parse(line);
    EXPECT_EQ(parsed.outcome, ParseOutcome::usageError);
    EXPECT_FALSE(parsed.error.empty());
  }
  EXPECT_EQ(parse("--help").outcome, ParseOutcome::help);
  EXPECT_EQ(parse("-h").outcome, ParseOutcome::help);
  EXPECT_EQ(parse("--version").outcome, ParseOutcome::version);
  // The accepted neighbours of lines refused above: --oneline without a view, and --csv with just
  // one.
  EXPECT_EQ(parse("--oneline").outcome, ParseOutcome::run);
  EXPECT_EQ(parse("--csv --callers 3").outcome, ParseOutcome::run);
}

// --by keys as a sysop types them: any case, hyphens and underscores
// anywhere; anything else is refused with the keys there are.
TEST(ReportOptions, ByKeysAsTheyAreTyped) {
  struct Case {
    const char* typed;
    SortKey key;
  };
  const Case cases[] = {
      {"newUsers", SortKey::newUsers},  {"new-users", SortKey::newUsers},
      {"newusers", SortKey::newUsers},  {"NewUsers", SortKey::newUsers},
      {"NEW_USERS", SortKey::newUsers}, {"Minutes", SortKey::minutes},
      {"CALLS", SortKey::calls},        {"down-loads", SortKey::downloads},
      {"Messages", SortKey::messages},  {"uploads", SortKey::uploads},
      {"logins", SortKey::logins},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The days of -t can be sorted by every key, newUsers included, so one prefix serves all the
    // cases.
    ParsedCommandLine parsed = parse(std::string("-t 3 --by ") + c.typed);
    ASSERT_EQ(parsed.outcome, ParseOutcome::run) << parsed.error;
    EXPECT_EQ(parsed.options.by, c.key);
  }
  for (const char* wrong : {"hours", "new users", "_", "minute"}) {
    SCOPED_TRACE(wrong);
    // The argv is built by hand because parse would cut "new users" into two words, and the key
    // tested would then be "new".
    std::vector<const char*> argv{"kelbro-report", "--by", wrong};
    ParsedCommandLine parsed = parseReportCommandLine(3, argv.data());
    EXPECT_EQ(parsed.outcome, ParseOutcome::usageError);
    // The message spells the last key "new-users", though sortKeyNames holds "newUsers".
    EXPECT_NE(
        parsed.error.find("minutes, calls, logins, downloads, uploads, messages or new-users"),
        std::string::npos)
        << parsed.error;
  }
  // The spelling is good, but callers cannot be sorted by this key, whichever way it is typed.
  EXPECT_EQ(parse("--callers 3 --by new-users").outcome, ParseOutcome::usageError);
}

// --fields takes names separated by commas, once or several times, and
// only with --csv.
TEST(ReportOptions, FieldsAreNamesSeparatedByCommas) {
  // The empty piece between the two commas is dropped, and the second --fields adds to the first
  // instead of replacing it. The names stay as typed, hyphen included.
  ParsedCommandLine parsed = parse("-d --csv --fields calls,,new-users --fields logins");
  ASSERT_EQ(parsed.outcome, ParseOutcome::run) << parsed.error;
  EXPECT_EQ(parsed.options.fields, (std::vector<std::string>{"calls", "new-users", "logins"}));
  EXPECT_EQ(parse("-d --fields calls").outcome, ParseOutcome::usageError);
  // A lone comma leaves no name at all, which is refused rather than taken for the view's own
  // columns.
  EXPECT_EQ(parse("-d --csv --fields ,").outcome, ParseOutcome::usageError);
  EXPECT_TRUE(parse("-d --csv").options.fields.empty());
}

// After --ansi DIR the words that name bulletins choose them; the others
// stay configurations.  Only with pictures alone does standard output stay
// empty.
TEST(ReportOptions, BulletinWordsAndPictures) {
  // A bulletin without a file name of its own gets a default, so "hours" becomes HOURS.ANS while
  // "callers=TOP.ANS" keeps its name. Without --ansi the same word "hours" is a configuration. A
  // format counts as asking for a report just as a view does, hence viewsAsked with --json.
  struct Case {
    const char* line;
    const char* bulletins;  // kind=name, in order
    const char* configs;
    bool viewsAsked;
  } cases[] = {
      {"--ansi out", "", "", false},
      {"--ansi out hours n1.cfg callers=TOP.ANS n2.cfg", "hours=HOURS.ANS callers=TOP.ANS",
       "n1.cfg n2.cfg", false},
      {"hours n1.cfg", "", "hours n1.cfg", false},
      {"--html www -d", "", "", true},
      {"--ansi out --json records", "records=RECORDS.ANS", "", true},
      {"--report-config r.conf", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedCommandLine parsed = parse(c.line);
    ASSERT_EQ(parsed.outcome, ParseOutcome::run) << parsed.error;
    std::string bulletins;
    for (const BulletinChoice& choice : parsed.options.bulletins)
      bulletins += std::string(bulletins.empty() ? "" : " ") + bulletinKindName(choice.kind).key +
                   "=" + choice.fileName;
    EXPECT_EQ(bulletins, c.bulletins);
    std::string configs;
    for (const std::string& config : parsed.options.configs)
      configs += (configs.empty() ? "" : " ") + config;
    EXPECT_EQ(configs, c.configs);
    EXPECT_EQ(parsed.options.viewsAsked, c.viewsAsked);
  }
  // Refused are a missing directory, an empty file name, a name with a slash in it, one bulletin
  // chosen twice even under different names, and two bulletins sharing the file name X.
  const char* const wrong[] = {"--ansi",
                               "--html",
                               "--ansi out hours=",
                               "--ansi out days=a/b",
                               "--ansi out hours hours=H.ANS",
                               "--ansi out hours=X days=X"};
  for (const char* line : wrong) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parse(line).outcome, ParseOutcome::usageError);
  }
}

}  // namespace
