// Why a file operation failed: what it was doing, and the system's reason.
// Recorded where the failure is found, before any clean-up could change
// errno, and handed up so that the driver can say which file and why.
#pragma once

struct FileError {
  // A verb phrase that a file's role completes, as in "create a temporary
  // file for" + " the daily screen"; null when nothing failed.
  const char* action;
  int number;  // errno, or 0 when the system gave none
};

// Records `action` with the errno of the call that just failed.
FileError fileErrorNow(const char* action);
