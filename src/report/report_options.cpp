/*
 * Turns the command line into a ParsedCommandLine: options to run with, a wish for help or the
 * version, or a usage error with its text. CLI11 reads the words and checks number ranges, writing
 * straight into the options. The code around it catches an empty "--name=" beforehand, and
 * afterwards sorts out bulletin words, the sort key, the CSV fields and the views. The combination
 * check comes last because it relies on the views and the format being settled.
 */
#include "report/report_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <string_view>

const char reportUsageLine[] = "usage: kelbro-report [OPTIONS] [CONFIG...]\n";

// Written by hand and not made by CLI11, whose own help is switched off in parseReportCommandLine.
// An option added, renamed or given another range there has to be changed here too.
const char reportHelpText[] =
    "usage: kelbro-report [OPTIONS] [CONFIG...]\n"
    "       kelbro-report --help | --version\n"
    "\n"
    "Every day's figures from the logs of one or more BBBS nodes, each named by\n"
    "its kelbro configuration (when none is given, KELBRO.CFG, or where there is\n"
    "none, the nodes of /etc/kelbro/report.conf), for any range of days and for\n"
    "the whole BBS, as tables, JSON or CSV.  Each day counts exactly what kelbro\n"
    "counts when that day is yesterday.\n"
    "\n"
    "Views (the summary when none is given):\n"
    "  -d, --days           a row a day (without --begin: the last 30 days)\n"
    "  -w, --weeks          a row an ISO week, Monday to Sunday (without --begin:\n"
    "                       the last 12 weeks)\n"
    "  -m, --months         a row a month (without --begin: the last 12 months)\n"
    "  -y, --years          a row a year\n"
    "  -t, --top N          the N busiest days, by --by\n"
    "  -H, --hours          calls and minutes by hour of the day, as bars\n"
    "      --callers N      the N top callers, by --by\n"
    "      --new-users      every new user (without --begin: the last 30 days)\n"
    "      --last-callers N the last N callers of every node, newest first\n"
    "      --by KEY         what --top and --callers sort by and the bars show:\n"
    "                       minutes (the default), calls, logins, downloads,\n"
    "                       uploads, messages or new-users, in any case\n"
    "\n"
    "Days and nodes:\n"
    "      --begin DATE     the first day: 2026-11-05, 2026-11 (its first day),\n"
    "                       2026, today, yesterday or -30d (30 days ago)\n"
    "      --end DATE       the last day (of a month or year given: its last day);\n"
    "                       at most yesterday, the last complete day, unless\n"
    "                       it is today (today so far, without a busy share)\n"
    "      --node N         only the node whose configuration gives node number N\n"
    "      --exclude NAME   leave the caller NAME out of the report's own figures\n"
    "                       (repeatable); the daily run's counters stay whole\n"
    "      --exclude-file FILE  the same for each name in FILE, one a line\n"
    "\n"
    "Pictures (files; with one, standard output stays empty unless a view or a\n"
    "form is asked for too):\n"
    "      --ansi DIR [VIEW[=NAME]...]  ANSI bulletins in DIR: hours, days,\n"
    "                       callers, topdays, records and lastcallers (all when\n"
    "                       none is named)\n"
    "      --html DIR       DIR/index.html, a web page of every node and the BBS\n"
    "      --report-config FILE  the nodes and callers left out, from FILE\n"
    "      --publish        write the bulletins and the page that the report's\n"
    "                       configuration names, as the nightly service does\n"
    "\n"
    "The store (the report configuration's `store FILE`):\n"
    "      --rebuild        forget the nodes' stored days and read their logs anew\n"
    "      --import FILE... read old or rotated logs of the node, plain or gzip,\n"
    "                       into the store (with --node N when there are several)\n"
    "\n"
    "Checks and monitoring:\n"
    "      --alert          instead of a report, check every node: a line for each\n"
    "                       alert (JSON with --json), exit code 3 when one fires\n"
    "      --alert-days N   alert when no call came for N days (2)\n"
    "      --alert-hours N  alert when the log was not written for N hours (36)\n"
    "      --alert-busy P   alert when the last 7 days were more than P % busy (90)\n"
    "      --metrics FILE   the figures of every node in Prometheus's text format,\n"
    "                       for node_exporter's textfile collector\n"
    "\n"
    "Forms (a table when none is given):\n"
    "      --json           one JSON document\n"
    "      --csv            CSV with a header row, for one view\n"
    "      --fields LIST    the CSV's columns, separated by commas, or all; the\n"
    "                       view's table columns when not given\n"
    "      --oneline        the summary on one line, fields separated by ';'\n"
    "\n"
    "Exit codes:\n"
    "  0  the report is written\n"
    "  1  a configuration, a log or the exclude file cannot be opened or read\n"
    "  2  the command line is wrong\n"
    "  3  --alert: an alert fired\n"
    "  5  the report, a bulletin, the web page or the metrics cannot be written\n"
    "  7  a configuration gives 0 open hours\n"
    "\n"
    "See kelbro-report(1).\n";

