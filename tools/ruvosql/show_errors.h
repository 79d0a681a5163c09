// SHOW ERRORS: a stored unit's compile errors from USER_ERRORS, printed as the classic tool does:
//   Errors for PACKAGE BODY DEMO_PKG:
//   (blank line)
//   LINE/COL ERROR
//   -------- -----------------------------------------------------------------
//   12/5     PLS-00201: identifier 'X' must be declared
// or "No errors." when it has none.
#pragma once

#include "feedback.h"

#include <ostream>

namespace ruvo::ruvosql {

class SqlConnection;

// unit.type may be empty: then the first type that has errors under that name. Throws
// oracle::DatabaseError when the catalog cannot be read.
void showUnitErrors(std::ostream& out, SqlConnection& connection, const UnitName& unit, int pageSize);

}  // namespace ruvo::ruvosql
