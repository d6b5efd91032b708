// Opening the store: by the rules of every output (a regular file or
// nothing yet, no link that a stranger made on the way, never a link at
// the name itself, nor at its -wal and -shm files), then checked to be a
// KELBRO store of a version this build reads before anything is written
// to it.  A file that is something else is refused and left as it is.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/store_db.h"

struct Store {
  std::string path;  // links followed
  FileIdentity identity;
  StoreHandle db;
  int version;  // as found: 0 for a new store
  // The store may not be written by this run's user (a sysop's look at
  // the service's store): the run works on a copy in memory, fed from the
  // logs as the file would be, and writes nothing.
  bool readOnly = false;
};

// How long a run waits for another that holds the store.
constexpr int storeWaitSeconds = 30;

// Opens or makes the store at `path`, and begins the run's one transaction
// (see beginStoreRun).  False, with `reason` for the diagnostic about the
// path, when it may not be used.
bool openStore(const std::string& path, int waitSeconds, Store& store, std::string& reason);

// Gives back the room for pages that writing took: reading the days once,
// in order, needs a few pages at a time.
void releaseStoreCache(Store& store);

// The run's changes, all at once; false with `reason` when they could not
// be made (the store is then as it was before the run).
bool commitStore(Store& store, std::string& reason);
