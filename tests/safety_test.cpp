// A node's files as an attacker or an unlucky sysop leaves them: links at
// the outputs' names, outputs named after inputs, FIFOs and devices where
// files belong, a second run holding the node's lock, folders closed to the
// run's user, a console closed early.  Each case is a real run in a scratch
// directory, as root and, where it matters, as an ordinary user; each must
// end with its line and exit code, or go on, and lose nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/backfill_run.h"
#include "driver/check_run.h"
#include "driver/daily_run.h"
#include "log/date_text.h"
#include "support/as_user.h"
#include "support/console_texts.h"
#include "support/history_bytes.h"
#include "support/node_config.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

using expectedLine::banner;

const CalendarDate today{20, 12, 126};  // yesterday: 19th December, 2026

const std::string session =
    "10:00 CONNECT 14400/ARQ/V42BIS\r\n10:00 19th December, 2026\r\n"
    "10:00 Login: John Smith\r\n10:30 Logout: John Smith\r\n10:30 ----------------\r\n";

std::string configText(const std::string& daily = "DAILY.ANS", const std::string& top = "TOP.ANS",
                       const std::string& logName = "NODE.LOG") {
  NodeConfig config;
  config.logName = logName;
  config.dailyScreen = daily;
  config.topDaysScreen = top;
  return config.text();
}

const std::string oldHistory = historyBytes({1, 12, 126}, {18, 12, 126}, {{90, 8, {2, 12, 126}}});

// A node whose run is clean: configuration, log, older screens and a
// history that ends the night before yesterday.
void arrangeNode() {
  writeFile("KELBRO.CFG", configText());
  writeFile("NODE.LOG", session);
  writeFile("DAILY.ANS", "an older daily screen\r\n");
  writeFile("TOP.ANS", "an older top-days screen\r\n");
  writeFile("TOPDAY01.KEL", oldHistory);
}

struct Result {
  int code;
  std::string output;
  std::string errors;
};

