// SHOW ERRORS: a stored unit's compile errors from the catalog, printed as the classic tool does:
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

// unit.type may be empty: then the first type that has errors under that name. A unit with an
// owner is looked up in ALL_ERRORS under that owner, one without in USER_ERRORS. Throws
// oracle::DatabaseError when the catalog cannot be read.
void showUnitErrors(std::ostream& out, SqlConnection& connection, const UnitName& unit,
                    int pageSize);

// Whether the catalog holds errors of the unit: a CREATE that compiled with errors still
// succeeds, and the catalog is the one place that tells. Throws as showUnitErrors does.
bool unitHasErrors(SqlConnection& connection, const UnitName& unit);

}  // namespace ruvo::ruvosql
