// Oracle's SQL functions as SQLite application-defined functions. Each one decodes its arguments
// (codec.h), calls the values library, and reports Oracle errors as "ORA-nnnnn: text" messages
// that Database::error turns back into OraError. The translator emits the ora_* helpers for what
// SQLite spells differently: || with NULL as '', arithmetic on NUMBER and DATE, case-sensitive
// LIKE, sequences, and the coercion of a value into a table column.
#pragma once

#include "runtime/value.h"

namespace ruvo::engine {

class Database;

void registerOracleFunctions(Database& db);

// Oracle's ordering of two non-NULL scalars: numbers by value, dates by time, text binary.
int compareValues(const Value& a, const Value& b);

}  // namespace ruvo::engine
