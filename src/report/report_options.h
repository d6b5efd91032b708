// kelbro-report's command line: which views, over which days and nodes, in
// which form.
#pragma once

#include <string>
#include <vector>

#include "report/alert_limits.h"
#include "report/bulletin_kinds.h"

// The views, in the order a report shows them.
enum class View { summary, days, weeks, months, years, top, hours, callers, newUsers, lastCallers };

enum class Format { table, json, csv, oneline };

// What --top and --callers sort by.
enum class SortKey { minutes, calls, logins, downloads, uploads, messages, newUsers };

struct SortKeyName {
  SortKey key;
  const char* name;
};

inline constexpr SortKeyName sortKeyNames[] = {
    {SortKey::minutes, "minutes"},   {SortKey::calls, "calls"},
    {SortKey::logins, "logins"},     {SortKey::downloads, "downloads"},
    {SortKey::uploads, "uploads"},   {SortKey::messages, "messages"},
    {SortKey::newUsers, "newUsers"},
};

const char* sortKeyName(SortKey key);

// Whether `typed` names `name` as a sysop may type it: in any case, with
// hyphens and underscores anywhere ("new-users", "NEW_USERS" and "newusers"
// all name "newUsers").  --by keys and --fields names are matched so.
bool namesKey(const std::string& typed, const std::string& name);

struct ReportOptions {
  std::vector<View> views;  // in the order above; the summary when none is asked for
  int topDays = 10;
  int topCallers = 10;
  int lastCallers = 10;  // --last-callers
  SortKey by = SortKey::minutes;
  std::string begin;  // as given; empty when not
  std::string end;
  bool nodeGiven = false;
  int node = 0;
  std::vector<std::string> excluded;  // --exclude, in the order given
  std::string excludeFile;
  Format format = Format::table;
  std::string today;                 // --today, for tests: the date the run takes for today
  std::vector<std::string> configs;  // KELBRO.CFG when none is given, nor --report-config
  // Files for the BBS and the web, written besides the report or instead of it.
  std::string ansiDir;                    // --ansi: the bulletins go here
  std::vector<BulletinChoice> bulletins;  // the VIEW words; every bulletin when none
  std::string htmlDir;                    // --html: index.html goes here
  std::string reportConfig;               // --report-config, or the service's where it is read
  bool publish = false;  // --publish: the report configuration's bulletins and page are written
  std::vector<std::string> fields;  // --fields, as typed; the view's own columns when none
  bool viewsAsked = false;          // a view or a form was asked for
  MonitorOptions monitor;           // --alert and its limits, --metrics
  // The store of every day's figures (report_conf.h's `store`), and what a
  // run does with it.
  std::string storePath;
  bool rebuild = false;              // --rebuild: the nodes' stored days read anew
  std::vector<std::string> imports;  // --import: archives of old logs
  int storeWait = 30;                // how many seconds a run waits for another
};

enum class ParseOutcome { run, help, version, usageError };

struct ParsedCommandLine {
  ParseOutcome outcome;
  ReportOptions options;
  std::string error;  // for usageError: what was wrong
};

ParsedCommandLine parseReportCommandLine(int argc, const char* const* argv);

bool wants(const ReportOptions& options, View view);

// The usage line, and the whole text of --help.
extern const char reportUsageLine[];
extern const char reportHelpText[];
