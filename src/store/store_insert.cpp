#include "store/store_insert.h"

#include <sqlite3.h>

#include <algorithm>

#include "store/store_db.h"

namespace {

// The values one statement binds: the least limit any SQLite has had.
constexpr int valuesAtOnce = 999;

}  // namespace

void RowInsert::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

RowInsert::RowInsert(sqlite3* db, std::string head, int columns)
    : db_(db),
      head_(std::move(head)),
      columns_(columns),
      rowsAtOnce_(std::max(1, valuesAtOnce / columns)) {
  values_.reserve(static_cast<std::size_t>(rowsAtOnce_ * columns_));
}

RowInsert::~RowInsert() = default;

RowInsert& RowInsert::add(std::int64_t value) {
  values_.push_back({Kind::integer, value, nullptr, 0});
  return *this;
}

RowInsert& RowInsert::add(std::string_view text) {
  values_.push_back({Kind::text, 0, text.data(), static_cast<int>(text.size())});
  return *this;
}

RowInsert& RowInsert::addCopy(std::string_view text) {
  return add(std::string_view(copies_.emplace_back(text)));
}

RowInsert& RowInsert::addBlob(std::string_view bytes) {
  values_.push_back({Kind::blob, 0, bytes.data(), static_cast<int>(bytes.size())});
  return *this;
}

RowInsert& RowInsert::addNull() {
  values_.push_back({Kind::none, 0, nullptr, 0});
  return *this;
}

void RowInsert::endRow() {
  if (values_.size() < static_cast<std::size_t>(rowsAtOnce_ * columns_))
    return;
  if (full_ == nullptr)
    full_ = prepare(rowsAtOnce_);
  insert(full_.get());
}

void RowInsert::finish() {
  if (values_.empty())
    return;
  Statement rest = prepare(static_cast<int>(values_.size()) / columns_);
  insert(rest.get());
}

RowInsert::Statement RowInsert::prepare(int rows) const {
  std::string row = "(?";
  for (int i = 1; i < columns_; ++i)
    row += ",?";
  row += ")";
  std::string sql = head_ + " VALUES " + row;
  for (int i = 1; i < rows; ++i)
    sql += "," + row;
  sqlite3_stmt* statement = nullptr;
  checkStore(
      db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
  return Statement(statement);
}

// Binds the values gathered, every one of the statement's, and runs it.
void RowInsert::insert(sqlite3_stmt* statement) {
  // An empty text or blob may have no bytes: SQLite would take it for NULL.
  static const char nothing[] = "";
  int at = 1;
  for (const Value& value : values_) {
    const char* bytes = value.bytes != nullptr ? value.bytes : nothing;
    int result = SQLITE_OK;
    switch (value.kind) {
      case Kind::integer:
        result = sqlite3_bind_int64(statement, at, value.number);
        break;
      case Kind::text:
        result = sqlite3_bind_text(statement, at, bytes, value.size, SQLITE_STATIC);
        break;
      case Kind::blob:
        result = sqlite3_bind_blob(statement, at, bytes, value.size, SQLITE_STATIC);
        break;
      case Kind::none:
        result = sqlite3_bind_null(statement, at);
        break;
    }
    checkStore(db_, result);
    ++at;
  }
  int result = sqlite3_step(statement);
  sqlite3_reset(statement);
  checkStore(db_, result);
  values_.clear();
  copies_.clear();
}
