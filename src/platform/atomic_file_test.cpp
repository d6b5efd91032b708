#include "platform/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/as_user.h"
#include "support/scratch_dir.h"

namespace {

unsigned modeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return 0;
  return st.st_mode & 07777;
}

unsigned currentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

ReplaceStatus replaceWith(const std::string& path, const std::string& bytes) {
  FileError error{};
  return replaceFile(path.c_str(), bytes.data(), bytes.size(), error);
}

// Files may grow to `limit` bytes while it lives: a real write failure
// (EFBIG) without a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_;
  void (*previousHandler_)(int);
};

TEST(AtomicFile, CreatesAMissingFileWithTheUsualMode) {
  ScratchDir dir;
  ASSERT_EQ(replaceWith("NEW.TXT", "hello\r\n"), ReplaceStatus::ok);
  EXPECT_EQ(readFile("NEW.TXT"), "hello\r\n");
  EXPECT_EQ(modeOf("NEW.TXT"), 0666u & ~currentUmask());
  EXPECT_EQ(listDirectory(dir.path()), "NEW.TXT");
}

TEST(AtomicFile, ReplacesAnOlderFileAndKeepsItsPermissions) {
  ScratchDir dir(false);
  std::string target = dir.file("SCREEN.ANS");
  writeFile(target, "an older and longer screen file");
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);
  ASSERT_EQ(replaceWith(target, "new"), ReplaceStatus::ok);
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(modeOf(target), 0604u);
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
}

TEST(AtomicFile, ReplacesWithAnEmptyFile) {
  ScratchDir dir(false);
  std::string target = dir.file("EMPTY");
  writeFile(target, "old");
  ASSERT_EQ(replaceWith(target, ""), ReplaceStatus::ok);
  EXPECT_EQ(readFile(target), "");
}

TEST(AtomicFile, TargetInAMissingDirectoryCannotBeCreated) {
  ScratchDir dir(false);
  EXPECT_EQ(replaceWith(dir.file("missing/SCREEN.ANS"), "x"), ReplaceStatus::cannotCreate);
  EXPECT_EQ(listDirectory(dir.path()), "");
}

TEST(AtomicFile, DirectoryAsTargetIsRefused) {
  ScratchDir dir(false);
  std::string target = dir.file("SCREEN.ANS");
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  EXPECT_EQ(replaceWith(target, "x"), ReplaceStatus::cannotCreate);
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
  EXPECT_EQ(listDirectory(target), "");
}

// The replacement as an ordinary user: root may write any file, so under
// root (as in CI) it runs in a child that has given up its privileges.
ReplaceStatus replaceAsUser(const std::string& path, const std::string& bytes) {
  if (!runningAsRoot())
    return replaceWith(path, bytes);
  int result =
      asUser(nobodyUser, nobodyGroup, [&] { return static_cast<int>(replaceWith(path, bytes)); });
  EXPECT_GE(result, 0) << "could not drop privileges";
  return static_cast<ReplaceStatus>(result);
}

TEST(AtomicFile, ReadOnlyTargetIsRefusedAndKept) {
  ScratchDir dir(false);
  // Open to all, so that only the target's own bits keep a user out.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  std::string target = dir.file("SCREEN.ANS");
  writeFile(target, "kept");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(replaceAsUser(target, "x"), ReplaceStatus::cannotCreate);
  EXPECT_EQ(readFile(target), "kept");
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
}

TEST(AtomicFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  ScratchDir dir(false);
  std::string target = dir.file("TOPDAY01.KEL");
  const std::string old = "the old history, byte for byte";
  writeFile(target, old);
  ReplaceStatus status;
  {
    FileSizeLimit limit(8);
    status = replaceWith(target, std::string(100, 'x'));
  }
  EXPECT_EQ(status, ReplaceStatus::writeFailed);
  EXPECT_EQ(readFile(target), old);
  EXPECT_EQ(listDirectory(dir.path()), "TOPDAY01.KEL");
}

