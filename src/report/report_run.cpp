#include "report/report_run.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/version.h"
#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "report/alerts.h"
#include "report/bulletins.h"
#include "report/code_page_437.h"
#include "report/csv_view.h"
#include "report/exclude_file.h"
#include "report/exclusion.h"
#include "report/json_view.h"
#include "report/oneline_view.h"
#include "report/report_conf.h"
#include "report/report_model.h"
#include "report/report_pictures.h"
#include "report/store_source.h"
#include "report/table_view.h"

namespace {

void diagnostic(Console& console, const std::string& text) {
  consoleWriteError(console, (std::string(console.programName) + ": " + text + "\n").c_str());
}

ReportResult usageError(Console& console, const std::string& error) {
  diagnostic(console, error);
  consoleWriteError(console, reportUsageLine);
  consoleWriteError(console, "Try 'kelbro-report --help' for more.\n");
  return ReportResult{usageExitCode, ""};
}

// A name left out that no caller of the range has is most likely
// mistyped: the report goes on, and says so.
void warnUnmatched(const Report& report, Console& console) {
  std::string range = isoDay(report.range.first) + " to " + isoDay(report.range.last);
  for (const std::string& name : unmatchedLeftOut(report)) {
    const std::vector<std::string>& given = report.options.excluded;
    bool fromFile = std::find(given.begin(), given.end(), name) == given.end();
    std::string where = fromFile ? report.options.excludeFile : "--exclude";
    diagnostic(console,
               where + ": no caller from " + range + " is named \"" + name + "\" to leave out");
  }
}

// The days the views show, when they can be read without every day: with
// no --begin or --end, every view sums, ranks or lists over every day or
// over days of this year and the last only.  The metrics and the alerts
// look at days of their own.
ShownDays shownDays(const Report& report, const FigureOptions& figures) {
  const ReportOptions& options = report.options;
  ShownDays shown;
  shown.bounded = options.begin.empty() && options.end.empty() &&
                  options.monitor.metricsFile.empty() && !options.monitor.alert.wanted;
  // From the first day of last year: this year and the last, the last
  // twelve months and weeks.
  int yesterday = report.today - 1;
  shown.ask.from = yearOf(yearOf(yesterday).first - 1).first;
  // The web page and the bulletins rank ten days, the records one caller.
  shown.ask.topDays = std::max(options.topDays, 10);
  shown.ask.topCallers = std::max(options.topCallers, 1);
  shown.ask.callerFields = {static_cast<std::size_t>(callerSortField(SortKey::minutes)),
                            static_cast<std::size_t>(callerSortField(options.by))};
  shown.ask.callers = figures.keepCallers;
  return shown;
}

int loadNodes(Report& report, const ReportEnvironment& environment, Console& console) {
  FigureOptions options;
  options.leftOut = report.leftOutInLogs;
  options.callersInOrder = false;
  // Each day becomes a day of the series (buildSeries).
  options.laterBytesPerDay = sizeof(SeriesDay);
  // The bulletins and the web page show top callers too.
  options.keepCallers = wants(report.options, View::callers) || !report.options.ansiDir.empty() ||
                        !report.options.htmlDir.empty();
  if (!report.options.storePath.empty())
    return loadStoredNodes(report.options, options, shownDays(report, options),
                           environment.progressFrom, console, report.nodes,
                           report.sumEarlierCallers, report.storeClosing);
  for (const std::string& config : report.options.configs) {
    NodeSource node;
    int code = loadNodeSource(config, options, environment.progressFrom, console, node);
    if (code != exitCode::done)
      return code;
    if (report.options.nodeGiven && node.config.nodeNumber != report.options.node)
      continue;
    report.nodes.push_back(std::move(node));
  }
  return exitCode::done;
}

void buildSeries(Report& report) {
  for (NodeSource& node : report.nodes) {
    report.series.push_back(nodeSeries(node, report.callers, report.leftOutInLogs));
    report.series.back().today = report.today;
    // The series holds the days from here on.  What the scan's days still
    // hold is left to the exit: letting a long log's days go list by list
    // costs the run more than the few MiB they keep.
  }
  if (report.series.size() > 1) {
    report.series.push_back(wholeBbsSeries(report.series));
    takeEarlierCallers(report.series.back(), report.sumEarlierCallers, report.callers);
  }
}

// Whether the run writes the bulletin of `kind`.
bool writesBulletin(const ReportOptions& options, BulletinKind kind) {
  if (options.ansiDir.empty())
    return false;
  if (options.bulletins.empty())
    return true;
  return std::any_of(options.bulletins.begin(), options.bulletins.end(),
                     [&](const BulletinChoice& choice) { return choice.kind == kind; });
}

// The last callers, when a view or the bulletin shows them: up to today,
// or to the day --end gives.
int findLastCalls(Report& report, Console& console) {
  const ReportOptions& options = report.options;
  std::size_t count = 0;
  if (wants(options, View::lastCallers))
    count = static_cast<std::size_t>(options.lastCallers);
  if (writesBulletin(options, BulletinKind::lastCallers))
    count = std::max(count, lastCallersShown());
  if (count == 0)
    return exitCode::done;
  int lastDay = options.end.empty() ? report.today : report.range.last;
  std::vector<std::vector<LastCall>> lists;
  for (const NodeSource& node : report.nodes) {
    lists.emplace_back();
    FileError error{};
    if (!lastCallsOfLog(node.logPath, node.config.nodeNumber, count, lastDay, report.leftOutInLogs,
                        lists.back(), error)) {
      reportFileError(console, node.logPath.c_str(), FileRole::log, error);
      return exitCode::cannotOpenInput;
    }
  }
  report.lastCalls = newestFirst(lists, count);
  return exitCode::done;
}

// The report for standard output; `error` set for columns that --fields
// names but the view has not.
std::string render(const Report& report, const ReportEnvironment& environment, std::string& error) {
  switch (report.options.format) {
    case Format::json:
      return jsonReport(report);
    case Format::csv: {
      CsvOutput csv = csvReport(report);
      error = csv.error;
      return csv.text;
    }
    case Format::oneline:
      return onelineReport(report);
    case Format::table:
      break;
  }
  TableOutput output{TableStyle{environment.colour},
                     environment.utf8 ? BarStyle::blocks : BarStyle::hashes,
                     environment.utf8 ? TextForm::utf8 : TextForm::bytes};
  return tableReport(report, output);
}

// The report's own configuration, then what is left to the defaults.
int takeReportConf(ReportOptions& options, const std::string& servicePath, Console& console) {
  options.reportConfig = reportConfToRead(options, servicePath);
  if (options.publish && options.reportConfig.empty()) {
    diagnostic(console, "--publish writes what a report configuration names: give --report-config");
    return usageExitCode;
  }
  if (!options.reportConfig.empty()) {
    int code = readReportConf(options.reportConfig, options, console);
    if (code != exitCode::done)
      return code;
    std::string error = checkBulletinChoices(options.bulletins);
    if (!error.empty()) {
      diagnostic(console, options.reportConfig + ": " + error);
      return usageExitCode;
    }
  }
  if (options.configs.empty())
    options.configs.push_back(defaultNodeConfig);
  std::string error = checkStoreOptions(options);
  if (!error.empty())
    return usageError(console, error).exitCode;
  return exitCode::done;
}

}  // namespace

