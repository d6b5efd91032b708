// The Windows file layer where it differs from POSIX's: drive paths, the
// replacement by ReplaceFileW with the old file's attributes, a reader
// that holds the old file for a moment, the read-only attribute, the
// node's lock, devices and links.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/input_file.h"
#include "platform/paths.h"
#include "support/scratch_dir.h"

namespace {

std::wstring wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

ReplaceStatus replaceWith(const std::string& path, const std::string& bytes) {
  FileError error{nullptr, 0};
  return replaceFile(path.c_str(), bytes.data(), bytes.size(), error);
}

TEST(WindowsPaths, DrivesAndBackslashesAreNative) {
  struct Case {
    const char* directory;
    const char* name;
    const char* path;
    const char* folder;  // directoryOfPath
    bool absolute;
  };
  const Case cases[] = {
      {"C:\\BBBS\\LOGS\\", "NODE2.LOG", "C:\\BBBS\\LOGS\\NODE2.LOG", "C:\\BBBS\\LOGS", true},
      {"C:\\", "NODE2.LOG", "C:\\NODE2.LOG", "C:\\", true},
      {"C:", "NODE2.LOG", "C:NODE2.LOG", "C:", false},
      {"LOGS\\", "NODE2.LOG", "LOGS\\NODE2.LOG", "LOGS", false},
      {"..\\SCREENS/", "DAILY2.ANS", "..\\SCREENS/DAILY2.ANS", "..\\SCREENS", false},
      {"\\\\SERVER\\BBS\\", "NODE2.LOG", "\\\\SERVER\\BBS\\NODE2.LOG", "\\\\SERVER\\BBS", true},
      {"", "NODE2.LOG", "NODE2.LOG", ".", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char path[pathBufferSize];
    ASSERT_TRUE(nativePath(c.directory, c.name, path));
    EXPECT_STREQ(path, c.path);
    char folder[pathBufferSize];
    directoryOfPath(path, folder);
    EXPECT_STREQ(folder, c.folder);
    EXPECT_EQ(isAbsolutePath(path), c.absolute);
  }
}

TEST(WindowsReplacement, KeepsTheOldFilesAttributesAndLeavesNothingBehind) {
  ScratchDir dir;
  writeFile("DAILY2.ANS", "an older and longer screen\r\n");
  ASSERT_NE(SetFileAttributesW(L"DAILY2.ANS", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), 0);
  ASSERT_EQ(replaceWith("DAILY2.ANS", "new\r\n"), ReplaceStatus::ok);
  EXPECT_EQ(readFile("DAILY2.ANS"), "new\r\n");
  EXPECT_NE(attributesOf("DAILY2.ANS") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(listDirectory("."), "DAILY2.ANS");
}

TEST(WindowsReplacement, AReadOnlyFileIsRefusedAndKept) {
  ScratchDir dir;
  writeFile("TOPDAY02.KEL", "kept");
  ASSERT_NE(SetFileAttributesW(L"TOPDAY02.KEL", FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_EQ(replaceWith("TOPDAY02.KEL", "x"), ReplaceStatus::cannotCreate);
  EXPECT_EQ(readFile("TOPDAY02.KEL"), "kept");
  EXPECT_EQ(listDirectory("."), "TOPDAY02.KEL");
  SetFileAttributesW(L"TOPDAY02.KEL", FILE_ATTRIBUTE_NORMAL);
}

// The BBS showing the screen to a caller holds it open without letting it
// be replaced; the replacement waits for it a moment.
TEST(WindowsReplacement, WaitsForAReaderThatHoldsTheOldFile) {
  ScratchDir dir;
  writeFile("DAILY2.ANS", "old");
  HANDLE reader = CreateFileW(L"DAILY2.ANS", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread letGo([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CloseHandle(reader);
  });
  ReplaceStatus status = replaceWith("DAILY2.ANS", "new");
  letGo.join();
  EXPECT_EQ(status, ReplaceStatus::ok);
  EXPECT_EQ(readFile("DAILY2.ANS"), "new");
  EXPECT_EQ(listDirectory("."), "DAILY2.ANS");
}

TEST(WindowsLock, ASecondRunWaitsAndGivesUpWhileTheFirstHoldsIt) {
  ScratchDir dir;
  FileLock first{-1, {nullptr, 0}};
  ASSERT_EQ(takeLock(first, "TOPDAY02.KEL.lock", 0), LockStatus::locked);
  FileLock second{-1, {nullptr, 0}};
  EXPECT_EQ(takeLock(second, "TOPDAY02.KEL.lock", 100), LockStatus::busy);
  releaseLock(first);
  EXPECT_EQ(takeLock(second, "TOPDAY02.KEL.lock", 0), LockStatus::locked);
  releaseLock(second);
  EXPECT_EQ(listDirectory("."), "TOPDAY02.KEL.lock");
}

TEST(WindowsInput, ADeviceIsNotReadAsAFile) {
  FileInfo info;
  FileError error{nullptr, 0};
  EXPECT_LT(openInput("NUL", Links::follow, info, error), 0);
  EXPECT_EQ(info.kind, FileKind::device);
  EXPECT_STREQ(error.reason, "it is a device, not a regular file");
}

// Whether this runs under wine, whose ntdll says so.
bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A symbolic link takes a privilege on Windows (or developer mode); where
// the test may not make one, there is nothing to refuse.
TEST(WindowsLinks, TheHistoryIsNeverReadThroughALink) {
  if (underWine())
    GTEST_SKIP() << "wine makes a Unix link of its own for a symbolic link, which neither opens "
                    "as the file it names nor shows as a reparse point";
  ScratchDir dir;
  writeFile("ELSEWHERE.KEL", std::string(76, '\0'));
  if (CreateSymbolicLinkW(L"TOPDAY02.KEL", L"ELSEWHERE.KEL", 0) == 0)
    GTEST_SKIP() << "this user may not make symbolic links here (error " << GetLastError() << ")";
  FileInfo info;
  FileError error{nullptr, 0};
  EXPECT_LT(openInput("TOPDAY02.KEL", Links::refuse, info, error), 0);
  EXPECT_STREQ(error.reason, linkRefusedReason);
  int fd = openInput("TOPDAY02.KEL", Links::follow, info, error);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(info.size, 76u);
  if (fd >= 0)
    fsClose(fd);
  // A screen's link that this user made is followed: the file it names
  // gets the new bytes, and the link stays.
  EXPECT_EQ(replaceWith("TOPDAY02.KEL", "x"), ReplaceStatus::ok);
  EXPECT_EQ(readFile("ELSEWHERE.KEL"), "x");
  EXPECT_NE(attributesOf("TOPDAY02.KEL") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

}  // namespace
