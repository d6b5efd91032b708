#include "platform/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
  if (geteuid() != 0)
    return replaceWith(path, bytes);
  pid_t child = fork();
  if (child == 0) {
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(nobody) != 0)
      _exit(100);
    _exit(static_cast<int>(replaceWith(path, bytes)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100) << "could not drop privileges";
  return static_cast<ReplaceStatus>(WEXITSTATUS(status));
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

TEST(AtomicFile, AbandonedReplacementLeavesTheOldFile) {
  ScratchDir dir(false);
  std::string target = dir.file("SCREEN.ANS");
  writeFile(target, "old");
  FileReplacement replacement;
  ASSERT_EQ(beginReplace(replacement, target.c_str()), ReplaceStatus::ok);
  EXPECT_EQ(listDirectory(dir.path()).find("SCREEN.ANS.tmp"), 11u);
  abandonReplace(replacement);
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
}

TEST(AtomicFile, StaleTemporaryFileOfTheSameNameIsReplaced) {
  ScratchDir dir(false);
  std::string target = dir.file("SCREEN.ANS");
  writeFile(target + ".tmp" + std::to_string(getpid()), "left by a crash");
  ASSERT_EQ(replaceWith(target, "new"), ReplaceStatus::ok);
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(listDirectory(dir.path()), "SCREEN.ANS");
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

}  // namespace