ReportResult runReport(int argc, const char* const* argv, const ReportEnvironment& environment,
                       Console& console) {
  ParsedCommandLine parsed = parseReportCommandLine(argc, argv);
  switch (parsed.outcome) {
    case ParseOutcome::usageError:
      return usageError(console, parsed.error);
    case ParseOutcome::help:
      return ReportResult{exitCode::done, reportHelpText};
    case ParseOutcome::version:
      return ReportResult{exitCode::done, "KELBRO " KELBRO_VERSION " for BBBS\n"};
    case ParseOutcome::run:
      break;
  }
  auto kept = std::make_shared<Report>();
  Report& report = *kept;
  report.options = parsed.options;
  int code = takeReportConf(report.options, environment.serviceReportConf, console);
  if (code != exitCode::done)
    return ReportResult{code, ""};
  report.today = environment.today;
  DaySpan today{0, -1};
  if (!report.options.today.empty()) {
    if (!readDateArgument(report.options.today, environment.today, today) ||
        today.first != today.last)
      return usageError(console, "--today: \"" + report.options.today + "\" is no day");
    report.today = today.first;
  }
  report.leftOut = report.options.excluded;
  if (!report.options.excludeFile.empty()) {
    int code = readExcludeFile(report.options.excludeFile, console, report.leftOut);
    if (code != exitCode::done)
      return ReportResult{code, ""};
  }
  report.leftOutInLogs = namesInLogs(report.leftOut);
  code = loadNodes(report, environment, console);
  if (code != exitCode::done)
    return ReportResult{code, ""};
  if (report.nodes.empty())
    return usageError(console,
                      "no configuration gives node number " + std::to_string(report.options.node));
  buildSeries(report);
  std::string error;
  if (!resolveSpans(report, error))
    return usageError(console, error);
  warnUnmatched(report, console);
  code = findLastCalls(report, console);
  if (code != exitCode::done)
    return ReportResult{code, ""};
  const MonitorOptions& monitor = report.options.monitor;
  bool pictures = !report.options.ansiDir.empty() || !report.options.htmlDir.empty() ||
                  !monitor.metricsFile.empty();
  // With pictures to write, standard output carries a report only when
  // one is asked for, so that a nightly run stays quiet.
  std::string output;
  std::vector<Alert> alerts;
  if (monitor.alert.wanted) {
    alerts = findAlerts(report, environment.now);
    output = report.options.format == Format::json ? alertJson(report, alerts) : alertLines(alerts);
  } else if (!pictures || report.options.viewsAsked) {
    output = render(report, environment, error);
    if (!error.empty())
      return usageError(console, error);
  }
  code = pictures ? writePictures(report, environment.generatedAt, environment.now, console)
                  : exitCode::done;
  // The report itself is kept to the exit: its store must be closed now.
  report.storeClosing.reset();
  if (code == exitCode::done && !alerts.empty())
    code = alertExitCode;
  return ReportResult{code, std::move(output), std::move(kept)};
}
