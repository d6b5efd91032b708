#include "store/store_open.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"
#include "store/store_node_days.h"
#include "store/store_schema.h"
#include "store/store_vfs.h"

namespace {

std::string reasonOf(const FileError& error) {
  return error.reason != nullptr ? error.reason : fileErrorText(error.number);
}

// The files SQLite keeps beside the database: each a regular file or
// nothing, and never a link, which could lead its writes anywhere.
bool checkCompanions(const std::string& path, std::string& reason) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    FileInfo info;
    std::string companion = path + suffix;
    if (fsInspectName(companion.c_str(), info) != 0) {
      reason = std::string("cannot look at its ") + suffix + " file: " + std::strerror(errno);
      return false;
    }
    if (info.exists && info.kind != FileKind::regular) {
      reason = std::string("its ") + suffix + " file is no regular file";
      return false;
    }
  }
  return true;
}

// A store is a SQLite database: anything else is refused before SQLite
// reads it.
constexpr char sqliteHeader[] = "SQLite format 3";

bool looksLikeDatabase(const std::string& path, const FileInfo& info, std::string& reason) {
  if (!info.exists || info.size == 0)
    return true;
  int fd = fsOpenRead(path.c_str(), Links::refuse);
  if (fd < 0) {
    reason = std::string("cannot be read: ") + fileErrorText(errno);
    return false;
  }
  char head[sizeof sqliteHeader] = {};
  long got = fsReadAt(fd, head, sizeof head, 0);
  fsClose(fd);
  if (got != static_cast<long>(sizeof head) || std::memcmp(head, sqliteHeader, sizeof head) != 0) {
    reason = "is not a KELBRO store (no SQLite database)";
    return false;
  }
  return true;
}

// The store's kind and version, as the file says them.  A database of any
// other program is refused: its application_id is not ours, or it has
// tables of its own without one.  All three are read in one statement, so
// in one read transaction: read apart, a first run that makes the store
// meanwhile could show its tables without its application_id.
bool checkKind(Store& store, std::string& reason) {
  StoreStatement kind(store.db.get(),
                      "SELECT (SELECT application_id FROM pragma_application_id), "
                      "(SELECT count(*) FROM sqlite_schema), "
                      "(SELECT user_version FROM pragma_user_version)");
  if (!kind.step())
    throw StoreFailure("cannot read what kind of file it is");
  std::int64_t id = kind.integer(0);
  std::int64_t tables = kind.integer(1);
  store.version = static_cast<int>(kind.integer(2));
  kind.step();
  if (id != storeApplicationId && (id != 0 || tables != 0)) {
    reason = "is not a KELBRO store (a database of another program)";
    return false;
  }
  if (store.version > storeVersion) {
    reason = "is a store of version " + std::to_string(store.version) +
             ", newer than this kelbro-report reads (" + std::to_string(storeVersion) + ")";
    return false;
  }
  return true;
}

// The file SQLite opened is the one that was checked: nothing took its
// place in between.
bool sameFileAsChecked(Store& store, const FileInfo& before, std::string& reason) {
  FileInfo now;
  if (fsInspectName(store.path.c_str(), now) != 0 || !now.exists || now.kind != FileKind::regular ||
      (before.exists && !sameFile(now.identity, before.identity))) {
    reason = "another file took its place while it was opened";
    return false;
  }
  store.identity = now.identity;
  return true;
}

// One connection in one thread: SQLite's locks between threads, and its
// count of the memory it holds, only cost time here.  Set before SQLite
// starts; a second call finds it started and changes nothing.
void configureSqlite() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

// The store as a URI that SQLite reads as a file no one changes: a user
// who may not write the store's folder cannot make the -shm file that WAL
// mode reads through.  Taken only while no run is writing it (no -wal
// file with anything in it: a run that ended put everything in the file
// itself).
std::string unchangingUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

// An empty -wal file tells of no run: a sysop's read-only look with
// sqlite3 leaves one behind, which stays until the next run that writes.
bool beingWritten(const std::string& path) {
  FileInfo info;
  return fsInspectName((path + "-wal").c_str(), info) != 0 || (info.exists && info.size > 0);
}

bool openDatabase(Store& store, int waitSeconds, std::string& reason) {
  configureSqlite();
  if (store.readOnly && beingWritten(store.path)) {
    reason = "a run is writing it, which this user may not; try again when it is done";
    return false;
  }
  sqlite3* db = nullptr;
  int access = store.readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = store.readOnly ? unchangingUri(store.path) : store.path;
  int result = sqlite3_open_v2(
      name.c_str(), &db,
      access | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX, storeVfsName());
  store.db.reset(db);
  if (result != SQLITE_OK) {
    reason = std::string("cannot be opened: ") +
             (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result));
    return false;
  }
  sqlite3_busy_timeout(db, waitSeconds * 1000);
  return true;
}