// Searches the same table that keyNamed reads typed names from; a key missing from the table is
// shown as minutes.
const char* sortKeyName(SortKey key) {
  for (const SortKeyName& entry : sortKeyNames) {
    if (entry.key == key)
      return entry.name;
  }
  return "minutes";
}

bool wants(const ReportOptions& options, View view) {
  return std::find(options.views.begin(), options.views.end(), view) != options.views.end();
}

namespace {

// The flags that ask for a view, in the order a report shows them.
struct ViewFlags {
  // --top, --callers and --last-callers have no flag here: they take a number, and the count of
  // their CLI11 option tells whether they were given.
  bool days = false;
  bool weeks = false;
  bool months = false;
  bool years = false;
  bool hours = false;
  bool newUsers = false;
};

// The order of the calls, not the order typed, decides the order of the views: "-y -d" still puts
// days before years.
void addView(ReportOptions& options, bool asked, View view) {
  if (asked)
    options.views.push_back(view);
}

// "minutes, calls, ... or new-users", as the help names them.
std::string keyList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(sortKeyNames); ++i) {
    // Shown with the hyphen, as in the help. namesKey skips hyphens, so the spelling shown here
    // can be typed back.
    std::string name =
        sortKeyNames[i].key == SortKey::newUsers ? "new-users" : sortKeyNames[i].name;
    // The separator goes in front of each name: nothing before the first, " or " before the last
    // and a comma before the others, so three names read "a, b or c".
    list += (i == 0 ? "" : i + 1 == std::size(sortKeyNames) ? " or " : ", ") + name;
  }
  return list;
}

// Leaves `key` as it was when no name matches, so the caller has to look at the result first.
bool keyNamed(const std::string& typed, SortKey& key) {
  for (const SortKeyName& entry : sortKeyNames) {
    if (namesKey(typed, entry.name)) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

// The words of --fields: names separated by commas.
std::vector<std::string> fieldWords(const std::vector<std::string>& given) {
  std::vector<std::string> words;
  for (const std::string& text : given) {
    // For "day,calls" the first comma is at 3, giving "day"; the next search starts at 4, finds
    // none and stops at the text's end, 9, giving "calls". Start then becomes 10 and ends the
    // loop.
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t comma = std::min(text.find(',', start), text.size());
      // Empty names are dropped: "a,,b" gives two words and "," gives none, which the parser
      // refuses afterwards.
      if (comma > start)
        words.push_back(text.substr(start, comma - start));
      start = comma + 1;
    }
  }
  return words;
}

// What the parser cannot say by itself: which combinations make no sense.
std::string checkCombination(const ReportOptions& options, int formats) {
  // The count is passed in because options.format holds just one form: with --json and --csv
  // together it says json, and the clash could not be seen from it.
  if (formats > 1)
    return "--json, --csv and --oneline exclude each other";
  // Counts on the caller having put in the summary when no view was asked for. No option names the
  // summary, so this is true exactly when the command line asks for no view.
  bool onlySummary = options.views.size() == 1 && options.views[0] == View::summary;
  if (options.format == Format::oneline && !onlySummary)
    return "--oneline gives the summary and takes no other view";
  if (options.format == Format::csv && options.views.size() > 1)
    return "--csv writes one view; ask for one";
  if (!options.fields.empty() && options.format != Format::csv)
    return "--fields chooses the columns of --csv";
  if (wants(options, View::callers) && options.by == SortKey::newUsers)
    return "--callers cannot be sorted by newUsers";
  const AlertLimits& alert = options.monitor.alert;
  // A limit without --alert would change nothing, so it is refused rather than silently ignored.
  if (alert.limitGiven && !alert.wanted)
    return "--alert-days, --alert-hours and --alert-busy are the limits of --alert";
  if (alert.wanted &&
      (!onlySummary || options.format == Format::csv || options.format == Format::oneline))
    return "--alert gives its alerts alone, as lines or with --json";
  // An empty text means that nothing is wrong, here as in the returns above; the parser turns any
  // other text into a usage error.
  return checkBulletinChoices(options.bulletins);
}

// After --ansi DIR, the words that name a bulletin ("hours", "hours=NAME")
// choose the bulletins; the other words are configurations.
void takeBulletinWords(ReportOptions& options) {
  // Both lists keep the order typed. The words left over replace the configurations, so a bulletin
  // word is not opened as a configuration later.
  std::vector<std::string> configs;
  for (const std::string& word : options.configs) {
    BulletinChoice choice;
    if (readBulletinWord(word, choice))
      options.bulletins.push_back(choice);
    else
      configs.push_back(word);
  }
  options.configs = configs;
}

// The first word of the form "--name=" with nothing after the sign.  CLI11
// would take the next word as its value, so "--metrics= --json" would write
// the metrics to a file named "--json".
std::string optionWithoutValue(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // After a bare "--" the words are no longer options, so one that ends in an equals sign may be
    // a configuration's name.
    if (word == "--")
      break;
    // More than three characters means at least one between the dashes and the sign: "--metrics="
    // gives "--metrics", while "--=" is left to CLI11.
    if (word.size() > 3 && word.starts_with("--") && word.back() == '=')
      return std::string(word.substr(0, word.size() - 1));
  }
  return "";
}

}  // namespace

