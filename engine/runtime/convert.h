// Implicit conversions between run-time values (text <-> NUMBER <-> DATE, PLS_INTEGER) and the
// constraint checks applied when a value is stored into a declared type (VARCHAR2 length,
// CHAR padding, NUMBER(p,s) rounding, PLS_INTEGER range, NOT NULL, subtype ranges). Procedural
// conversion failures raise ORA-06502 as PL/SQL does, not the SQL error ORA-01722.
#pragma once

#include "runtime/types.h"
#include "runtime/value.h"

#include <string>

namespace ruvo::engine {

// Non-NULL value to NUMBER / text / DATE / BOOLEAN; wrong kinds raise ORA-06502.
Number numOf(const Value& v);
std::string strOf(const Value& v);
Date dateOf(const Value& v);
// Int from any numeric value: rounds, ORA-01426 when outside PLS_INTEGER.
int32_t intOf(const Value& v);

// Three-way comparison of two non-NULL scalars with Oracle's implicit conversion (a number or
// date operand converts the other side); `padded` for blank-padded CHAR comparison.
int compareValues(const Value& a, const Value& b, bool padded = false);

// Converts and checks `v` for storage into a variable of type t.
Value coerce(Value v, const TypeInfo& t);
// Same for a PLS_INTEGER value that is already an int (range checks only).
void checkIntConstraints(int32_t v, const TypeInfo& t);

// PLS_INTEGER arithmetic with ORA-01426 on overflow.
int32_t checkedInt(int64_t v);

}  // namespace ruvo::engine
