/*
 * Values pile up in a vector and reach SQLite through one INSERT ... SELECT, whose source is a
 * virtual table that walks that same vector. The constructor registers the table on the
 * connection, then prepares the statement, which needs the table's name to be known. The add calls
 * fill the vector; endRow and finish call insert, which binds a pointer to the values, steps once
 * and clears them. Within that step SQLite calls filterRows, pastLastRow, rowValue and nextRow, so
 * the vector must not change until the step returns.
 */
#include "store/store_insert.h"

#include <sqlite3.h>

#include "store/store_db.h"

namespace {

// The rows gathered, as the table "kelbro_rows(?)" gives them, ? their
// place bound as a pointer of this type: columns c0, c1, ... up to the
// most any of the store's tables has.
constexpr char rowsName[] = "kelbro_rows";
// SQLite hands the bound pointer back only to a caller that names this same string; for any other
// it gives null, and filterRows then reads no rows.
constexpr char rowsType[] = "RowInsert rows";
// Also the number of the hidden column, which connectRows declares right after c0 to c63: planRows
// looks for it as column 64.
constexpr int mostColumns = 64;

struct GatheredRows {
  const RowInsert::Value* begin;
  const RowInsert::Value* end;
  int columns;
};

struct RowCursor {
  // Must stay first: the callbacks cast SQLite's pointer to this member back to the whole
  // RowCursor.
  sqlite3_vtab_cursor base;
  GatheredRows rows;
  const RowInsert::Value* at;
};

int connectRows(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**) {
  std::string columns;
  for (int i = 0; i < mostColumns; ++i)
    columns += "c" + std::to_string(i) + ", ";
  int result = sqlite3_declare_vtab(db, ("CREATE TABLE x(" + columns + "rows HIDDEN)").c_str());
  if (result == SQLITE_OK)
    *table = new sqlite3_vtab{};
  return result;
}

int disconnectRows(sqlite3_vtab* table) {
  delete table;
  return SQLITE_OK;
}

// The rows are read whole, in their order, given their place.
int planRows(sqlite3_vtab*, sqlite3_index_info* plan) {
  for (int i = 0; i < plan->nConstraint; ++i) {
    const auto& constraint = plan->aConstraint[i];
    // The argument of kelbro_rows(?) arrives as an equality on the hidden column. argvIndex 1
    // passes it to filterRows as arguments[0]. omit keeps SQLite from testing the equality again:
    // rowValue gives NULL for column 64, so that test would drop every row.
    if (constraint.iColumn == mostColumns && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ &&
        constraint.usable) {
      plan->aConstraintUsage[i].argvIndex = 1;
      plan->aConstraintUsage[i].omit = 1;
      plan->estimatedCost = 1;
      return SQLITE_OK;
    }
  }
  return SQLITE_CONSTRAINT;
}

int openRows(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  *cursor = &(new RowCursor{})->base;
  return SQLITE_OK;
}

int closeRows(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<RowCursor*>(cursor);
  return SQLITE_OK;
}

int filterRows(sqlite3_vtab_cursor* base, int, const char*, int count, sqlite3_value** arguments) {
  auto* cursor = reinterpret_cast<RowCursor*>(base);
  const void* rows = count == 1 ? sqlite3_value_pointer(arguments[0], rowsType) : nullptr;
  // Without a pointer begin and end are both null, so pastLastRow is true at once.
  cursor->rows = rows != nullptr ? *static_cast<const GatheredRows*>(rows) : GatheredRows{};
  cursor->at = cursor->rows.begin;
  return SQLITE_OK;
}

int nextRow(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<RowCursor*>(base);
  cursor->at += cursor->rows.columns;
  return SQLITE_OK;
}

int pastLastRow(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<RowCursor*>(base);
  return cursor->at >= cursor->rows.end;
}

int rowValue(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  auto* cursor = reinterpret_cast<RowCursor*>(base);
  if (column >= cursor->rows.columns) {
    sqlite3_result_null(context);
    return SQLITE_OK;
  }
  // An empty text or blob may have no bytes: SQLite would take it for NULL.
  static const char nothing[] = "";
  const RowInsert::Value& value = cursor->at[column];
  const char* bytes = value.bytes != nullptr ? value.bytes : nothing;
  switch (value.kind) {
    case RowInsert::Kind::integer:
      sqlite3_result_int64(context, value.number);
      break;
    case RowInsert::Kind::text:
      sqlite3_result_text(context, bytes, value.size, SQLITE_STATIC);
      break;
    case RowInsert::Kind::blob:
      sqlite3_result_blob(context, bytes, value.size, SQLITE_STATIC);
      break;
    case RowInsert::Kind::none:
      sqlite3_result_null(context);
      break;
  }
  return SQLITE_OK;
}

int rowNumber(sqlite3_vtab_cursor* base, sqlite3_int64* number) {
  auto* cursor = reinterpret_cast<RowCursor*>(base);
  *number = (cursor->at - cursor->rows.begin) / cursor->rows.columns;
  return SQLITE_OK;
}

// Known to every connection by its name alone, with no CREATE: nothing of
// it is written into the store.
sqlite3_module rowsModule() {
  sqlite3_module module{};
  module.xConnect = connectRows;
  module.xBestIndex = planRows;
  module.xDisconnect = disconnectRows;
  module.xOpen = openRows;
  module.xClose = closeRows;
  module.xFilter = filterRows;
  module.xNext = nextRow;
  module.xEof = pastLastRow;
  module.xColumn = rowValue;
  module.xRowid = rowNumber;
  return module;
}

void addRowsTable(sqlite3* db) {
  StoreStatement known(db, "SELECT 1 FROM pragma_module_list WHERE name = ?");
  if (known.bind(1, rowsName).step()) {
    known.run();
    return;
  }
  // SQLite keeps the pointer it is given, not a copy of the module, so the module has to outlast
  // every connection.
  static const sqlite3_module module = rowsModule();
  checkStore(db, sqlite3_create_module(db, rowsName, &module, nullptr));
}

// About as many values as a few pages of rows hold.
constexpr std::size_t valuesAtOnce = 4096;

}  // namespace