// Compares without hyphens, underscores and the case of ASCII letters: "New_Users" and "new-users"
// both fold to "newusers". Other bytes stay as they are, whatever the locale. Both sides are
// folded, so a table name may itself hold capitals.
bool namesKey(const std::string& typed, const std::string& name) {
  auto folded = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '-' || c == '_')
        continue;
      out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
  };
  return !typed.empty() && folded(typed) == folded(name);
}

// Works in stages, and each stage that finds a mistake returns at once with usageError and one
// message. Only the first mistake is therefore reported, and the options may be half filled by
// then, so they count only when the outcome is run.
ParsedCommandLine parseReportCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed{ParseOutcome::run, ReportOptions{}, ""};
  // A reference, so that CLI11 writes through it into the result that is returned.
  ReportOptions& options = parsed.options;
  ViewFlags flags;
  bool help = false;
  bool version = false;
  bool json = false;
  bool csv = false;
  bool oneline = false;
  std::string by = "minutes";

  CLI::App app{"", "kelbro-report"};
  // Called without a name this removes CLI11's built-in help flag, which would end the parse with
  // an exception; -h can then be an ordinary flag like -V.
  app.set_help_flag();
  app.add_flag("-h,--help", help);
  app.add_flag("-V,--version", version);
  app.add_flag("-d,--days", flags.days);
  app.add_flag("-w,--weeks", flags.weeks);
  app.add_flag("-m,--months", flags.months);
  app.add_flag("-y,--years", flags.years);
  // The option is kept because its count, not its value, tells whether the view was asked for. The
  // range check makes 0 or a negative number a parse error.
  CLI::Option* top = app.add_option("-t,--top", options.topDays)->check(CLI::Range(1, 100000));
  app.add_flag("-H,--hours", flags.hours);
  CLI::Option* callers =
      app.add_option("--callers", options.topCallers)->check(CLI::Range(1, 100000));
  app.add_flag("--new-users", flags.newUsers);
  CLI::Option* lastCallers =
      app.add_option("--last-callers", options.lastCallers)->check(CLI::Range(1, 100000));
  app.add_option("--by", by);
  app.add_option("--begin", options.begin);
  app.add_option("--end", options.end);
  CLI::Option* node = app.add_option("--node", options.node)->check(CLI::Range(-32768, 32767));
  // One name for each --exclude. A list option in CLI11 otherwise goes on taking words, and in
  // "--exclude NAME KELBRO.CFG" the configuration would become a second name.
  app.add_option("--exclude", options.excluded)->allow_extra_args(false);
  app.add_option("--exclude-file", options.excludeFile);
  app.add_flag("--json", json);
  app.add_flag("--csv", csv);
  app.add_flag("--oneline", oneline);
  CLI::Option* ansi = app.add_option("--ansi", options.ansiDir);
  CLI::Option* html = app.add_option("--html", options.htmlDir);
  app.add_option("--report-config", options.reportConfig);
  app.add_flag("--publish", options.publish);
  std::vector<std::string> fields;
  CLI::Option* fieldsOption = app.add_option("--fields", fields)->allow_extra_args(false);
  // The checks of every node, and the figures for monitoring.
  MonitorOptions& monitor = options.monitor;
  app.add_flag("--alert", monitor.alert.wanted);
  // Kept together so that the loop after the parse can ask whether any of them was typed; a limit
  // typed with its default value looks the same as one not given.
  CLI::Option* limits[] = {
      app.add_option("--alert-days", monitor.alert.days)->check(CLI::Range(1, 36500)),
      app.add_option("--alert-hours", monitor.alert.hours)->check(CLI::Range(1, 876000)),
      app.add_option("--alert-busy", monitor.alert.busyPercent)->check(CLI::Range(0, 100000))};
  CLI::Option* metrics = app.add_option("--metrics", monitor.metricsFile);
  app.add_flag("--rebuild", options.rebuild);
  // Unlike --exclude and --fields, this may take several words after one option, so a
  // configuration that follows directly would be read as a file to import.
  app.add_option("--import", options.imports);
  // The empty group hides an option in CLI11; --store-wait and --today are absent from the help
  // text above as well.
  app.add_option("--store-wait", options.storeWait)->check(CLI::Range(0, 86400))->group("");
  app.add_option("--today", options.today)->group("");
  app.add_option("CONFIG", options.configs);
  // Has to look at the raw words before the parse: afterwards a word taken by mistake looks like
  // any other value.
  if (std::string name = optionWithoutValue(argc, argv); !name.empty()) {
    parsed.outcome = ParseOutcome::usageError;
    parsed.error = name + " needs a value after the equals sign";
    return parsed;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    parsed.outcome = ParseOutcome::usageError;
    parsed.error = error.what();
    return parsed;
  }
  // Comes before the other checks, so --help works beside options that would not go together, such
  // as --json with --csv. With both flags given, help wins.
  if (help || version) {
    parsed.outcome = help ? ParseOutcome::help : ParseOutcome::version;
    return parsed;
  }
  for (CLI::Option* limit : limits)
    monitor.alert.limitGiven |= limit->count() > 0;
  // Catches an empty word given as the value, as in --html "". Without this the empty text would
  // pass for an option that was not given, and the output asked for would be missing without a
  // message.
  if ((ansi->count() > 0 && options.ansiDir.empty()) ||
      (html->count() > 0 && options.htmlDir.empty()) ||
      (metrics->count() > 0 && monitor.metricsFile.empty())) {
    parsed.outcome = ParseOutcome::usageError;
    parsed.error = "--ansi and --html need a directory, --metrics a file";
    return parsed;
  }
  // Without --ansi a word such as "hours" stays a configuration.
  if (!options.ansiDir.empty())
    takeBulletinWords(options);
  // The default passes through the same lookup as a typed key, so options.by is set on every path
  // that goes on.
  if (!keyNamed(by, options.by)) {
    parsed.outcome = ParseOutcome::usageError;
    parsed.error = "--by: \"" + by + "\" is no key (" + keyList() + ")";
    return parsed;
  }
  options.fields = fieldWords(fields);
  // "--fields ," is given but names nothing. The empty list would otherwise look like no --fields
  // at all, as checkCombination tests only for emptiness.
  if (fieldsOption->count() > 0 && options.fields.empty()) {
    parsed.outcome = ParseOutcome::usageError;
    parsed.error = "--fields needs the names of the columns, or all";
    return parsed;
  }
  // The range allows 0 and negative node numbers, so no value is free to mean "not given".
  options.nodeGiven = node->count() > 0;
  addView(options, flags.days, View::days);
  addView(options, flags.weeks, View::weeks);
  addView(options, flags.months, View::months);
  addView(options, flags.years, View::years);
  addView(options, top->count() > 0, View::top);
  addView(options, flags.hours, View::hours);
  addView(options, callers->count() > 0, View::callers);
  addView(options, flags.newUsers, View::newUsers);
  addView(options, lastCallers->count() > 0, View::lastCallers);
  // Must be worked out before the summary is put in below, or it would always be true. A form
  // alone counts as asking: --json without a view still wants the summary.
  options.viewsAsked = !options.views.empty() || json || csv || oneline;
  if (options.views.empty())
    options.views.push_back(View::summary);
  // The precedence only matters until the next step, which refuses more than one form.
  options.format = json      ? Format::json
                   : csv     ? Format::csv
                   : oneline ? Format::oneline
                             : Format::table;
  parsed.error = checkCombination(options, int{json} + int{csv} + int{oneline});
  if (!parsed.error.empty())
    parsed.outcome = ParseOutcome::usageError;
  return parsed;
}
