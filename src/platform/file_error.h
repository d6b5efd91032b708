// Why a file operation failed: what it was doing, and the system's reason.
// Recorded where the failure is found, before any clean-up could change
// errno, and handed up so that the driver can say which file and why.
#pragma once

struct FileError {
  // A verb phrase that a file's role completes, as in "create a temporary
  // file for" + " the daily screen"; null when nothing failed.
  const char* action;
  int number;  // errno, or 0 when the system gave none
  // Said in place of the system's text for `number` when the system has
  // no words for it, as in "it is a FIFO, not a regular file".
  const char* reason = nullptr;
  // For a step that failed without stopping the work: what was done
  // instead, as in "it is written in place, not replaced atomically".
  const char* outcome = nullptr;
};

// Records `action` with the errno of the call that just failed.
FileError fileErrorNow(const char* action);

// The words for an errno: the system's own, or this layer's for the
// numbers it gives a refused link.
const char* fileErrorText(int number);
