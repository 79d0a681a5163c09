// What Oracle says when a fetched row does not fit its INTO targets. Static cursors and strong
// cursor variables are checked when the unit is compiled; weak cursor variables and dynamic
// queries only when the row arrives.
#pragma once

#include "runtime/types.h"
#include "runtime/value.h"
#include "values/ora_error.h"

#include <cstddef>
#include <optional>

namespace ruvo::engine {

// PLS-00394: a cursor whose row is known at compile time fetched into the wrong number of
// targets.
OraError fetchCountCompileError();

// Run-time check of a weak cursor's row width against the INTO list: more scalar targets than
// columns is ORA-01007 (a variable has no select-list item to take); fewer, or a record of
// another width, is ROWTYPE_MISMATCH (ORA-06504), raised before the row is taken so that no
// row is lost.
std::optional<OraError> fetchWidthError(std::size_t targets, bool record, std::size_t columns);

// A column value converted for a target of type `target`: between NUMBER and DATE there is no
// implicit conversion (ORA-00932); everything else converts as an assignment does.
Value fetchedValue(const Value& column, const TypeInfo& target);

}  // namespace ruvo::engine
