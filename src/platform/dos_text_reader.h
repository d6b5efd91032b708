// Reading a file as DOS text: carriage returns are dropped wherever they
// stand, and one read takes one line with its line end but never more than
// 254 characters; the rest of a longer line comes in the following reads.
// A byte 26 (Ctrl-Z) ends the text only where nothing but further bytes 26
// follow it to the end of the file, the padding that DOS tools leave there;
// anywhere else it is a character of its line, as a caller's name or
// message may hold one.
#pragma once

#include <cstddef>

#include "platform/mapped_windows.h"

constexpr std::size_t dosReadLimit = 254;
constexpr std::size_t dosLineSize = dosReadLimit + 1;  // with the NUL

struct DosRead {
  std::size_t length;      // characters taken, line end included
  std::size_t textLength;  // up to the first byte 0, or `length`
  bool metEnd;             // looked for another character and found the end of the file
};

// The bytes read from the file and not yet taken, as they stand in the
// file: what a scan may look at ahead of the reads.  A byte 26 in them is
// a character like any other, unless the reads meet it as the end.
struct DosView {
  const char* data;
  std::size_t size;
  unsigned long long offset;  // file offset of data[0]
};

// Reads through the caller's buffer, which holds the file's bytes from the
// last that may still be wanted up to the last read from the file.  The file
// must be a regular one: whether a run of bytes 26 reaches the end of the
// file is told by reading ahead of the buffer at an offset, which leaves the
// sequential reads as they are.
//
// A regular file is read only up to the size it has when the reader is
// made: a log that the BBS writes on while it is read is taken as it stood
// then, and a file that never stops growing cannot keep the reading going
// for ever.  A failed look at that size is a failed read.
//
// With mapWindows, the bytes are not copied into the buffer but looked at
// where the system keeps the file, through a mapped window of it that moves
// on as the reads do; at most one window is mapped at a time.  A file cut
// short while a window is mapped does not end the process: the rest of
// that window reads as bytes 0, the reads end with it as at the end of the
// file, and the check of the file after its reading tells the cut (see
// input_change.h and mapped_windows.h).
class DosTextReader {
 public:
  // No allocation here: `buffer` is the caller's, and must outlive the reader.
  // Reads from the file's current position, which must be its start.
  DosTextReader(int fd, char* buffer, std::size_t capacity);
  // Reads only the bytes from file offset `begin` up to `end` (a line
  // start, or the end of the file), each read at its offset, so that
  // several readers may share `fd`; the view's offsets are the file's.
  // A byte 26 is still told by what follows it to the end of the file.
  DosTextReader(int fd, char* buffer, std::size_t capacity, unsigned long long begin,
                unsigned long long end);

  ~DosTextReader();
  DosTextReader(const DosTextReader&) = delete;
  DosTextReader& operator=(const DosTextReader&) = delete;

  // Reads through mapped windows of `windowSize` bytes (see
  // readWindowSize; at least the capacity and a page) instead of the
  // buffer, where the system maps files and the size is not 0; before the
  // first read.  The views are never larger than the buffer's would be, and
  // their bytes are followed by at least mappedSlack readable bytes, as in
  // a buffer with that much room after its capacity.  The buffer itself is
  // used only for a file that cannot be mapped at all.
  void mapWindows(std::size_t windowSize);

  // Takes one read into `line`, NUL-terminated.  A read that meets the end
  // of the file may still hold characters (a last line without a line end).
  DosRead readLine(char (&line)[dosLineSize]);

  // The bytes not yet taken.  Valid until the next call of any other member.
  DosView view() const;

  // Takes the first `count` bytes of the view as they stand, without
  // reading them: the next read starts after them.  A scan that passes
  // over lines this way must stop at a line start, or at a place where a
  // read it skipped would have ended, for the reads to go on as before.
  void skip(std::size_t count);

  // Skips the first `keep` bytes of the view, moves the rest to the front
  // of the buffer and reads more from the file behind them.  Returns false
  // when no byte could be added (the end of the file, a read error or a
  // full buffer).  The view then starts with what was at `keep`.  A large
  // buffer (64 KiB or more) should begin on a 64-byte boundary: the reads
  // into it are placed for the system's copy.
  bool refill(std::size_t keep);

  // A read from the file failed: it did not reach its end.
  bool failed() const { return failed_; }

 private:
  void stopAtPresentSize();
  bool readMore();
  bool mapMore();
  void unmap();
  bool fill();
  bool endsText(std::size_t index);
  bool onlyEndBytesAfter(unsigned long long offset);

  int fd_;
  char* buffer_;
  std::size_t capacity_;
  std::size_t begin_;         // next byte not yet taken
  std::size_t end_;           // end of the bytes read into the buffer
  unsigned long long base_;   // file offset of buffer_[0]
  bool sourceDone_;           // the file gave 0 bytes, or a read failed
  bool atOffsets_;            // reads at base_ + end_, not from the position
  bool metLimit_;             // the reads stopped at limit_, which may lie before the end
  unsigned long long limit_;  // file offset where the reads stop
  bool failed_;               // a read failed: the file did not reach its end
  bool endByteSeen_;          // the byte 26 that ends the text was met
  // Bytes 26 before this file offset are characters: a byte other than 26
  // follows them.
  unsigned long long ordinaryUntil_;
  std::size_t window_;       // the size of a mapped window; 0 while reads copy
  std::size_t windowStart_;  // a window starts at a multiple of this
  std::size_t mapped_;       // bytes of the file in the mapping at buffer_, or 0
  WatchedWindow watch_;      // the mapping, while there is one
};

// The readable bytes after a mapped view, as a buffer keeps after its
// capacity for scans that look a little beyond a read's end.
constexpr std::size_t mappedSlack = 64;
