/*
 * Goes through what a daily run needs and prints one aligned line per finding, without replacing a
 * file. The steps share one Check: the configuration gives the paths, the configuration and the
 * log give the identities of the inputs, and findOverlap gets both before the outputs are judged.
 * A step that meets an obstacle sets wouldFail and lets the report go on, so that one report can
 * name several obstacles. Only an unreadable configuration ends it early, since there are no paths
 * to look at then.
 */
#include "driver/check_run.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/version.h"
#include "driver/configuration.h"
#include "driver/diagnostics.h"
#include "driver/node_paths.h"
#include "driver/output_overlap.h"
#include "driver/warnings.h"
#include "history/history_file.h"
#include "platform/atomic_file.h"
#include "platform/file_peek.h"
#include "platform/file_system.h"
#include "platform/input_file.h"

namespace {

constexpr std::size_t lineSize = 1024;

// The check's records, made empty as a whole.
struct Check {
  char configPath[pathBufferSize];
  Configuration config;
  NodePaths paths;
  RunInputs inputs;
  Overlap overlap;
  TopDaysFile topDays;
  // Steps only ever set this, so an obstacle found early survives a later success. It decides the
  // closing line and the exit code.
  bool wouldFail;
};

// The attribute lets the compiler check the arguments against the format, the third parameter. A
// value is cut at 1023 characters. With a name of up to 16 characters, 19 characters stand before
// the value, so the 32 extra bytes also hold the newline and the terminator, and even a cut value
// ends its line.
[[gnu::format(printf, 3, 4)]] void item(Console& console, const char* name, const char* format,
                                        ...) {
  char value[lineSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(value, sizeof value, format, arguments);
  va_end(arguments);
  char line[lineSize + 32];
  std::snprintf(line, sizeof line, "  %-16s %s\n", name, value);
  consoleWrite(console, line);
}

// A backslash separates folders only where drive paths are native; elsewhere it is an ordinary
// character in a file name.
bool isSeparator(char c) { return c == '/' || (drivePathsAreNative && c == '\\'); }

// The first folder on `path` that is a link another user owns, looked at
// one folder after another as a run walks them, named in `text`; false
// when no folder on the way is such a link.
bool untrustedFolderText(const char* path, char* text, std::size_t size) {
  char prefix[pathBufferSize];
  std::size_t length = std::strlen(path);
  if (length >= sizeof prefix)
    return false;
  // Starts at 1 so that the root's own slash does not yield an empty prefix. For "/srv/bbs/x.log"
  // the prefixes are "/srv" and "/srv/bbs"; the last name is not looked at, as no separator
  // follows it.
  for (std::size_t at = 1; at < length; ++at) {
    // In "a//b" the second slash is skipped, or the same folder would be inspected twice.
    if (!isSeparator(path[at]) || isSeparator(path[at - 1]))
      continue;
    std::memcpy(prefix, path, at);
    prefix[at] = '\0';
    FileInfo info;
    if (fsInspectName(prefix, info) != 0)
      return false;
    if (info.exists && info.kind == FileKind::link && !info.ownerTrusted) {
      std::snprintf(text, size,
                    "the folder %s on its path is a link that another user than this one or "
                    "root owns",
                    prefix);
      return true;
    }
  }
  return false;
}

// "cannot be read: Permission denied (in /srv/bbs)" and the like; a folder
// on the way that is a stranger's link is named.
void failure(char* text, std::size_t size, const char* path, const char* what, FileError error) {
  char hint[lineSize / 2];
  hint[0] = '\0';
  // A ready-made reason stands alone. Only a bare error number is looked up and given a hint, and
  // otherwise the empty hint adds nothing to the text.
  if (error.reason == nullptr)
    hintFor(path, error.number, hint, sizeof hint);
  char folder[lineSize];
  const char* reason = error.reason != nullptr ? error.reason : fileErrorText(error.number);
  // `reason` may now point into `folder`, which is why that buffer lives in the function's scope
  // until the text is written. When no such folder is found, the general text for the number
  // stays.
  if (error.reason == nullptr && error.number == untrustedFolderLinkError &&
      untrustedFolderText(path, folder, sizeof folder))
    reason = folder;
  std::snprintf(text, size, "%s: %s%s", what, reason, hint);
}

// For callers that hold only an error number: the null reason makes the other overload explain the
// number.
void failure(char* text, std::size_t size, const char* path, const char* what, int error) {
  failure(text, size, path, what, FileError{nullptr, error});
}

// Whether the file at `path` can be replaced as a run replaces it: a
// temporary file made beside it (links followed by the run's rule) and
// renamed over it, or else the file written in place.
bool canReplace(const char* path, TargetLinks links, char* text, std::size_t size) {
  if (path[0] == '\0') {
    std::snprintf(text, size, "no file is named");
    return false;
  }
  // Being static, the target is shared by successive calls. Nothing may keep a pointer into it, so
  // the link's destination is copied into `via` below.
  static ReplaceTarget target;  // kept off the stack
  FileError error;
  if (findReplaceTarget(path, links, target, error) != ReplaceStatus::ok) {
    if (error.number == EISDIR && error.reason == nullptr)
      std::snprintf(text, size, "is a directory");
    else
      failure(text, size, path, "cannot be replaced", error);
    return false;
  }
  char via[pathBufferSize + 32] = "";
  // The target differs from the path when a link was followed. The report then names the file that
  // would really be replaced.
  if (std::strcmp(target.path, path) != 0)
    std::snprintf(via, sizeof via, " (the link leads to %s)", target.path);
  char directory[pathBufferSize];
  directoryOfPath(target.path, directory);
  FileInfo folder;
  if (fsInspect(directory, folder) != 0 || !folder.exists) {
    failure(text, size, directory, "its directory cannot be reached",
            folder.exists ? errno : ENOENT);
    return false;
  }
  // Must come before the next test: in a folder that takes no new files, an existing target is
  // reported as writable in place and counts as a success, while a missing one has nowhere to be
  // made.
  if (!folder.writable && target.info.exists) {
    std::snprintf(text, size,
                  "can be written in place, not replaced atomically: no file can be made in its "
                  "directory%s",
                  via);
    return true;
  }
  if (!folder.writable) {
    // No call has failed here, so EACCES is supplied to give the message a reason.
    failure(text, size, directory, "no file can be made in its directory", EACCES);
    return false;
  }
  std::snprintf(text, size, "%s%s", target.info.exists ? "can be replaced" : "can be created", via);
  return true;
}

// False means that there is no configuration to go on with. Zero open hours also make a run fail,
// but the result is still true, so that the log, the screens and the history are reported as well.
bool checkConfiguration(Check& check, const char* configArgument, Console& console) {
  ConfigReport report{};
  if (!chooseConfigPath(configArgument, check.configPath)) {
    item(console, "configuration", "%s: the path is too long", configArgument);
    return false;
  }
  if (readConfiguration(check.configPath, check.config, report) != ConfigStatus::ok) {
    char text[lineSize];
    failure(text, sizeof text, check.configPath, "cannot be read", report.error);
    item(console, "configuration", "%s: %s", check.configPath, text);
    return false;
  }
  check.inputs.configuration = report.identity;
  item(console, "configuration", "%s", check.configPath);
  item(console, "node number", "%d", check.config.nodeNumber);
  if (check.config.openHours == 0) {
    item(console, "open hours", "0: a run stops at once (exit code 7)");
    check.wouldFail = true;
  } else {
    item(console, "open hours", "%d", check.config.openHours);
  }
  warnAboutConfiguration(console, check.configPath, check.config, report);
  buildNodePaths(check.config, check.paths);
  return true;
}

void checkLog(Check& check, Console& console) {
  const char* path = check.paths.log;
  FileInfo info;
  FileError error;
  // Opening the log is itself the test; it is closed again without its content being read. When
  // the open fails, inputs.log keeps the empty identity from the reset.
  int fd = openInput(path, Links::follow, info, error);
  if (fd < 0) {
    char text[lineSize];
    failure(text, sizeof text, path, "cannot be read", error);
    item(console, "log", "%s: %s", path, text);
    check.wouldFail = true;
    return;
  }
  fsClose(fd);
  check.inputs.log = info.identity;
  item(console, "log", "%s: can be read (%llu bytes)", path, info.size);
}

// The text for an output written over an input, or false.
bool overlapText(const Check& check, FileRole output, char* text, std::size_t size) {
  // The overlap record names a single output, so each output asks whether the record is about
  // itself and otherwise goes on to its own tests.
  if (!check.overlap.found || check.overlap.output != output)
    return false;
  std::snprintf(text, size, "cannot be replaced: %s", check.overlap.reason);
  return true;
}

void checkScreen(Check& check, Console& console, FileRole role, const char* name,
                 const char* path) {
  char text[lineSize];
  // The order matters: when an overlap is found, canReplace is not called and cannot write over
  // the reason in `text`. Either way `text` is filled for the line below.
  if (overlapText(check, role, text, sizeof text) ||
      !canReplace(path, TargetLinks::followTrusted, text, sizeof text))
    check.wouldFail = true;
  item(console, name, "%s: %s", path, text);
}

void reportHistoryDays(Check& check, CalendarDate yesterday, Console& console) {
  char first[isoDateSize];
  char last[isoDateSize];
  char day[isoDateSize];
  formatIsoDate(check.topDays.firstDate, first);
  formatIsoDate(check.topDays.lastRunDate, last);
  formatIsoDate(yesterday, day);
  item(console, "first day", "%s", first);
  item(console, "last entered", "%s", last);
  MissedNights missed = missedNights(check.topDays.lastRunDate, yesterday);
  // The first and last dates are used only when the count is not 0.
  if (missed.count == 0) {
    item(console, "missed nights", "none");
  } else {
    char from[isoDateSize];
    char to[isoDateSize];
    formatIsoDate(missed.first, from);
    formatIsoDate(missed.last, to);
    item(console, "missed nights", "%d, %s to %s: kelbro-backfill %s enters them", missed.count,
         from, to, check.configPath);
  }
  if (sameDate(check.topDays.lastRunDate, yesterday))
    item(console, "yesterday", "%s, entered already", day);
  else
    item(console, "yesterday", "%s, to be entered by the next run", day);
}

void checkHistory(Check& check, CalendarDate yesterday, Console& console) {
  const char* path = check.paths.history;
  char here[pathBufferSize];
  if (!currentDirectory(here))
    std::snprintf(here, sizeof here, "(the current directory cannot be told)");
  FileError error{};
  HistoryRead read = readTopDays(path, check.topDays, error);
  // Only the two fields set here are filled in, the rest staying zero, so that the clock warning
  // can be given without an update having been made.
  TopDaysUpdate found{};
  found.read = read;
  found.lastRunDate = check.topDays.lastRunDate;
  warnAboutClock(console, path, yesterday, found);
  char text[lineSize];
  // Settled before the switch, because both an absent and a readable history need the answer.
  // Unlike the screens, the history is checked with links refused. When `replaceable` is false,
  // `text` holds the reason.
  bool replaceable = !overlapText(check, FileRole::history, text, sizeof text) &&
                     canReplace(path, TargetLinks::refuse, text, sizeof text);
  switch (read) {
    case HistoryRead::absent:
      if (refusesNewHistory(path, check.paths.topDaysScreen)) {
        item(console, "history",
             "%s in %s: none, while %s lists days: a run stops (exit code 6) unless given "
             "--new-history; is this the node's own directory?",
             path, here, check.paths.topDaysScreen);
        check.wouldFail = true;
        return;
      }
      item(console, "history", "%s in %s: none yet; %s", path, here,
           replaceable ? "a run starts one" : text);
      // Or-ed in, since a plain assignment would wipe out a failure already found in the log or a
      // screen.
      check.wouldFail |= !replaceable;
      return;
    case HistoryRead::damaged:
      item(console, "history",
           "%s in %s: damaged, shorter than 76 bytes; move it away and run "
           "kelbro-backfill to rebuild it from the log",
           path, here);
      check.wouldFail = true;
      return;
    case HistoryRead::failed:
      // Overwrites the verdict on replacing: a history that cannot be read fails the run whatever
      // that verdict was.
      failure(text, sizeof text, path, "cannot be read", error);
      item(console, "history", "%s in %s: %s", path, here, text);
      check.wouldFail = true;
      return;
    case HistoryRead::read:
      break;
  }
  bool entered = sameDate(check.topDays.lastRunDate, yesterday);
  item(console, "history", "%s in %s: can be read; %s", path, here,
       replaceable ? "can be replaced" : text);
  // A run that finds yesterday entered leaves the history as it is.
  check.wouldFail |= !replaceable && !entered;
  reportHistoryDays(check, yesterday, console);
}

}  // namespace

// The order of the steps is fixed: checkConfiguration builds the paths that the others use, and
// checkLog adds the log's identity.
int runCheck(CalendarDate today, const char* configArgument, Console& console) {
  static Check check;  // kept off the stack
  // The record is static, so it has to be emptied on each call, or wouldFail and the identities of
  // an earlier check would carry over.
  check = Check{};
  // Warnings belong to this report, in their place among its lines.
  console.diagnosticsOnOutput = true;
  consoleWrite(console, "KELBRO " KELBRO_VERSION " for BBBS: what a daily run would do\n");
  if (!checkConfiguration(check, configArgument, console)) {
    consoleWrite(console, "A run would fail: the configuration cannot be read.\n");
    return 1;
  }
  checkLog(check, console);
  // Needs both input identities, and must be set before the screens and the history, which read it
  // through overlapText.
  check.overlap = findOverlap(check.paths, check.inputs, true);
  checkScreen(check, console, FileRole::dailyScreen, "daily screen", check.paths.dailyScreen);
  checkScreen(check, console, FileRole::topDaysScreen, "top-days screen",
              check.paths.topDaysScreen);
  checkHistory(check, previousDay(today), console);
  consoleWrite(console, check.wouldFail ? "A run would fail.\n" : "A run would succeed.\n");
  return check.wouldFail ? 1 : 0;
}