// While the new file is written it has no name: a run killed then leaves
// nothing behind.
TEST(AtomicFile, AbandonedReplacementLeavesTheOldFile) {
  ScratchDir dir(false);
  std::string target = dir.file("SCREEN.ANS");
  writeFile(target, "old");
  FileReplacement replacement;
  ASSERT_EQ(beginReplace(replacement, target.c_str()), ReplaceStatus::ok);
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
  abandonReplace(replacement);
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
}

std::string tempPathOf(const std::string& target) {
  char temp[pathBufferSize];
  EXPECT_TRUE(replacementTempPath(target.c_str(), temp));
  return temp;
}

// A run killed between naming its file and the rename leaves that name; no
// later replacement takes it, so it is harmless, and the sysop may remove it.
TEST(AtomicFile, ALeftoverTemporaryFileStaysOutOfTheWay) {
  ScratchDir dir(false);
  std::string target = dir.file("SCREEN.ANS");
  std::string leftover = tempPathOf(target);
  writeFile(leftover, "left by a crash");
  ASSERT_EQ(replaceWith(target, "new"), ReplaceStatus::ok);
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(readFile(leftover), "left by a crash");
  EXPECT_EQ(listDirectory(dir.path()).size(), 28 + 1 + 10);
}

// Two processes replacing one file at once (two reports writing one page),
// 200 times each: every replacement takes a name of its own, so neither
// takes the other's temporary file.
TEST(AtomicFile, TwoProcessesReplaceOneFileAtOnce) {
  ScratchDir dir(false);
  std::string target = dir.file("PAGE.HTML");
  writeFile(target, "old");
  auto replaceOften = [&](char who) {
    std::string bytes(4096, who);
    for (int i = 0; i < 200; ++i)
      if (replaceWith(target, bytes) != ReplaceStatus::ok)
        return 1;
    return 0;
  };
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0)
      _exit(replaceOften(static_cast<char>('a' + i)));
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::string last = readFile(target);
  EXPECT_TRUE(last == std::string(4096, 'a') || last == std::string(4096, 'b'));
  EXPECT_EQ(listDirectory(dir.path()), "PAGE.HTML");
}

// The temporary name does not grow with the target's: a name as long as the
// system takes (255 bytes) is replaced like any other, and files of
// different names never share a temporary name.
TEST(AtomicFile, TemporaryNamesHaveOneLengthForEveryTarget) {
  ScratchDir dir(false);
  const std::string names[] = {"A", "DAILY.ANS", "TOPDAYS.ANS", std::string(247, 'S'),
                               std::string(255, 'L')};
  std::string seen;
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    std::string target = dir.file(name);
    std::string temp = tempPathOf(target);
    EXPECT_EQ(temp.size(), dir.path().size() + 1 + 28);
    EXPECT_EQ(seen.find(temp), std::string::npos);
    seen += temp + " ";
    writeFile(target, "old");
    ASSERT_EQ(replaceWith(target, "new " + name), ReplaceStatus::ok);
    EXPECT_EQ(readFile(target), "new " + name);
  }
  EXPECT_EQ(listDirectory(dir.path()).size(), 1 + 9 + 11 + 247 + 255 + 4);
}

}  // namespace

