// The interface through which the interpreter runs embedded SQL (SELECT INTO, DML, COMMIT …,
// cursors). The SQL layer implements it; without it the engine answers what needs no tables
// itself (SELECT expressions INTO … FROM dual, COMMIT/ROLLBACK as no-ops) and reports
// ORA-00942 for anything touching a table.
//
// The compiler asks it too: describe() checks a statement against the schema when the unit is
// compiled (so a missing table or column is a compile error, as in Oracle) and gives the
// columns a query returns; tableColumns() serves %TYPE and %ROWTYPE of tables.
#pragma once

#include "runtime/value.h"
#include "syntax/ast.h"

#include <cstdint>
#include <memory>
#include <optional>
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

// A column of a table or of a query's result, with its Oracle type where one is known (an
// expression column has an empty dataType).
struct SqlColumn {
    std::string name;
    std::string dataType;  // NUMBER, VARCHAR2, CHAR, DATE …
    int64_t length = 0;
    int64_t precision = -1, scale = -1;
};

class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;
    // Runs one statement; errors come back as OraError.
    virtual SqlResult execute(const ast::SqlStatement& statement, const SqlBindValues& binds) = 0;
    // Checks a statement without running it, `binds.names` being the PL/SQL names it may use;
    // the result columns of a query. Errors come back as OraError (ORA-00942, ORA-00904 …).
    virtual std::vector<SqlColumn> describe(const ast::SqlStatement&, const SqlBindValues&) {
        return {};
    }
    // The session's PLSQL_CCFLAGS, as set.
    virtual std::string compilationFlags() const { return {}; }
    // Statements from now on resolve names and check privileges as this user.
    virtual void setCurrentUser(const std::string&) {}
    // "TABLE" or "VIEW" for the relation OWNER.NAME, none when there is no such relation.
    virtual std::optional<std::string> relationType(const std::string&, const std::string&) {
        return std::nullopt;
    }
    // Columns of the table or view OWNER.NAME, none when there is no such relation.
    virtual std::optional<std::vector<SqlColumn>> tableColumns(const std::string&,
                                                               const std::string&) {
        return std::nullopt;
    }
};

}  // namespace ruvo::engine
