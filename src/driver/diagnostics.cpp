#include "driver/diagnostics.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "driver/command_line.h"
#include "platform/file_peek.h"

namespace {

constexpr std::size_t lineSize = 1024;

// A DOS drive path ("C:/BBS/LOGS/NODE.LOG" once its backslashes are
// slashes), which names nothing on this system.
bool isDrivePath(const char* path) {
  // The second character is read only after a letter, so an empty path is not read past its end.
  char drive = path[0];
  return ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) && path[1] == ':';
}

}  // namespace

// The first matching cause wins and the rest are not tried, so there is at most one hint. The
// number comes in by value, so the lookups below cannot disturb it by changing errno.
void hintFor(const char* path, int number, char* hint, std::size_t size) {
  FileError error{nullptr, number};
  hint[0] = '\0';
  if (error.number == ENOENT && !drivePathsAreNative && isDrivePath(path)) {
    std::snprintf(hint, size, " (a DOS drive path: write the directory as this system names it)");
    return;
  }
  char other[pathBufferSize];
  if (error.number == ENOENT && findOtherCase(path, other)) {
    std::snprintf(hint, size, " (there is %s: names are case-sensitive here)", other);
    return;
  }
  char here[pathBufferSize];
  if (error.number == EACCES && !isAbsolutePath(path) && !currentDirectory(here)) {
    std::snprintf(hint, size, " (the current directory cannot be reached)");
    return;
  }
  // `here` is filled by the check above, which ran for the same EACCES and relative path and
  // returned if it failed, so the two must keep this order. Only a bare name gets this hint:
  // NODE.LOG refused in /bbs gives " (in /bbs)", LOGS/NODE.LOG gives none.
  if (error.number == EACCES && !isAbsolutePath(path) && lastSeparator(path) == nullptr) {
    std::snprintf(hint, size, " (in %s)", here);
    return;
  }
}

namespace {

// One diagnostic line, put together from its parts and written in one go,
// so that it never interleaves with another program's.  Parts that do not
// fit are cut; the line end always fits.
struct Line {
  char text[2 * lineSize];
  std::size_t length = 0;

  Line& operator<<(const char* part) {
    // Two bytes stay reserved for the line end and the terminator. `length` therefore stops at
    // 2046, where the room is 0 and the subtraction cannot wrap.
    std::size_t room = sizeof text - 2 - length;
    std::size_t n = std::strlen(part);
    if (n > room)
      n = room;
    std::memcpy(text + length, part, n);
    length += n;
    return *this;
  }

  void writeTo(Console& console) {
    text[length] = '\n';
    text[length + 1] = '\0';
    consoleWriteError(console, text);
  }
};

}  // namespace

const char* roleName(FileRole role) {
  switch (role) {
    case FileRole::configuration:
      return "the configuration";
    case FileRole::log:
      return "the log";
    case FileRole::dailyScreen:
      return "the daily screen";
    case FileRole::topDaysScreen:
      return "the top-days screen";
    case FileRole::history:
      return "the history";
    case FileRole::reportConfiguration:
      return "the report's configuration";
    case FileRole::excludeFile:
      return "the exclude file";
    case FileRole::bulletin:
      return "the bulletin";
    case FileRole::webPage:
      return "the web page";
    case FileRole::metrics:
      return "the metrics file";
  }
  return "the file";
}

namespace {

const char* reasonOf(const FileError& error) {
  if (error.reason != nullptr)
    return error.reason;
  return error.number != 0 ? fileErrorText(error.number) : "failed";
}

}  // namespace

namespace {

// A configuration argument that looks like an option is taken for a file
// name, as it always was; when no such file is there, the sysop most likely
// meant an option, so the line names those there are.
bool optionHint(const Console& console, const char* path, FileRole role, int number, char* hint,
                std::size_t size) {
  if (role != FileRole::configuration || number != ENOENT || path[0] != '-')
    return false;
  char options[lineSize / 4];
  optionList(console.programName, options, sizeof options);
  if (options[0] == '\0')
    return false;
  std::snprintf(hint, size, " (no such option: the options are %s; a file of this name is ./%s)",
                options, path);
  return true;
}

}  // namespace

void reportFileError(Console& console, const char* path, FileRole role, FileError error) {
  const char* action = error.action != nullptr ? error.action : "use";
  char hint[lineSize / 2];
  hint[0] = '\0';
  if (error.reason == nullptr && !optionHint(console, path, role, error.number, hint, sizeof hint))
    hintFor(path, error.number, hint, sizeof hint);
  Line line;
  line << console.programName << ": " << (path[0] != '\0' ? path : "(no name)") << ": cannot "
       << action << " " << roleName(role) << ": " << reasonOf(error) << hint;
  line.writeTo(console);
}

void reportFileNote(Console& console, const char* path, FileRole role, FileError note) {
  if (note.action == nullptr)
    return;
  warnAbout(console, path, "cannot %s %s: %s; %s", note.action, roleName(role), reasonOf(note),
            note.outcome != nullptr ? note.outcome : "the run goes on");
}

void warnAbout(Console& console, const char* path, const char* format, ...) {
  char message[lineSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  Line line;
  line << console.programName << ": " << path << ": warning: " << message;
  line.writeTo(console);
}
