// The interface through which the interpreter runs embedded SQL (SELECT INTO, DML, COMMIT …,
// cursors). The SQL layer implements it; without it the engine answers what needs no tables
// itself (SELECT expressions INTO … FROM dual, COMMIT/ROLLBACK as no-ops) and reports
// ORA-00942 for anything touching a table.
#pragma once

#include "runtime/value.h"
#include "syntax/ast.h"

#include <memory>
#include <string>
#include <vector>

namespace ruvo::engine {

// Values of the PL/SQL variables and binds a statement refers to, resolved by the interpreter.
struct SqlBindValues {
    std::vector<std::string> names;  // as written in the statement (upper-cased unless quoted)
    std::vector<Value> values;
};

struct SqlResult {
    std::vector<std::vector<Value>> rows;  // for queries
    long long rowsAffected = 0;            // for DML
};

class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;
    // Runs one statement; errors come back as OraError.
    virtual SqlResult execute(const ast::SqlStatement& statement, const SqlBindValues& binds) = 0;
};

}  // namespace ruvo::engine