// A run in this process, guarded: a run that blocks for ever (on a FIFO,
// say) ends the whole test binary instead of hanging it.
Result capture(const std::function<int(Console&)>& run) {
  Console console = capturingConsole();
  alarm(20);
  int code = run(console);
  alarm(0);
  return {code, std::string(console.captured, console.capturedLength),
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

Result daily(int lockWait = historyLockWait) {
  return capture([=](Console& console) { return runDaily(today, nullptr, console, lockWait); });
}

Result backfill(int lockWait = historyLockWait) {
  return capture([=](Console& console) {
    console.programName = "kelbro-backfill";
    return runBackfill(today, nullptr, console, noProgress, BackfillScope::throughYesterday,
                       lockWait);
  });
}

std::string lastLine(const std::string& console) {
  std::size_t start = console.rfind('\n', console.size() >= 2 ? console.size() - 2 : 0);
  return start == std::string::npos ? console : console.substr(start + 1);
}

// Every file of the scratch directory and its bbs/ folder with its bytes
// (or its kind), so that a test sees any change at all.
std::string snapshot() {
  std::string all;
  for (const char* folder : {".", "bbs"}) {
    if (!fileExists(folder))
      continue;
    std::string names = listDirectory(folder);
    for (std::size_t at = 0; at < names.size();) {
      std::size_t end = std::min(names.find(' ', at), names.size());
      std::string path = std::string(folder) + "/" + names.substr(at, end - at);
      struct stat st;
      lstat(path.c_str(), &st);
      all += path + "=";
      if (S_ISREG(st.st_mode))
        all += readFile(path);
      else
        all += S_ISLNK(st.st_mode) ? "(link)" : "(not a file)";
      all += "\n";
      at = end + 1;
    }
  }
  return all;
}

bool isLink(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// A file that only root may read, and a link to it owned by `owner`.
void linkToSecret(const char* name, uid_t owner) {
  mkdir("bbs", 0755);
  writeFile("bbs/SECRET", "root's own bytes");
  chmod("bbs/SECRET", 0600);
  symlink("bbs/SECRET", name);
  lchown(name, owner, owner);
}

// A root folder of the system with a root file in it, and the folder
// `linkPath` in a folder that an ordinary user owns, which that user has
// swapped for a link to the root folder.
void swapFolderForLink(const char* userFolder, const char* linkPath, const char* linkText) {
  ASSERT_EQ(chmod(".", 0755), 0);
  mkdir("victim", 0755);
  writeFile("victim/DAILY.ANS", "root's own bytes");
  writeFile("victim/TOP.ANS", "root's own bytes");
  mkdir(userFolder, 0755);
  ASSERT_EQ(chown(userFolder, nobodyUser, nobodyGroup), 0);
  ASSERT_EQ(
      asUser(nobodyUser, nobodyGroup, [=] { return symlink(linkText, linkPath) == 0 ? 0 : 1; }), 0);
}

// A folder on the way to an output that is a link is followed only when
// its owner is trusted, as a link at the last name is: a user who owns a
// folder on the way could otherwise swap the screens' folder for a link and
// have a root run replace files in any folder of the system.
TEST(Links, AFolderOnTheWayIsFollowedOnlyWhenItsOwnerIsTrusted) {
  if (!runningAsRoot())
    GTEST_SKIP() << "links of other owners can be made only as root";
  struct Case {
    const char* name;
    const char* daily;
    const char* top;
    std::function<Result()> run;
    std::string error;
  };
  const std::string reason =
      ": a folder on its path is a link that another user than this one or root owns\n";
  const Case cases[] = {
      {"the daily screen's folder", "bbs/screens/DAILY.ANS", "TOP.ANS", [] { return daily(); },
       "kelbro: bbs/screens/DAILY.ANS: cannot look up the daily screen" + reason},
      {"the top-days screen's folder", "DAILY.ANS", "bbs/screens/TOP.ANS", [] { return daily(); },
       "kelbro: bbs/screens/TOP.ANS: cannot look up the top-days screen" + reason},
      {"the backfill's top-days screen's folder", "DAILY.ANS", "bbs/screens/TOP.ANS",
       [] { return backfill(); },
       "kelbro-backfill: bbs/screens/TOP.ANS: cannot look up the top-days screen" + reason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeNode();
    writeFile("KELBRO.CFG", configText(c.daily, c.top));
    swapFolderForLink("bbs", "bbs/screens", "../victim");
    Result result = c.run();
    EXPECT_EQ(result.code, 5);
    EXPECT_NE(result.errors.find(c.error), std::string::npos) << result.errors;
    EXPECT_EQ(readFile("victim/DAILY.ANS"), "root's own bytes");
    EXPECT_EQ(readFile("victim/TOP.ANS"), "root's own bytes");
    EXPECT_EQ(listDirectory("victim"), "DAILY.ANS TOP.ANS");
  }
  // Root's own link on the way is followed, as ever.
  ScratchDir dir;
  arrangeNode();
  writeFile("KELBRO.CFG", configText("screens/DAILY.ANS"));
  mkdir("victim", 0755);
  ASSERT_EQ(symlink("victim", "screens"), 0);
  EXPECT_EQ(daily().code, 0);
  EXPECT_NE(readFile("victim/DAILY.ANS").find(" Logins yesterday........ 1\r\n"),
            std::string::npos);
}

// The web page shows each node's daily screen, read by the same rule: a
// link there that an ordinary user made to a file only root may read puts
// nothing of that file on the page, and the run says why.
TEST(Links, TheWebPageShowsNothingAStrangersLinkLeadsTo) {
  if (!runningAsRoot())
    GTEST_SKIP() << "links of other owners can be made only as root";
  ScratchDir dir;
  arrangeNode();
  NodeConfig node2;
  node2.nodeNumber = "2";
  node2.dailyScreen = "DAILY2.ANS";
  writeFile("KELBRO.CFG", node2.text());
  linkToSecret("DAILY2.ANS", nobodyUser);
  writeFile("bbs/SECRET", "the root password is swordfish");
  ASSERT_EQ(chmod("bbs/SECRET", 0600), 0);
  Process run = runReportBinary("--html web KELBRO.CFG --today 2026-12-20");
  EXPECT_EQ(readFile("web/index.html").find("swordfish"), std::string::npos);
  EXPECT_NE(run.errors.find("kelbro-report: DAILY2.ANS: warning: cannot open the daily screen "
                            "for the web page: the link belongs to another user than this one "
                            "or root"),
            std::string::npos)
      << run.errors;
}

TEST(Links, TheHistoryIsNeverReachedThroughALink) {
  ScratchDir dir;
  arrangeNode();
  mkdir("bbs", 0755);
  writeFile("bbs/SECRET", oldHistory);
  std::remove("TOPDAY01.KEL");
  ASSERT_EQ(symlink("bbs/SECRET", "TOPDAY01.KEL"), 0);
  for (auto run : {daily, backfill}) {
    Result result = run(historyLockWait);
    EXPECT_EQ(result.code, 6);
    EXPECT_EQ(lastLine(result.output), expectedLine::historyOpenError);
    EXPECT_NE(result.errors.find(": TOPDAY01.KEL: cannot open the history: it is a symbolic "
                                 "link, and this file is never reached through one\n"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(readFile("bbs/SECRET"), oldHistory);
    EXPECT_TRUE(isLink("TOPDAY01.KEL"));
    EXPECT_EQ(readFile("TOP.ANS"), "an older top-days screen\r\n");
  }
}

// A screen's link is followed only when the run's own user or root made
// it: the rule the kernel keeps for links in shared folders.
TEST(Links, AScreenLinkIsFollowedOnlyWhenItsOwnerIsTrusted) {
  if (!runningAsRoot())
    GTEST_SKIP() << "links of other owners can be made only as root";
  struct Case {
    const char* name;
    const char* screen;
    uid_t runAs;
    uid_t linkOwner;
    int code;
  };
  const Case cases[] = {
      {"root meets a user's link at the daily screen", "DAILY.ANS", 0, nobodyUser, 5},
      {"root meets a user's link at the top-days screen", "TOP.ANS", 0, nobodyUser, 5},
      {"root follows its own link", "TOP.ANS", 0, 0, 0},
      {"a user meets a stranger's link", "DAILY.ANS", nobodyUser, strangerUser, 5},
      {"a user follows root's link", "DAILY.ANS", nobodyUser, 0, 0},
      {"a user follows its own link", "TOP.ANS", nobodyUser, nobodyUser, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(chmod(".", 0777), 0);
    arrangeNode();
    for (const char* file : {"KELBRO.CFG", "NODE.LOG", "DAILY.ANS", "TOP.ANS", "TOPDAY01.KEL"})
      ASSERT_EQ(chown(file, c.runAs, c.runAs == 0 ? 0 : nobodyGroup), 0);
    std::remove(c.screen);
    linkToSecret(c.screen, c.linkOwner);
    // The file the link leads to belongs to the run's user, so that only the
    // link's owner decides.
    ASSERT_EQ(chown("bbs/SECRET", c.runAs, c.runAs == 0 ? 0 : nobodyGroup), 0);
    int code = asUser(c.runAs, c.runAs == 0 ? 0 : nobodyGroup, [] { return daily().code; });
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(isLink(c.screen));
    if (c.code == 0)
      EXPECT_NE(readFile("bbs/SECRET").find("\033[2J"), std::string::npos);
    else
      EXPECT_EQ(readFile("bbs/SECRET"), "root's own bytes");
  }
}

TEST(Links, ARefusedLinkNamesItsOwnerRule) {
  if (!runningAsRoot())
    GTEST_SKIP() << "links of other owners can be made only as root";
  ScratchDir dir;
  arrangeNode();
  std::remove("DAILY.ANS");
  linkToSecret("DAILY.ANS", nobodyUser);
  std::string before = snapshot();
  Result result = daily();
  EXPECT_EQ(result.output, banner + expectedLine::reading + expectedLine::generating +
                               expectedLine::outputOpenError);
  EXPECT_EQ(result.errors,
            "kelbro: DAILY.ANS: cannot follow the link of the daily screen: the link belongs to "
            "another user than this one or root\n");
  // Refused after the node's lock was taken, and nothing written.
  EXPECT_EQ(std::remove("TOPDAY01.KEL.lock"), 0);
  EXPECT_EQ(snapshot(), before);
}

// A root run over the service user's files leaves them the service user's,
// so that the service's next run can still replace them; a set-user-ID bit
// does not pass to the new file.
TEST(Owners, ARootRunKeepsTheOwnersAndDropsTheSpecialBits) {
  if (!runningAsRoot())
    GTEST_SKIP() << "only root may give a file to another user";
  ScratchDir dir;
  ASSERT_EQ(chmod(".", 0777), 0);
  arrangeNode();
  const char* outputs[] = {"DAILY.ANS", "TOP.ANS", "TOPDAY01.KEL"};
  const unsigned modes[] = {0640, 04644, 0600};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(chown(outputs[i], nobodyUser, nobodyGroup), 0);
    ASSERT_EQ(chmod(outputs[i], modes[i]), 0);
  }
  ASSERT_EQ(daily().code, 0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(outputs[i]);
    struct stat st;
    ASSERT_EQ(stat(outputs[i], &st), 0);
    EXPECT_EQ(st.st_uid, nobodyUser);
    EXPECT_EQ(st.st_gid, nobodyGroup);
    EXPECT_EQ(st.st_mode & 07777, modes[i] & 0777);
  }
  // The next night, as the service's user.
  EXPECT_EQ(asUser(nobodyUser, nobodyGroup,
                   [] {
                     Console console = capturingConsole();
                     return runDaily({21, 12, 126}, nullptr, console);
                   }),
            0);
  EXPECT_EQ(readFile("TOPDAY01.KEL").substr(3, 3), std::string("\x14\x0C\x7E"));
}

// An output that is the same file as an input, or as the other screen, is
// refused before anything is written.
TEST(OutputsOverInputs, AreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<Result()> run;
    int code;
    std::string lastLine;
    std::string errors;
  };
  auto dailyRun = [] { return daily(); };
  auto backfillRun = [] { return backfill(); };
  const Case cases[] = {
      {"the daily screen named as the log", [] { writeFile("KELBRO.CFG", configText("NODE.LOG")); },
       dailyRun, 5, expectedLine::outputOpenError,
       "kelbro: NODE.LOG: cannot replace the daily screen: it is the same file as the log\n"},
      {"the top-days screen named as the configuration",
       [] { writeFile("KELBRO.CFG", configText("DAILY.ANS", "KELBRO.CFG")); }, dailyRun, 5,
       expectedLine::outputOpenError,
       "kelbro: KELBRO.CFG: cannot replace the top-days screen: it is the same file as the "
       "configuration\n"},
      {"the daily screen a link to the history",
       [] {
         std::remove("DAILY.ANS");
         symlink("TOPDAY01.KEL", "DAILY.ANS");
       },
       dailyRun, 5, expectedLine::outputOpenError,
       "kelbro: DAILY.ANS: cannot replace the daily screen: it is the same file as the history\n"},
      {"both screens of one name",
       [] { writeFile("KELBRO.CFG", configText("DAILY.ANS", "DAILY.ANS")); }, dailyRun, 5,
       expectedLine::outputOpenError,
       "kelbro: DAILY.ANS: cannot replace the top-days screen: it is the same file as the daily "
       "screen\n"},
      {"both screens of one name, not made yet",
       [] { writeFile("KELBRO.CFG", configText("NEW.ANS", "NEW.ANS")); }, dailyRun, 5,
       expectedLine::outputOpenError,
       "kelbro: NEW.ANS: cannot replace the top-days screen: it is the same file as the daily "
       "screen\n"},
      {"the log a second name of the history",
       [] {
         std::remove("NODE.LOG");
         link("TOPDAY01.KEL", "NODE.LOG");
       },
       dailyRun, 6, expectedLine::historyOpenError,
       "kelbro: TOPDAY01.KEL: cannot replace the history: it is the same file as the log\n"},
      {"the daily screen named as another node's history",
       [] {
         writeFile("TOPDAY03.KEL", oldHistory);
         writeFile("KELBRO.CFG", configText("TOPDAY03.KEL"));
       },
       dailyRun, 5, expectedLine::outputOpenError,
       "kelbro: TOPDAY03.KEL: cannot replace the daily screen: it is named as a node's history\n"},
      {"the top-days screen named as the node's lock file",
       [] {
         writeFile("TOPDAY01.KEL.lock", "");
         writeFile("KELBRO.CFG", configText("DAILY.ANS", "TOPDAY01.KEL.lock"));
       },
       dailyRun, 5, expectedLine::outputOpenError,
       "kelbro: TOPDAY01.KEL.lock: cannot replace the top-days screen: it is named as a node's "
       "lock file\n"},
      {"the daily screen a link to another node's history, in other letters",
       [] {
         writeFile("topday07.kel", oldHistory);
         std::remove("DAILY.ANS");
         symlink("topday07.kel", "DAILY.ANS");
       },
       dailyRun, 5, expectedLine::outputOpenError,
       "kelbro: DAILY.ANS: cannot replace the daily screen: it is named as a node's history\n"},
      {"the backfill's top-days screen named as another node's lock file",
       [] { writeFile("KELBRO.CFG", configText("DAILY.ANS", "TOPDAY12.KEL.lock")); }, backfillRun,
       5, expectedLine::outputOpenError,
       "kelbro-backfill: TOPDAY12.KEL.lock: cannot replace the top-days screen: it is named as a "
       "node's lock file\n"},
      {"the backfill's top-days screen a link to the log",
       [] {
         std::remove("TOP.ANS");
         symlink("NODE.LOG", "TOP.ANS");
       },
       backfillRun, 5, expectedLine::outputOpenError,
       "kelbro-backfill: TOP.ANS: cannot replace the top-days screen: it is the same file as the "
       "log\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeNode();
    c.arrange();
    std::string before = snapshot();
    Result result = c.run();
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(lastLine(result.output), c.lastLine);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(snapshot(), before);
  }
}

// A FIFO or a device where a file is read is refused at once, with the
// line of the file it stands for: the run never waits on it.
TEST(OnlyRegularFilesAreRead, AFifoOrADeviceIsRefusedAtOnce) {
  struct Case {
    const char* name;
    const char* path;
    bool device;  // a link to one, since only root may make one
    int code;
    std::string lastLine;
    std::string errors;
  };
  const Case cases[] = {
      {"a FIFO as the configuration", "KELBRO.CFG", false, 1, expectedLine::configError,
       "kelbro: KELBRO.CFG: cannot read the configuration: it is a FIFO, not a regular file\n"},
      {"a FIFO as the log", "NODE.LOG", false, 1, expectedLine::logOpenError,
       "kelbro: NODE.LOG: cannot read the log: it is a FIFO, not a regular file\n"},
      {"a link to a device as the log", "NODE.LOG", true, 1, expectedLine::logOpenError,
       "kelbro: NODE.LOG: cannot read the log: it is a device, not a regular file\n"},
      {"a FIFO as the history", "TOPDAY01.KEL", false, 6, expectedLine::historyReadError,
       "kelbro: TOPDAY01.KEL: cannot read the history: it is a FIFO, not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeNode();
    std::remove(c.path);
    if (c.device)
      ASSERT_EQ(symlink("/dev/zero", c.path), 0);
    else
      ASSERT_EQ(mkfifo(c.path, 0666), 0);
    Result result = daily();
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(lastLine(result.output), c.lastLine);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(readFile("TOP.ANS"), "an older top-days screen\r\n");
  }
}

// The lock of a node's history: a run that finds another holding it waits,
// and gives up with the history's line, having written nothing at all.
TEST(NodeLock, ARunWaitsForTheOtherAndGivesUpChangingNothing) {
  ScratchDir dir;
  arrangeNode();
  int held = open("TOPDAY01.KEL.lock", O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::string before = snapshot();
  struct Case {
    const char* name;
    std::function<Result()> run;
    std::string output;
  };
  const Case cases[] = {
      {"daily run", [] { return daily(50); },
       banner + expectedLine::reading + expectedLine::generating + expectedLine::historyOpenError},
      {"backfill", [] { return backfill(50); },
       banner + expectedLine::reading + expectedLine::historyOpenError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result result = c.run();
    EXPECT_EQ(result.code, 6);
    EXPECT_EQ(result.output, c.output);
    EXPECT_NE(result.errors.find(": TOPDAY01.KEL.lock: cannot lock the history: another run of "
                                 "the node held the lock for the whole wait\n"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(snapshot(), before);
  }
  // A check looks on without waiting, and takes nothing.
  Result checked = capture([](Console& console) { return runCheck(today, nullptr, console); });
  EXPECT_EQ(checked.code, 0);
  EXPECT_EQ(snapshot(), before);
  close(held);
  EXPECT_EQ(daily(50).code, 0);
  EXPECT_EQ(readFile("TOPDAY01.KEL").substr(3, 3), std::string("\x13\x0C\x7E"));
}

// Where no lock can be had at all, the run says so and goes on.
TEST(NodeLock, ALockThatCannotBeHadIsWarnedOf) {
  ScratchDir dir;
  arrangeNode();
  ASSERT_EQ(mkdir("TOPDAY01.KEL.lock", 0755), 0);
  Result result = daily();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.errors,
            "kelbro: TOPDAY01.KEL.lock: warning: cannot open the lock of the history: Is a "
            "directory; this run goes on without it, and no other run of the node may overlap "
            "it\n");
  EXPECT_EQ(readFile("TOPDAY01.KEL").substr(3, 3), std::string("\x13\x0C\x7E"));
}

// The lock file is made for the user whose folder it is in: a root run in
// the service's folder must not leave a file the service cannot open.
TEST(NodeLock, ARootRunMakesTheLockFileForTheFoldersOwner) {
  if (!runningAsRoot())
    GTEST_SKIP() << "only root may give a file to another user";
  ScratchDir dir;
  arrangeNode();
  ASSERT_EQ(chown(".", nobodyUser, nobodyGroup), 0);
  for (const char* file : {"KELBRO.CFG", "NODE.LOG", "DAILY.ANS", "TOP.ANS", "TOPDAY01.KEL"})
    ASSERT_EQ(chown(file, nobodyUser, nobodyGroup), 0);
  ASSERT_EQ(daily().code, 0);
  struct stat st;
  ASSERT_EQ(stat("TOPDAY01.KEL.lock", &st), 0);
  EXPECT_EQ(st.st_uid, nobodyUser);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int code = asUser(nobodyUser, nobodyGroup, [] {
    Console console = capturingConsole();
    int result = runDaily({21, 12, 126}, nullptr, console);
    // Not a word on standard error: the lock was had.
    return result == 0 && console.capturedErrorsLength == 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

// A file that was at the lock's name before the run is the node's lock file
// only when it has no other name and belongs to the run's user or to the
// folder's owner.  A hard link there (which any user may make to any file
// where the kernel allows it, and which no link rule stops) is neither
// locked nor given to the folder's owner: its file stays as it was.
TEST(NodeLock, AFileThatIsNotTheNodesLockIsLeftAlone) {
  if (!runningAsRoot())
    GTEST_SKIP() << "files of other owners can be made only as root";
  struct Case {
    const char* name;
    std::function<Result()> run;
    bool hardLink;  // else a file of its own that a stranger owns
    std::string reason;
  };
  const std::string hardLinkReason =
      "it has another name as well (a hard link), so it may be any file of the system";
  const std::string strangerReason =
      "it belongs to another user than this one or the owner of its folder";
  const Case cases[] = {
      {"kelbro meets a hard link to a root file", [] { return daily(); }, true, hardLinkReason},
      {"kelbro-backfill meets a hard link to a root file", [] { return backfill(); }, true,
       hardLinkReason},
      {"kelbro meets a stranger's file", [] { return daily(); }, false, strangerReason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    arrangeNode();
    // The service user's folder, as a root run meets it at night.
    ASSERT_EQ(chown(".", nobodyUser, nobodyGroup), 0);
    mkdir("bbs", 0755);
    writeFile("bbs/ROOTS", "root's own bytes");
    ASSERT_EQ(chmod("bbs/ROOTS", 0644), 0);
    if (c.hardLink) {
      ASSERT_EQ(link("bbs/ROOTS", "TOPDAY01.KEL.lock"), 0);
    } else {
      ASSERT_EQ(rename("bbs/ROOTS", "TOPDAY01.KEL.lock"), 0);
      ASSERT_EQ(chown("TOPDAY01.KEL.lock", strangerUser, strangerUser), 0);
    }
    const char* planted = c.hardLink ? "bbs/ROOTS" : "TOPDAY01.KEL.lock";
    Result result = c.run();
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.errors.find(": TOPDAY01.KEL.lock: warning: cannot open the lock of the "
                                 "history: " +
                                 c.reason + "; this run goes on without it"),
              std::string::npos)
        << result.errors;
    struct stat st;
    ASSERT_EQ(stat(planted, &st), 0);
    EXPECT_EQ(st.st_uid, c.hardLink ? 0u : strangerUser);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(readFile(planted), "root's own bytes");
  }
}

// Writable files in folders the run's user may not make files in are
// written in place, as they always could be, and the run says that the
// replacement was not atomic.
TEST(InPlace, WritableFilesInClosedFoldersAreWrittenInPlace) {
  if (!runningAsRoot())
    GTEST_SKIP() << "a folder closed to the test's own user needs root to arrange";
  ScratchDir dir;
  arrangeNode();
  for (const char* file : {"DAILY.ANS", "TOP.ANS", "TOPDAY01.KEL"})
    ASSERT_EQ(chown(file, nobodyUser, nobodyGroup), 0);
  ASSERT_EQ(chmod(".", 0755), 0);
  int code = asUser(nobodyUser, nobodyGroup, [] {
    Console console = capturingConsole();
    int result = runDaily(today, nullptr, console);
    std::string errors(console.capturedErrors, console.capturedErrorsLength);
    bool told = errors.find(
                    "kelbro: DAILY.ANS: warning: cannot create a temporary file for the daily "
                    "screen: Permission denied; it is written in place, not replaced "
                    "atomically\n") != std::string::npos &&
                errors.find(
                    "kelbro: TOPDAY01.KEL: warning: cannot create a temporary file for the "
                    "history: Permission denied; it is written in place") != std::string::npos &&
                errors.find(
                    "kelbro: TOPDAY01.KEL.lock: warning: cannot open the lock of the history: "
                    "Permission denied") != std::string::npos;
    return result == 0 && told ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_NE(readFile("DAILY.ANS").find(" Logins yesterday........ 1\r\n"), std::string::npos);
  EXPECT_EQ(readFile("TOPDAY01.KEL").substr(3, 3), std::string("\x13\x0C\x7E"));
  EXPECT_NE(readFile("TOP.ANS"), "an older top-days screen\r\n");
  EXPECT_EQ(listDirectory("."), "DAILY.ANS KELBRO.CFG NODE.LOG TOP.ANS TOPDAY01.KEL");
}

// The temporary name does not grow with the target's: screen names as long
// as a file name may be work as short ones do.
TEST(LongNames, ScreenNamesOfTheLongestFileNamesWork) {
  ScratchDir dir;
  arrangeNode();
  std::string dailyName(250, 'D');
  // One read of the configuration takes 254 characters, the line end
  // included.
  std::string topName(252, 'T');
  writeFile("KELBRO.CFG", configText(dailyName, topName));
  Result result = daily();
  EXPECT_EQ(result.code, 0) << result.errors;
  EXPECT_NE(readFile(dailyName).find(" Logins yesterday........ 1\r\n"), std::string::npos);
  EXPECT_TRUE(fileExists(topName));
}

// A console closed before the run is done (a pipe into a reader that has
// gone) does not end the run: it writes its files and exits as it would.
TEST(ClosedConsole, TheRunFinishesItsWork) {
  struct Case {
    const char* name;
    const char* program;
    bool closeErrors;  // standard error closed as well
  };
  const Case cases[] = {
      {"kelbro, standard output closed", KELBRO_BINARY, false},
      {"kelbro, both streams closed", KELBRO_BINARY, true},
      {"kelbro-backfill, standard output closed", KELBRO_BACKFILL_BINARY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // A log for the system's own yesterday, which the real programs take.
    char yesterday[dateTextSize];
    formatDateText(previousDay(todayFromSystemDate()), yesterday);
    writeFile("KELBRO.CFG", configText());
    writeFile("NODE.LOG",
              std::string("10:00 CONNECT 2400\r\n10:00 ") + yesterday +
                  "\r\n10:00 Login: A\r\n10:30 Logout: A\r\n10:30 ----------------\r\n");
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    close(pipes[0]);
    pid_t child = fork();
    if (child == 0) {
      dup2(pipes[1], STDOUT_FILENO);
      if (c.closeErrors)
        dup2(pipes[1], STDERR_FILENO);
      char* const arguments[] = {const_cast<char*>(c.program), nullptr};
      execProgram(c.program, arguments);
      _exit(127);
    }
    close(pipes[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile("TOPDAY01.KEL").size(), 76u);
    EXPECT_TRUE(fileExists("TOP.ANS"));
  }
}

// The check tells what the rules above would refuse.
TEST(CheckMode, TellsWhatTheRunWouldRefuse) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string line;
    bool needsRoot = false;  // only root may give a link to another user
  };
  const Case cases[] = {
      {"a link at the history",
       [] {
         std::rename("TOPDAY01.KEL", "OLD.KEL");
         symlink("OLD.KEL", "TOPDAY01.KEL");
       },
       ": cannot be read: it is a symbolic link, and this file is never reached through one\n"},
      {"a FIFO as the log",
       [] {
         std::remove("NODE.LOG");
         mkfifo("NODE.LOG", 0666);
       },
       "  log              NODE.LOG: cannot be read: it is a FIFO, not a regular file\n"},
      {"a FIFO at a screen",
       [] {
         std::remove("TOP.ANS");
         mkfifo("TOP.ANS", 0666);
       },
       "  top-days screen  TOP.ANS: cannot be replaced: it is a FIFO, not a regular file\n"},
      {"a screen named as the log", [] { writeFile("KELBRO.CFG", configText("NODE.LOG")); },
       "  daily screen     NODE.LOG: cannot be replaced: it is the same file as the log\n"},
      {"a screen named as another node's lock file",
       [] { writeFile("KELBRO.CFG", configText("DAILY.ANS", "TOPDAY02.KEL.lock")); },
       "  top-days screen  TOPDAY02.KEL.lock: cannot be replaced: it is named as a node's lock "
       "file\n"},
      {"a stranger's link at a screen",
       [] {
         std::remove("DAILY.ANS");
         symlink("TOP.ANS", "DAILY.ANS");
         lchown("DAILY.ANS", strangerUser, strangerUser);
       },
       "  daily screen     DAILY.ANS: cannot be replaced: the link belongs to another user than "
       "this one or root\n",
       true},
      {"a stranger's link as the screens' folder",
       [] {
         writeFile("KELBRO.CFG", configText("bbs/screens/DAILY.ANS"));
         swapFolderForLink("bbs", "bbs/screens", "../victim");
       },
       "  daily screen     bbs/screens/DAILY.ANS: cannot be replaced: the folder bbs/screens on "
       "its path is a link that another user than this one or root owns\n",
       true},
      {"a stranger's link as the log's folder",
       [] {
         mkdir("victim", 0755);
         std::rename("NODE.LOG", "victim/NODE.LOG");
         writeFile("KELBRO.CFG", configText("DAILY.ANS", "TOP.ANS", "logs/NODE.LOG"));
         ASSERT_EQ(symlink("victim", "logs"), 0);
         ASSERT_EQ(lchown("logs", strangerUser, strangerUser), 0);
       },
       "  log              logs/NODE.LOG: cannot be read: the folder logs on its path is a link "
       "that another user than this one or root owns\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !runningAsRoot())
      continue;
    ScratchDir dir;
    arrangeNode();
    c.arrange();
    std::string before = snapshot();
    Result result = capture([](Console& console) { return runCheck(today, nullptr, console); });
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.output.find(c.line), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("A run would fail.\n"), std::string::npos);
    EXPECT_EQ(snapshot(), before);
  }
}

}  // namespace
