// The store's SQLite database, and the few ways the store's code talks to
// it.  A failure anywhere in here throws StoreFailure with SQLite's words
// for it; the store's entry points (store_feed.h, store_open.h) catch it
// and hand it on as a message, so that no caller sees an exception.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

struct StoreFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StoreCloser {
  void operator()(sqlite3* db) const;
};
using StoreHandle = std::unique_ptr<sqlite3, StoreCloser>;

// Throws StoreFailure for any result of a SQLite call but `ok` (and the
// results of a step that are no failure), with the database's message.
void checkStore(sqlite3* db, int result);

// Runs statements that give no rows.
void storeExec(sqlite3* db, const char* sql);

// One prepared statement, bound by position from 1, stepped row by row.
class StoreStatement {
 public:
  StoreStatement(sqlite3* db, std::string_view sql);
  ~StoreStatement();
  StoreStatement(const StoreStatement&) = delete;
  StoreStatement& operator=(const StoreStatement&) = delete;

  StoreStatement& bind(int index, std::int64_t value);
  StoreStatement& bind(int index, std::string_view text);
  StoreStatement& bindBlob(int index, std::string_view bytes);
  StoreStatement& bindNull(int index);
  // The next row: false when there is none, and the statement is then
  // reset with its bindings kept for another run.
  bool step();
  // Runs a statement that gives no rows, then resets it.
  void run();

  std::int64_t integer(int column) const;
  std::string text(int column) const;
  // The text of the column, valid until the next step.
  std::string_view textView(int column) const;
  std::string blob(int column) const;
  std::string_view blobView(int column) const;  // until the next step
  bool isNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_;
};

// The value of a query of one row and one integer column, `otherwise` when
// it gives no row.
std::int64_t storeInteger(sqlite3* db, const char* sql, std::int64_t otherwise = 0);
