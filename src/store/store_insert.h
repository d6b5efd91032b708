// Many rows of one table, gathered in memory and inserted a few hundred
// at a time by one INSERT ... SELECT from a table that SQLite reads from
// that memory.  A statement of one row opens the table anew and searches
// its b-tree from the root for every row; one of many rows keeps its
// cursor, and while the rows come in the order of the table's key SQLite
// appends them to the last page without a search.  The writers give them
// in that order.  Read in place, the values cost no binding either.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class RowInsert {
 public:
  // `head` is "INSERT INTO table" with the columns if need be, the
  // statement without its rows; `columns` the number of values a row has.
  RowInsert(sqlite3* db, std::string head, int columns);
  ~RowInsert();
  RowInsert(const RowInsert&) = delete;
  RowInsert& operator=(const RowInsert&) = delete;

  // A row's values, in the order of its columns.  Texts and blobs are not
  // copied: they must outlive the insert, but for those given to addCopy.
  RowInsert& add(std::int64_t value);
  RowInsert& add(std::string_view text);
  RowInsert& addCopy(std::string_view text);
  RowInsert& addBlob(std::string_view bytes);
  RowInsert& addNull();
  // After each row's last value: inserts the rows gathered when they fill
  // a statement.
  void endRow();
  // Inserts the rows still gathered.  A writer that stops on a failure
  // leaves them: the run's transaction is then undone anyway.
  void finish();

  // A value gathered, as the table of the rows reads it.
  enum class Kind : std::uint8_t { integer, text, blob, none };
  struct Value {
    Kind kind;
    std::int64_t number;
    const char* bytes;
    int size;
  };

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };

  void insert();

  sqlite3* db_;
  int columns_;
  std::size_t valuesAtOnce_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
  std::vector<Value> values_;
  std::deque<std::string> copies_;  // until the rows that hold them are in
};