// Turns a store to WAL mode, which stays with the file.  Two first runs at
// once may both turn a new store: SQLite then tells one of them it is busy
// at once, without waiting, since a wait there could deadlock; it tries
// again while the other one's turn lasts, up to `waitSeconds`.
void enterWalMode(sqlite3* db, int waitSeconds) {
  constexpr int pauseMilliseconds = 10;
  for (int waited = 0;; waited += pauseMilliseconds) {
    int result = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if ((result & 0xff) != SQLITE_BUSY || waited >= waitSeconds * 1000) {
      checkStore(db, result);
      return;
    }
    sqlite3_sleep(pauseMilliseconds);
  }
}

// The run's one transaction, taken for writing at once, so that two runs
// at once take turns instead of failing half-way; a run that waited
// longer than `waitSeconds` gives up with that said.
void beginRun(Store& store, int waitSeconds) {
  int result = sqlite3_exec(store.db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if ((result & 0xff) == SQLITE_BUSY)
    throw StoreFailure("another run has held it for " + std::to_string(waitSeconds) +
                       " seconds; try again when it is done");
  checkStore(store.db.get(), result);
}

// Takes the store that this run may only read into memory, and works on
// that from here on.
void copyIntoMemory(Store& store) {
  sqlite3* memory = nullptr;
  int opened =
      sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  StoreHandle copy(memory);
  checkStore(memory, opened);
  sqlite3_backup* backup = sqlite3_backup_init(memory, "main", store.db.get(), "main");
  if (backup == nullptr)
    checkStore(memory, sqlite3_errcode(memory));
  sqlite3_backup_step(backup, -1);
  checkStore(memory, sqlite3_backup_finish(backup));
  store.db = std::move(copy);
}

// A regular file that this process may read but not write.
bool onlyReadable(ReplaceStatus status, const ReplaceTarget& target, const FileError& error) {
  return status == ReplaceStatus::cannotCreate && error.number == EACCES && target.info.exists &&
         target.info.kind == FileKind::regular && !target.info.writable;
}

}  // namespace

bool openStore(const std::string& path, int waitSeconds, Store& store, std::string& reason) {
  ReplaceTarget target;
  FileError error{};
  ReplaceStatus status = findReplaceTarget(path.c_str(), TargetLinks::followTrusted, target, error);
  store.readOnly = onlyReadable(status, target, error);
  if (status != ReplaceStatus::ok && !store.readOnly) {
    reason = "cannot be opened: " + reasonOf(error);
    return false;
  }
  store.path = target.path;
  if (!checkCompanions(store.path, reason) || !looksLikeDatabase(store.path, target.info, reason) ||
      !openDatabase(store, waitSeconds, reason))
    return false;
  try {
    if (!sameFileAsChecked(store, target.info, reason) || !checkKind(store, reason))
      return false;
    if (store.readOnly) {
      copyIntoMemory(store);
      // A run that began meanwhile may have been putting its pages in.
      if (beingWritten(store.path) || !sameFileAsChecked(store, target.info, reason)) {
        reason = "a run wrote it while it was read; try again when it is done";
        return false;
      }
    }
    // Readers never wait for the nightly run, nor it for them.  In WAL
    // mode a commit synced at checkpoints only is still whole after a
    // crash.  A first import writes a million rows in one transaction:
    // room for them in memory spares spilling pages half-way.  A new
    // store takes pages of 64 KiB, set before WAL mode writes its first
    // page: the commit and the checkpoint copy the tables page by page,
    // and a page of 4 KiB made a third of the import's time system calls.
    if (!store.readOnly) {
      storeExec(store.db.get(), "PRAGMA page_size = 65536");
      enterWalMode(store.db.get(), waitSeconds);
      storeExec(store.db.get(), "PRAGMA synchronous = NORMAL");
    }
    storeExec(store.db.get(), "PRAGMA cache_size = -65536");
    beginRun(store, waitSeconds);
    // Another run may have made or upgraded the store since the look above.
    if (!checkKind(store, reason))
      return false;
    if (store.version < storeVersion)
      upgradeStoreTables(store.db.get(), store.version);
    watchNodeDays(store.db.get());
  } catch (const StoreFailure& failure) {
    reason = failure.what();
    return false;
  }
  return true;
}

void releaseStoreCache(Store& store) {
  sqlite3_exec(store.db.get(), "PRAGMA cache_size = -2000", nullptr, nullptr, nullptr);
  sqlite3_db_release_memory(store.db.get());
}

bool commitStore(Store& store, std::string& reason) {
  try {
    refreshNodeDays(store.db.get());
    storeExec(store.db.get(), "COMMIT");
  } catch (const StoreFailure& failure) {
    reason = std::string("cannot be written: ") + failure.what();
    return false;
  }
  return true;
}
