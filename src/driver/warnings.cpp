/*
 * Judges what a run found in its configuration, log and history, and words it for standard error.
 * Dates are compared as day numbers, so that a difference is a count of days across month and year
 * ends. The warnings about a written history work from a TopDaysUpdate and so come after the
 * update, while refusesNewHistory looks at the files themselves and can be asked before it.
 * Nothing here ends a run: the callers act on the results.
 */
#include "driver/warnings.h"

#include <cstdio>
#include <cstring>

#include "driver/diagnostics.h"
#include "platform/file_peek.h"
#include "platform/file_system.h"
#include "screens/top_days_listing.h"

namespace {

// `value` is what the configuration holds after the number rule was applied, so the warning shows
// the number the run really uses beside the text of the line. It is a long so that one format
// serves both settings.
void warnAboutNumberLine(Console& console, const char* configPath, const NumberNote& note,
                         const char* field, long value) {
  switch (note.kind) {
    case NumberNote::none:
      return;
    case NumberNote::textAfterNumber:
      warnAbout(console, configPath, "line %d, \"%s\", is read as %s %ld", note.line, note.text,
                field, value);
      return;
    case NumberNote::noNumberFirst:
      warnAbout(console, configPath,
                "line %d, \"%s\", does not begin with a number: %s is %ld; write the number first",
                note.line, note.text, field, value);
      return;
  }
}

// The directory a new history would begin in, for the lines about it.
void whereHistoryBegins(char (&here)[pathBufferSize]) {
  // The fallback is worded to fit after "in", as both messages that use `here` have it.
  if (!currentDirectory(here))
    std::snprintf(here, sizeof here, "the current directory");
}

}  // namespace

void warnAboutConfiguration(Console& console, const char* configPath, const Configuration& config,
                            const ConfigReport& report) {
  // These notes are about the text of a line, the tests below about its value, so one setting can
  // draw two warnings.
  warnAboutNumberLine(console, configPath, report.nodeNumber, "node number", config.nodeNumber);
  warnAboutNumberLine(console, configPath, report.openHours, "open hours", config.openHours);
  // %02d pads to two digits but does not cut: 7 gives TOPDAY07.KEL, 100 gives TOPDAY100.KEL.
  if (config.nodeNumber < 0 || config.nodeNumber > 99)
    warnAbout(console, configPath,
              "node number %d is outside 0..99: its history file is named TOPDAY%02d.KEL",
              config.nodeNumber, config.nodeNumber);
  if (config.openHours > 24 || config.openHours < 0)
    warnAbout(console, configPath,
              "%d open hours is outside 1..24: the busy percentage is meant as a share of a day",
              config.openHours);
}

void warnAboutZeroRun(Console& console, const char* logPath, unsigned long long offset) {
  warnAbout(console, logPath,
            "bytes 0 from byte %llu on, where log lines belong: the lines that stood there are "
            "lost (a copy-and-truncate rotation while the BBS wrote on, or a crash)",
            offset);
}

void reportDamagedHistory(Console& console, const char* historyPath) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "%s: %s: the history is damaged: it is shorter than 76 bytes; move it away and "
                "run kelbro-backfill to rebuild it from the log\n",
                console.programName, historyPath);
  consoleWriteError(console, text);
}

MissedNights missedNights(CalendarDate lastRunDate, CalendarDate yesterday) {
  MissedNights missed{0, {}, {}};
  int last = dayNumber(lastRunDate);
  int end = dayNumber(yesterday);
  // A negative day number stands for a date that is not there. A difference of 1 is the normal
  // nightly run, 0 a second run for the same day, and less than 0 a clock set back; none of them
  // leaves a night out.
  if (last < 0 || end < 0 || end - last <= 1)
    return missed;
  // With last = 100 and end = 104 the count is 3, the nights 101 to 103: both end days are left
  // out, since the history has the one and this run reports on the other.
  missed.count = end - last - 1;
  missed.first = dateOfDayNumber(last + 1);
  missed.last = dateOfDayNumber(end - 1);
  return missed;
}

