// Oracle's SQL functions as SQLite application-defined functions. Each one decodes its arguments
// (codec.h), calls the values library, and reports Oracle errors as "ORA-nnnnn: text" messages
// that Database::error turns back into OraError. The translator emits the ora_* helpers for what
// SQLite spells differently: || with NULL as '', arithmetic on NUMBER and DATE, case-sensitive
// LIKE, sequences, and the coercion of a value into a table column.
#pragma once

#include "runtime/value.h"
#include "values/ora_error.h"

#include <sqlite3.h>

#include <new>
#include <string>

namespace ruvo::engine {

class Database;

void registerOracleFunctions(Database& db);

// Runs f for a SQLite callback: nothing may unwind through SQLite, so an Oracle error becomes the
// call's error message ("ORA-nnnnn: text", read back by Database::error) and memory exhaustion
// SQLite's own.
template <class F> void guardedCallback(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const OraError& e) {
        std::string m = e.formatted();
        sqlite3_result_error(ctx, m.data(), int(m.size()));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// Oracle's ordering of two non-NULL scalars: numbers by value, dates by time, text binary.
int compareValues(const Value& a, const Value& b);

}  // namespace ruvo::engine
