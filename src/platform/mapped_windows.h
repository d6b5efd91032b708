// Windows of a file mapped for reading, watched while this thread reads
// them.  A log may be cut short while it is read (a sysop's copy-and-
// truncate rotation during the nightly run), and touching a mapped page
// past the file's new end makes the system stop the process (SIGBUS).  A
// handler keeps that from ending the run: a fault inside a watched window
// turns the rest of that window into bytes 0, marks the window cut, and
// the read goes on, to be told as a log changed while it was read.  A
// fault anywhere else gets the action it had before.
#pragma once

#include <csignal>
#include <cstddef>

#include "platform/environment.h"
#include "platform/file_system.h"

struct WatchedWindow {
  const char* begin;  // the mapped bytes, slack included
  const char* end;
  // Set by the handler: a page of the window lay past the file's end.
  volatile std::sig_atomic_t cut;
  WatchedWindow* next;  // the thread's other watched windows
};

// Watches `window` for this thread from now on, its `cut` cleared; the
// handler is put in place with the first call of the process.
void watchWindow(WatchedWindow& window);
// Stops watching `window`, before its mapping goes.
void unwatchWindow(WatchedWindow& window);

// The size of the windows a reader maps, given the one it would choose:
// `chosen`, or what KELBRO_READ_WINDOW says for tests (a number of bytes,
// rounded up to the mapping unit; 0 reads through a copy instead), or 0
// where files are never mapped.  The variable is read once.
std::size_t readWindowSize(std::size_t chosen);

// Notes that a window of the file `identity` was found cut while it was
// read, for the check after the reading: the file may have grown back by
// then, and what the window gave was bytes 0 all the same.
void noteCutWhileMapped(const FileIdentity& identity);
// Whether a cut of the file was noted since the last call; forgets it.
bool forgetCutWhileMapped(const FileIdentity& identity);

// The variable's value when it names no size, for a warning.
IgnoredSetting ignoredReadWindowSetting();
