#include "platform/dos_text_reader.h"

#include <cstring>

#include "platform/file_system.h"

namespace {

// The length of the run of bytes at `p` before the first line feed, carriage
// return or byte 26, each found by memchr: lines are short and memchr fast.
std::size_t ordinaryRun(const char* p, std::size_t n) {
  if (const void* at = std::memchr(p, '\n', n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  if (const void* at = std::memchr(p, '\r', n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  if (const void* at = std::memchr(p, 26, n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  return n;
}

}  // namespace

DosTextReader::DosTextReader(int fd, char* buffer, std::size_t capacity)
    : fd_(fd),
      buffer_(buffer),
      capacity_(capacity),
      begin_(0),
      end_(0),
      base_(0),
      sourceDone_(false),
      failed_(false),
      endByteSeen_(false) {}

// Reads more bytes behind `end_`.  False when none came.
bool DosTextReader::readMore() {
  if (sourceDone_ || endByteSeen_ || end_ == capacity_)
    return false;
  long n = fsRead(fd_, buffer_ + end_, capacity_ - end_);
  if (n <= 0) {
    sourceDone_ = true;
    failed_ = n < 0;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

// Makes at least one byte available at `begin_`, dropping what was taken.
bool DosTextReader::fill() {
  if (begin_ < end_)
    return true;
  base_ += end_;
  begin_ = end_ = 0;
  return readMore();
}

DosRead DosTextReader::readLine(char (&line)[dosLineSize]) {
  DosRead result{};
  std::size_t n = 0;
  while (n < dosReadLimit) {
    if (!fill()) {
      result.metEnd = true;
      break;
    }
    // Take the run of ordinary bytes in one go.
    const char* from = buffer_ + begin_;
    std::size_t avail = end_ - begin_;
    std::size_t want = dosReadLimit - n;
    std::size_t span = avail < want ? avail : want;
    std::size_t i = ordinaryRun(from, span);
    std::memcpy(line + n, from, i);
    n += i;
    begin_ += i;
    if (i == span)
      continue;
    char c = from[i];
    ++begin_;
    if (c == '\r')
      continue;
    if (c == 26) {
      endByteSeen_ = true;
      begin_ = end_;
      result.metEnd = true;
      break;
    }
    line[n++] = '\n';
    break;
  }
  line[n] = '\0';
  result.length = n;
  result.textLength = strnlen(line, n);
  return result;
}

DosView DosTextReader::view() const {
  return DosView{buffer_ + begin_, end_ - begin_, base_ + begin_};
}

void DosTextReader::skip(std::size_t count) { begin_ += count; }

bool DosTextReader::refill(std::size_t keep) {
  begin_ += keep;
  std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
  base_ += begin_;
  end_ -= begin_;
  begin_ = 0;
  return readMore();
}
