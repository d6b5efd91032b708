/*
 * Wraps the SQLite calls so that a failed result becomes a StoreFailure. A statement is prepared
 * on construction, bound, stepped and read, and finalized on destruction; parameters count from 1,
 * columns from 0.
 */
#include "store/store_db.h"

#include <sqlite3.h>

void StoreCloser::operator()(sqlite3* db) const {
  // What is still open is rolled back: a run that failed leaves the store
  // as it found it.
  sqlite3_close_v2(db);
}

void checkStore(sqlite3* db, int result) {
  if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
    return;
  // SQLite keeps the message of the latest call on the connection, so a result must be checked
  // before another call is made on it.
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  throw StoreFailure(message);
}

void storeExec(sqlite3* db, const char* sql) {
  checkStore(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

StoreStatement::StoreStatement(sqlite3* db, std::string_view sql) : db_(db), statement_(nullptr) {
  // If this throws, the destructor does not run, but SQLite leaves a null statement on failure, so
  // nothing leaks.
  checkStore(
      db, sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
}

StoreStatement::~StoreStatement() { sqlite3_finalize(statement_); }

StoreStatement& StoreStatement::bind(int index, std::int64_t value) {
  checkStore(db_, sqlite3_bind_int64(statement_, index, value));
  return *this;
}

StoreStatement& StoreStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT has SQLite copy the text, so a temporary may be bound and be gone before the
  // step.
  checkStore(db_, sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT));
  return *this;
}

StoreStatement& StoreStatement::bindBlob(int index, std::string_view bytes) {
  checkStore(db_, sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT));
  return *this;
}

StoreStatement& StoreStatement::bindNull(int index) {
  checkStore(db_, sqlite3_bind_null(statement_, index));
  return *this;
}

bool StoreStatement::step() {
  int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW)
    return true;
  // The reset comes before the check so that a failed statement can be bound again too. It reports
  // the step's error once more, so checkStore still finds the message.
  sqlite3_reset(statement_);
  checkStore(db_, result);
  return false;
}

// Rows are discarded, so a select read for its one row can also be finished and reset with this.
void StoreStatement::run() {
  while (step()) {
  }
}

std::int64_t StoreStatement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string StoreStatement::text(int column) const {
  const unsigned char* bytes = sqlite3_column_text(statement_, column);
  // The size is asked for after the text, since fetching the text may convert the value and change
  // its length.
  int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), size);
}

std::string_view StoreStatement::textView(int column) const {
  const unsigned char* bytes = sqlite3_column_text(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr ? std::string_view()
                          : std::string_view(reinterpret_cast<const char*>(bytes), size);
}

std::string StoreStatement::blob(int column) const {
  const void* bytes = sqlite3_column_blob(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), size);
}

std::string_view StoreStatement::blobView(int column) const {
  const void* bytes = sqlite3_column_blob(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr ? std::string_view()
                          : std::string_view(static_cast<const char*>(bytes), size);
}

// Ask this before reading the column as another type: SQLite leaves the type undefined after a
// conversion.
bool StoreStatement::isNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// Only the first row is read. A row holding NULL gives 0, not `otherwise`.
std::int64_t storeInteger(sqlite3* db, const char* sql, std::int64_t otherwise) {
  StoreStatement statement(db, sql);
  return statement.step() ? statement.integer(0) : otherwise;
}
