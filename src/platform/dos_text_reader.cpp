#include "platform/dos_text_reader.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace {

constexpr char endByte = 26;

// A large buffer is read into where the system copies fastest: at a 64-byte
// boundary of the buffer, up to a page boundary of the file.
constexpr std::size_t copyAlignment = 64;
constexpr std::size_t pageSize = 4096;
constexpr std::size_t alignedCapacity = 16 * pageSize;

// The length of the run of bytes at `p` before the first line feed, carriage
// return or byte 26, each found by memchr: lines are short and memchr fast.
// Bytes 26 in the first `ordinary` bytes are characters and do not end it.
std::size_t ordinaryRun(const char* p, std::size_t n, std::size_t ordinary) {
  if (const void* at = std::memchr(p, '\n', n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  if (const void* at = std::memchr(p, '\r', n))
    n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  if (ordinary < n) {
    if (const void* at = std::memchr(p + ordinary, endByte, n - ordinary))
      n = static_cast<std::size_t>(static_cast<const char*>(at) - p);
  }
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
      atOffsets_(false),
      metLimit_(false),
      limit_(~0ull),
      failed_(false),
      endByteSeen_(false),
      ordinaryUntil_(0),
      window_(0),
      windowStart_(0),
      mapped_(0),
      watch_{} {
  stopAtPresentSize();
}

DosTextReader::DosTextReader(int fd, char* buffer, std::size_t capacity, unsigned long long begin,
                             unsigned long long end)
    : DosTextReader(fd, buffer, capacity) {
  base_ = begin;
  atOffsets_ = true;
  if (end < limit_)
    limit_ = end;
}

DosTextReader::~DosTextReader() { unmap(); }

void DosTextReader::mapWindows(std::size_t windowSize) {
  window_ = readWindowSize(windowSize);
  // No window where files are not mapped (the unit is then 0).
  if (window_ == 0)
    return;
  // A window holds a whole view of the buffer's size from any page on,
  // so that a refill fails only where one of the buffer would.
  std::size_t unit = fsMapUnit();
  std::size_t least = (capacity_ + unit - 1) / unit * unit + unit;
  if (window_ < least)
    window_ = least;
  // Where a window holds a whole view even after a piece's worth of bytes
  // before the view, it starts at a piece and spans whole pieces, so that
  // the system can map them with large pages (small pages cost far more to
  // map and to read through), and one view more: the view that meets its
  // end then begins in the piece after them, where the next window starts,
  // and no piece is mapped twice.
  std::size_t piece = fsMapPiece();
  windowStart_ = unit;
  if (piece > unit && window_ >= least + piece) {
    windowStart_ = piece;
    window_ = (window_ - least + piece - 1) / piece * piece + least;
  }
}

void DosTextReader::unmap() {
  if (mapped_ == 0)
    return;
  unwatchWindow(watch_);
  FileInfo info;
  if (watch_.cut && fsInspectOpen(fd_, info) == 0)
    noteCutWhileMapped(info.identity);
  fsUnmapRead(buffer_, mapped_, mappedSlack);
  mapped_ = 0;
}

// Moves the view's end on through the mapping, as far as a buffer of the
// caller's capacity would hold, so that a scan sees the same views as with
// reads into the buffer; once the mapping is used up, maps the next window:
// from the page (or the piece, see mapWindows) of the first byte not yet
// taken on, as far as the window reaches, so that the bytes kept stay in front of the new ones
// without a copy.  False when no byte could be added.  A file whose first window cannot be mapped
// because its file system maps none is read through the buffer instead.
bool DosTextReader::mapMore() {
  if (sourceDone_ || endByteSeen_)
    return false;
  std::size_t viewEnd = capacity_ > mapped_ - begin_ ? mapped_ : begin_ + capacity_;
  if (end_ < viewEnd) {
    end_ = viewEnd;
    return true;
  }
  if (end_ - begin_ >= capacity_)
    return false;
  if (watch_.cut) {
    // The file is shorter than the window: it ends for these reads here.
    sourceDone_ = true;
    return false;
  }
  unsigned long long want = base_ + begin_;
  unsigned long long have = base_ + end_;
  if (have >= limit_) {
    sourceDone_ = true;
    metLimit_ = true;
    return false;
  }
  unsigned long long from = want - want % windowStart_;
  unsigned long long to = limit_ - from < window_ ? limit_ : from + window_;
  if (to <= have)
    return false;
  std::size_t length = static_cast<std::size_t>(to - from);
  const char* data = fsMapRead(fd_, from, length, mappedSlack);
  if (data == nullptr) {
    if (mapped_ == 0 && (errno == ENODEV || errno == ENOSYS)) {
      window_ = 0;
      return readMore();
    }
    sourceDone_ = true;
    failed_ = true;
    return false;
  }
  unmap();
  // Only read through the mapping, never written.
  buffer_ = const_cast<char*>(data);
  mapped_ = length;
  base_ = from;
  begin_ = static_cast<std::size_t>(want - from);
  end_ = capacity_ > length - begin_ ? length : begin_ + capacity_;
  // The whole of the mapping is watched, to the last page's end.
  std::size_t unit = fsMapUnit();
  watch_.begin = data;
  watch_.end = data + (length + unit - 1) / unit * unit + (mappedSlack + unit - 1) / unit * unit;
  watchWindow(watch_);
  return true;
}

void DosTextReader::stopAtPresentSize() {
  FileInfo info;
  if (fsInspectOpen(fd_, info) != 0) {
    sourceDone_ = true;
    failed_ = true;
    return;
  }
  if (info.kind == FileKind::regular)
    limit_ = info.size;
}

// Reads more bytes behind `end_`.  False when none came.
bool DosTextReader::readMore() {
  if (sourceDone_ || endByteSeen_ || end_ == capacity_)
    return false;
  std::size_t room = capacity_ - end_;
  unsigned long long at = base_ + end_;
  if (capacity_ >= alignedCapacity && room > pageSize)
    room -= static_cast<std::size_t>((at + room) % pageSize);
  if (at >= limit_ || limit_ - at < room) {
    room = at >= limit_ ? 0 : static_cast<std::size_t>(limit_ - at);
    if (room == 0) {
      sourceDone_ = true;
      metLimit_ = true;
      return false;
    }
  }
  long n = atOffsets_ ? fsReadAt(fd_, buffer_ + end_, room, at) : fsRead(fd_, buffer_ + end_, room);
  if (n <= 0) {
    sourceDone_ = true;
    failed_ = n < 0;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

// Whether only bytes 26 follow in the file from `offset` on, read ahead of
// the buffer in small pieces; the first other byte, if any, ends the bytes
// 26 that are characters.  A failed read ends the text, as one of the
// sequential reads would.
bool DosTextReader::onlyEndBytesAfter(unsigned long long offset) {
  char ahead[512];
  for (;;) {
    long n = fsReadAt(fd_, ahead, sizeof ahead, offset);
    if (n <= 0) {
      failed_ = failed_ || n < 0;
      return true;
    }
    for (long k = 0; k < n; ++k) {
      if (ahead[k] != endByte) {
        ordinaryUntil_ = offset + static_cast<unsigned long long>(k);
        return false;
      }
    }
    offset += static_cast<unsigned long long>(n);
  }
}

// Whether the byte 26 at buffer_[index] ends the text: whether nothing but
// bytes 26 follow it to the end of the file.
bool DosTextReader::endsText(std::size_t index) {
  for (std::size_t k = index + 1; k < end_; ++k) {
    if (buffer_[k] != endByte) {
      ordinaryUntil_ = base_ + k;
      return false;
    }
  }
  if (sourceDone_ && !metLimit_)
    return true;
  return onlyEndBytesAfter(base_ + end_);
}

// Makes at least one byte available at `begin_`, dropping what was taken.
bool DosTextReader::fill() {
  if (begin_ < end_)
    return true;
  if (window_ != 0)
    return mapMore();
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
    unsigned long long at = base_ + begin_;
    std::size_t ordinary = ordinaryUntil_ > at ? static_cast<std::size_t>(ordinaryUntil_ - at) : 0;
    std::size_t i = ordinaryRun(from, span, ordinary);
    std::memcpy(line + n, from, i);
    n += i;
    begin_ += i;
    if (i == span)
      continue;
    char c = from[i];
    ++begin_;
    if (c == '\r')
      continue;
    if (c == endByte) {
      if (endsText(begin_ - 1)) {
        endByteSeen_ = true;
        begin_ = end_;
        result.metEnd = true;
        break;
      }
      line[n++] = c;
      continue;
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
  if (window_ != 0)
    return mapMore();
  std::size_t rest = end_ - begin_;
  // The bytes kept go where the next read after them begins on a boundary.
  std::size_t lead = (copyAlignment - rest % copyAlignment) % copyAlignment;
  if (capacity_ < alignedCapacity || lead + rest >= capacity_)
    lead = 0;
  std::memmove(buffer_ + lead, buffer_ + begin_, rest);
  base_ += begin_;
  base_ -= lead;
  begin_ = lead;
  end_ = lead + rest;
  return readMore();
}
