// How Oracle values live in SQLite. Columns are declared without a SQLite type (no affinity, so
// SQLite never converts what we store), and each value is stored in the storage class that keeps
// it exact and ordered:
//   NUMBER  integer within int64 -> INTEGER; up to 15 significant digits -> REAL (a double holds
//           15 digits exactly, and reading back prints 15 digits); longer -> BLOB 'N' + its text
//           (exact, but it no longer compares numerically with the other two classes).
//   DATE    BLOB 'D' + 4 bytes Julian day + 3 bytes seconds of day, big-endian: memcmp order is
//           date order, so indexes, ORDER BY and comparisons need no collation.
//   VARCHAR2/CHAR -> TEXT (never empty: Oracle's '' is NULL).
// The tag bytes make a value self-describing, so results of expressions decode without knowing
// the column they came from.
#pragma once

#include "runtime/value.h"

#include <sqlite3.h>

#include <string>

namespace ruvo::engine::sqlcodec {

void bind(sqlite3_stmt* stmt, int index, const Value& v);
Value column(sqlite3_stmt* stmt, int index);
Value fromSqlite(sqlite3_value* v);
void result(sqlite3_context* ctx, const Value& v);

// The 8-byte stored form of a date, for literals in translated SQL (X'…').
std::string dateBlob(const Date& d);
std::string hexLiteral(const std::string& bytes);

}  // namespace ruvo::engine::sqlcodec
