#include "store/store_open.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/atomic_file.h"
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
// tables of its own without one.
bool checkKind(Store& store, std::string& reason) {
  sqlite3* db = store.db.get();
  std::int64_t id = storeInteger(db, "PRAGMA application_id");
  std::int64_t tables = storeInteger(db, "SELECT count(*) FROM sqlite_schema");
  store.version = static_cast<int>(storeInteger(db, "PRAGMA user_version"));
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

bool openDatabase(Store& store, int waitSeconds, std::string& reason) {
  configureSqlite();
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(store.path.c_str(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                   SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                               storeVfsName());
  store.db.reset(db);
  if (result != SQLITE_OK) {
    reason = std::string("cannot be opened: ") +
             (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result));
    return false;
  }
  sqlite3_busy_timeout(db, waitSeconds * 1000);
  return true;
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

}  // namespace

bool openStore(const std::string& path, int waitSeconds, Store& store, std::string& reason) {
  ReplaceTarget target;
  FileError error{};
  if (findReplaceTarget(path.c_str(), TargetLinks::followTrusted, target, error) !=
      ReplaceStatus::ok) {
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
    // Readers never wait for the nightly run, nor it for them.  In WAL
    // mode a commit synced at checkpoints only is still whole after a
    // crash.  A first import writes a million rows in one transaction:
    // room for them in memory spares spilling pages half-way.
    storeExec(store.db.get(),
              "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -65536");
    beginRun(store, waitSeconds);
    // Another run may have made or upgraded the store since the look above.
    if (!checkKind(store, reason))
      return false;
    if (store.version < storeVersion)
      upgradeStoreTables(store.db.get(), store.version);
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
    storeExec(store.db.get(), "COMMIT");
  } catch (const StoreFailure& failure) {
    reason = std::string("cannot be written: ") + failure.what();
    return false;
  }
  return true;
}