namespace {

bool isLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(AtomicFile, SymbolicLinksStayLinksAndTheirTargetsAreReplaced) {
  struct Case {
    const char* name;
    const char* linkText;  // what the link holds
    const char* target;    // the file it names, from the scratch directory
    bool targetExists;
  };
  const Case cases[] = {
      {"relative link", "bbs/DAILY.ANS", "bbs/DAILY.ANS", true},
      {"link to a file not made yet", "bbs/NEW.ANS", "bbs/NEW.ANS", false},
      {"link to a link", "second", "bbs/DAILY.ANS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(mkdir("bbs", 0755), 0);
    if (c.targetExists)
      writeFile(c.target, "old");
    ASSERT_EQ(symlink("bbs/DAILY.ANS", "second"), 0);
    ASSERT_EQ(symlink(c.linkText, "screen"), 0);
    EXPECT_EQ(replaceWith("screen", "new"), ReplaceStatus::ok);
    EXPECT_TRUE(isLink("screen"));
    EXPECT_EQ(readFile(c.target), "new");
    EXPECT_EQ(listDirectory("bbs"), c.targetExists ? "DAILY.ANS" : "NEW.ANS");
  }
}

TEST(AtomicFile, LoopOfLinksIsRefused) {
  ScratchDir dir;
  ASSERT_EQ(symlink("b", "a"), 0);
  ASSERT_EQ(symlink("a", "b"), 0);
  EXPECT_EQ(replaceWith("a", "new"), ReplaceStatus::cannotCreate);
  EXPECT_EQ(listDirectory("."), "a b");
}

// A link is followed only when its owner is the run's own user or root:
// anyone else who can write the screens' folder could otherwise point a
// root run at any file on the system.
TEST(AtomicFile, LinksAreFollowedOnlyWhenTheirOwnerIsTrusted) {
  if (!runningAsRoot())
    GTEST_SKIP() << "links of other owners can be made only as root";
  struct Case {
    const char* name;
    uid_t runAs;
    uid_t linkOwner;
    ReplaceStatus status;
  };
  const Case cases[] = {
      {"root, its own link", 0, 0, ReplaceStatus::ok},
      {"root, a link of an ordinary user", 0, nobodyUser, ReplaceStatus::cannotCreate},
      {"a user, its own link", nobodyUser, nobodyUser, ReplaceStatus::ok},
      {"a user, a link of root", nobodyUser, 0, ReplaceStatus::ok},
      {"a user, a link of another user", nobodyUser, strangerUser, ReplaceStatus::cannotCreate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir(false);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    std::string target = dir.file("SECRET");
    std::string screen = dir.file("DAILY.ANS");
    writeFile(target, "not to be replaced by a stranger's link");
    ASSERT_EQ(chown(target.c_str(), c.runAs, c.runAs == 0 ? 0 : nobodyGroup), 0);
    ASSERT_EQ(symlink(target.c_str(), screen.c_str()), 0);
    ASSERT_EQ(lchown(screen.c_str(), c.linkOwner, c.linkOwner), 0);
    int status = asUser(c.runAs, c.runAs == 0 ? 0 : nobodyGroup,
                        [&] { return static_cast<int>(replaceWith(screen, "the screen")); });
    EXPECT_EQ(status, static_cast<int>(c.status));
    EXPECT_TRUE(isLink(screen));
    EXPECT_EQ(readFile(target), c.status == ReplaceStatus::ok
                                    ? "the screen"
                                    : "not to be replaced by a stranger's link");
    EXPECT_EQ(listDirectory(dir.path()), "DAILY.ANS SECRET");
  }
}

TEST(AtomicFile, ALinkIsRefusedWhereNoneMayBeFollowed) {
  ScratchDir dir;
  writeFile("elsewhere", "kept");
  ASSERT_EQ(symlink("elsewhere", "TOPDAY01.KEL"), 0);
  FileError error{};
  EXPECT_EQ(replaceFile("TOPDAY01.KEL", "new", 3, error, TargetLinks::refuse),
            ReplaceStatus::cannotCreate);
  EXPECT_STREQ(error.reason, "it is a symbolic link, and this file is never reached through one");
  EXPECT_TRUE(isLink("TOPDAY01.KEL"));
  EXPECT_EQ(readFile("elsewhere"), "kept");
  EXPECT_EQ(listDirectory("."), "TOPDAY01.KEL elsewhere");
}

// Only a regular file gives way to a regular file: a device, a FIFO or a
// socket at an output's name (or where its link leads) stays what it is.
TEST(AtomicFile, WhatIsNoRegularFileIsNeverReplaced) {
  struct Case {
    const char* name;
    std::function<int(const char*)> make;
    bool needsRoot;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const char* path) { return mkfifo(path, 0666); }, false,
       "it is a FIFO, not a regular file"},
      {"a socket",
       [](const char* path) {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
         int result = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
         close(fd);
         return result;
       },
       false, "it is a socket, not a regular file"},
      {"a device", [](const char* path) { return mknod(path, S_IFCHR | 0666, makedev(1, 3)); },
       true, "it is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !runningAsRoot())
      continue;
    for (bool throughLink : {false, true}) {
      SCOPED_TRACE(throughLink ? "through a link" : "at the name");
      ScratchDir dir;
      ASSERT_EQ(c.make("thing"), 0);
      const char* name = "thing";
      if (throughLink) {
        ASSERT_EQ(symlink("thing", "DAILY.ANS"), 0);
        name = "DAILY.ANS";
      }
      FileError error{};
      EXPECT_EQ(replaceFile(name, "new", 3, error), ReplaceStatus::cannotCreate);
      EXPECT_STREQ(error.reason, c.reason);
      struct stat st;
      ASSERT_EQ(lstat("thing", &st), 0);
      EXPECT_FALSE(S_ISREG(st.st_mode));
      EXPECT_EQ(listDirectory("."), throughLink ? "DAILY.ANS thing" : "thing");
    }
  }
}

// A root run keeps the owner and group of the file it replaces, so that the
// service's own user can still replace it; the special bits of the mode
// never pass to the new file.
TEST(AtomicFile, TheOldOwnerStaysAndTheSpecialBitsGo) {
  struct Case {
    const char* name;
    unsigned mode;
    bool otherOwner;  // the file belongs to nobody, not to the test's user
    unsigned newMode;
  };
  const Case cases[] = {
      {"the service user's screen", 0640, true, 0640},
      {"set-user-ID", 04755, false, 0755},
      {"set-group-ID and sticky", 03775, false, 0775},
      {"another user's set-user-ID file", 04644, true, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && !runningAsRoot())
      continue;
    ScratchDir dir(false);
    std::string target = dir.file("SCREEN.ANS");
    writeFile(target, "old");
    if (c.otherOwner) {
      ASSERT_EQ(chown(target.c_str(), nobodyUser, nobodyGroup), 0);
    }
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    ASSERT_EQ(replaceWith(target, "new"), ReplaceStatus::ok);
    struct stat after;
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, c.newMode);
    EXPECT_EQ(readFile(target), "new");
  }
}

// A writable file in a folder where no file can be made is written in
// place, and the caller is told that it was not replaced atomically; a
// file that is not there yet cannot be made at all.
TEST(AtomicFile, AWritableFileInAClosedFolderIsWrittenInPlace) {
  if (!runningAsRoot())
    GTEST_SKIP() << "a folder closed to the test's own user needs root to arrange";
  ScratchDir dir(false);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::string target = dir.file("SCREEN.ANS");
  writeFile(target, "an older and longer screen");
  ASSERT_EQ(chown(target.c_str(), nobodyUser, nobodyGroup), 0);
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  // 1: written in place and told so; 2: refused; 0: anything else.
  int result = asUser(nobodyUser, nobodyGroup, [&] {
    FileError error{};
    ReplaceStatus status = replaceFile(target.c_str(), "new", 3, error);
    bool told = error.number == EACCES && error.outcome != nullptr &&
                std::string(error.outcome) == "it is written in place, not replaced atomically";
    ReplaceStatus missing = replaceFile(dir.file("NEW.ANS").c_str(), "x", 1, error);
    return status == ReplaceStatus::ok && told && missing == ReplaceStatus::cannotCreate ? 1 : 0;
  });
  EXPECT_EQ(result, 1);
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
}

}  // namespace
