/*
 * Lays the fields of dayFields out as one numbered list, built at compile time, and translates
 * between a value's number, its field and its place in a record. The lookups in both directions
 * read the same table, so they agree on the order.
 */
#include "figures/day_values.h"

#include "log/day_fields.h"

namespace {

// Value k's field in dayFields and its index within the field.
struct ValuePlace {
  const DayField* field;
  int index;
};

struct ValuePlaces {
  ValuePlace places[dayValueCount];
};

constexpr ValuePlaces makePlaces() {
  ValuePlaces table{};
  int k = 0;
  for (const DayField& field : dayFields) {
    for (int i = 0; i < fieldValueCount(field); ++i)
      table.places[k++] = ValuePlace{&field, i};
  }
  return table;
}

constexpr int countValues() {
  int n = 0;
  for (const DayField& field : dayFields)
    n += fieldValueCount(field);
  return n;
}
// If dayFields held fewer values than this, the last places would keep a null field, which the
// lookups below dereference.
static_assert(countValues() == dayValueCount, "dayValueCount counts every value of dayFields");

constexpr ValuePlaces valuePlaces = makePlaces();

}  // namespace

int dayValueIndex(std::int16_t DayStatistics::*counter) {
  for (int k = 0; k < dayValueCount; ++k) {
    if (valuePlaces.places[k].field->counter == counter)
      return k;
  }
  return -1;
}

int speedValueIndex(int speed) {
  for (int k = 0; k < dayValueCount; ++k) {
    // The first match is the value of speed 0, and makePlaces puts a field's values side by side:
    // if it stands at 5, speed 2 is value 7. `speed` must be a valid index, as it is not checked
    // here.
    if (valuePlaces.places[k].field->bySpeed != nullptr)
      return k + speed;
  }
  return -1;
}

const DayField& dayValueField(int k) { return *valuePlaces.places[k].field; }

int dayValueFieldIndex(int k) { return valuePlaces.places[k].index; }

std::int16_t& dayValue(DayStatistics& stats, int k) {
  const ValuePlace& place = valuePlaces.places[k];
  return fieldValue(stats, *place.field, place.index);
}

std::int16_t dayValue(const DayStatistics& stats, int k) {
  const ValuePlace& place = valuePlaces.places[k];
  return fieldValue(stats, *place.field, place.index);
}
