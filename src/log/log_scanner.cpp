#include "log/log_scanner.h"

#include "log/session_events.h"
#include "platform/dos_text_reader.h"

namespace {

constexpr std::size_t scanBufferSize = 256 * 1024;
char scanBuffer[scanBufferSize];
ScanState scanState;
bool vectorSearch = true;

void readInto(DosTextReader& reader, LineWindow& window, char (&slot)[dosLineSize], bool& metEnd) {
  DosRead read = dosReadLine(reader, slot);
  window.lengths[window.head] = read.textLength;
  metEnd = read.metEnd;
}

}  // namespace

void useVectorSearch(bool enabled) { vectorSearch = enabled; }

ScanStatus scanLog(int fd, const char* dateText, DayStatistics& stats) {
  DosTextReader reader;
  dosReaderInit(reader, fd, scanBuffer, scanBufferSize);
  ScanState& state = scanState;
  initScanState(state, dateText, stats);
  LineWindow& window = state.window;
  bool metEnd = false;
  readInto(reader, window, window.slots[window.head], metEnd);
  while (!metEnd) {
    examineLine(state);
    readInto(reader, window, advanceWindow(window), metEnd);
  }
  return reader.failed ? ScanStatus::readError : ScanStatus::ok;
}