void warnAboutNewHistory(Console& console, const char* historyPath, const char* topDaysScreenPath,
                         const TopDaysUpdate& update) {
  // Only an absent history counts as new; one that was there but could not be used is no reason
  // for this warning.
  if (update.read != HistoryRead::absent || topDaysScreenDays(topDaysScreenPath) == 0)
    return;
  char here[pathBufferSize];
  whereHistoryBegins(here);
  warnAbout(console, historyPath,
            "starting a new history in %s, although %s already lists days: is this the node's "
            "own directory?",
            here, topDaysScreenPath);
}

void warnAboutQuietNode(Console& console, const char* logPath, CalendarDate yesterday,
                        const DayStatistics& stats, const FileInfo& log) {
  CalendarDate written = dateAtTime(log.modified);
  // A log written yesterday or later shows that the BBS was alive, so a day without logins is then
  // just a quiet day.
  if (stats.logins != 0 || dayNumber(written) >= dayNumber(yesterday))
    return;
  char day[isoDateSize];
  char writtenText[isoDateSize];
  formatIsoDate(yesterday, day);
  formatIsoDate(written, writtenText);
  // The daily scan reads only yesterday's dates; the file's own time tells
  // when anything was last logged.
  warnAbout(console, logPath,
            "no one logged in on %s, and the log was last written on %s (its modification "
            "date), more than a day before this run: is the node's line or its BBS down?",
            day, writtenText);
}

bool refusesNewHistory(const char* historyPath, const char* topDaysScreenPath) {
  FileInfo history;
  // A name that could not be inspected is not taken for an absent history: the refusal needs a
  // sure answer that there is none.
  if (fsInspectName(historyPath, history) != 0 || history.exists)
    return false;
  return topDaysScreenDays(topDaysScreenPath) > 0;
}

void reportRefusedHistory(Console& console, const char* historyPath,
                          const char* topDaysScreenPath) {
  char here[pathBufferSize];
  whereHistoryBegins(here);
  char text[1024];
  std::snprintf(text, sizeof text,
                "%s: %s: cannot start a new history in %s: %s already lists days, so the "
                "node's history is in another directory; run kelbro in the node's own "
                "directory, or run it with --new-history if a new history is meant\n",
                console.programName, historyPath, here, topDaysScreenPath);
  consoleWriteError(console, text);
}

bool warnAboutClock(Console& console, const char* historyPath, CalendarDate yesterday,
                    const TopDaysUpdate& update) {
  int last = dayNumber(update.lastRunDate);
  // Equal days are a repeated run, not a clock set back: after a last day of 105, yesterday = 105
  // is passed over and 103 is warned of.
  if (update.read != HistoryRead::read || last < 0 || dayNumber(yesterday) >= last)
    return false;
  char yesterdayText[isoDateSize];
  char lastText[isoDateSize];
  formatIsoDate(yesterday, yesterdayText);
  formatIsoDate(update.lastRunDate, lastText);
  warnAbout(console, historyPath,
            "the run reports on %s, before the last day the history entered, %s: is the system "
            "clock set back?",
            yesterdayText, lastText);
  return true;
}

void warnAboutHistory(Console& console, const char* historyPath, CalendarDate yesterday,
                      const TopDaysUpdate& update) {
  // The order matters: warnAboutClock writes its line as it answers. Once it has warned there are
  // no nights to count, as missedNights finds none when yesterday lies before the last run.
  if (update.read != HistoryRead::read || warnAboutClock(console, historyPath, yesterday, update))
    return;
  MissedNights missed = missedNights(update.lastRunDate, yesterday);
  if (missed.count == 0)
    return;
  char first[isoDateSize];
  char last[isoDateSize];
  formatIsoDate(missed.first, first);
  formatIsoDate(missed.last, last);
  // For a single missed night both dates are the same, and the line reads "the 1 night from" that
  // day to that day.
  warnAbout(console, historyPath,
            "no run entered the %d night%s from %s to %s; kelbro-backfill enters missed nights "
            "when it runs before kelbro, and now only a rebuild does (move the history away, "
            "then run kelbro-backfill)",
            missed.count, missed.count == 1 ? "" : "s", first, last);
}