void RowInsert::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

// valuesAtOnce_ is cut down to whole rows: with 7 columns, 4096 % 7 is 1, so 4095 values, or 585
// rows, go at a time.
RowInsert::RowInsert(sqlite3* db, std::string head, int columns)
    : db_(db), columns_(columns), valuesAtOnce_(valuesAtOnce - valuesAtOnce % columns) {
  if (columns > mostColumns)
    throw StoreFailure("a table of " + std::to_string(columns) + " columns is written");
  addRowsTable(db);
  std::string sql = std::move(head) + " SELECT c0";
  for (int i = 1; i < columns; ++i)
    sql += ", c" + std::to_string(i);
  sql += std::string(" FROM ") + rowsName + "(?)";
  sqlite3_stmt* statement = nullptr;
  checkStore(
      db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
  statement_.reset(statement);
  values_.reserve(valuesAtOnce_);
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

// A deque leaves its strings where they are as it grows, so the views of earlier copies hold. In a
// vector a short string's bytes would move with it.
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
  if (values_.size() >= valuesAtOnce_)
    insert();
}

void RowInsert::finish() {
  if (!values_.empty())
    insert();
}

void RowInsert::insert() {
  // Lives on the stack, and only its address is bound: the next call binds a new one before it
  // steps.
  GatheredRows rows{values_.data(), values_.data() + values_.size(), columns_};
  sqlite3_stmt* statement = statement_.get();
  checkStore(db_, sqlite3_bind_pointer(statement, 1, &rows, rowsType, nullptr));
  int result = sqlite3_step(statement);
  // The reset comes before the check so that a failed statement is ended too; the step's own
  // result is what is checked.
  sqlite3_reset(statement);
  checkStore(db_, result);
  values_.clear();
  copies_.clear();
}
