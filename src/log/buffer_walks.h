// How a scan of every day goes through the log, buffer by buffer.  A walk
// over the bytes the buffer holds stops at a line start, for one of two
// reasons: a line there needs exact reads, which are taken up to the first
// line end past the place the walk names, and then the walk goes on; or
// the buffer's whole lines are used up, and the buffer is refilled.  At the
// end of the file, or after a read error, the last bytes are taken one by
// one.  The backfill's scan and the figure scan both go so, each with its
// own walk and reads, given by `Scan`:
//
//   WalkEnd walk(const char* data, std::size_t size);
//   bool readExactly(unsigned long long past);  // false: the file ended
//   void beforeRefill();                        // the buffer is about to move
//   void afterRefill();                         // more of the file is in it
#pragma once

#include "log/line_starts.h"
#include "platform/dos_text_reader.h"

// False when a read failed (the reader keeps the error).
template <class Scan>
bool walkBuffers(DosTextReader& reader, Scan& scan) {
  for (;;) {
    DosView view = reader.view();
    WalkEnd stop = scan.walk(view.data, view.size);
    reader.skip(stop.lineStart);
    if (stop.trouble) {
      if (!scan.readExactly(view.offset + stop.troubleAt))
        break;
      continue;
    }
    scan.beforeRefill();
    if (!reader.refill(0)) {
      scan.readExactly(~0ull);
      break;
    }
    scan.afterRefill();
  }
  return !reader.failed();
}
