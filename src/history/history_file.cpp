#include "history/history_file.h"

#include <cerrno>

#include "platform/input_file.h"

namespace {

// Reads until the record is full or the file ends: a read may return fewer
// bytes than asked for without being at the end.
HistoryRead readRecord(const char* path, unsigned char (&bytes)[topDaysFileSize],
                       FileError& error) {
  FileInfo info;
  // Never through a link: whoever may write the history's directory could
  // otherwise have a root run read any file and print its bytes on the
  // top-days screen, or replace it.
  int fd = openInput(path, Links::refuse, info, error);
  if (fd < 0) {
    if (error.number == ENOENT && error.reason == nullptr) {
      error = FileError{nullptr, 0};
      return HistoryRead::absent;
    }
    return HistoryRead::failed;
  }
  std::size_t got = 0;
  bool failed = false;
  while (got < topDaysFileSize) {
    long n = fsRead(fd, bytes + got, topDaysFileSize - got);
    if (n < 0) {
      error = fileErrorNow("read");
      failed = true;
    }
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  if (fsClose(fd) != 0 && !failed) {
    error = fileErrorNow("close");
    failed = true;
  }
  if (failed)
    return HistoryRead::failed;
  // Starting afresh over a file that is there would throw its history away.
  return got < topDaysFileSize ? HistoryRead::damaged : HistoryRead::read;
}

}  // namespace

HistoryRead readTopDays(const char* path, TopDaysFile& topDays, FileError& error) {
  unsigned char bytes[topDaysFileSize];
  topDays = TopDaysFile{};
  error = FileError{nullptr, 0};
  HistoryRead result = readRecord(path, bytes, error);
  if (result == HistoryRead::read)
    topDays = decodeTopDays(bytes);
  return result;
}

ReplaceStatus writeTopDays(const char* path, const TopDaysFile& topDays, FileError& error) {
  unsigned char bytes[topDaysFileSize];
  encodeTopDays(topDays, bytes);
  return replaceFile(path, bytes, sizeof bytes, error, TargetLinks::refuse);
}
