// FORALL and the attributes it leaves behind (SQL%BULK_ROWCOUNT, SQL%BULK_EXCEPTIONS). FORALL
// runs its one DML statement (static or EXECUTE IMMEDIATE) once per index; the debugger sees it
// as one statement. RETURNING … BULK COLLECT INTO of the statement gathers the rows of every run.
#pragma once

#include "runtime/sql_nodes.h"

namespace ruvo::engine {

struct ForallStmt : XStmt {
    enum class Bounds { Range, IndicesOf, ValuesOf };
    Bounds bounds = Bounds::Range;
    XExprPtr low, high;   // Range, or the optional BETWEEN of INDICES OF
    XExprPtr collection;  // INDICES OF / VALUES OF
    int slot = 0;         // the index variable
    bool saveExceptions = false;
    XStmtPtr body;
    const RowTargets* returning = nullptr;  // the body's BULK COLLECT targets, if any
    Ctl exec(Frame& f) const override;

private:
    std::vector<int32_t> indices(Frame& f) const;
};

// SQL%BULK_ROWCOUNT (rows per index) and SQL%BULK_EXCEPTIONS (ERROR_INDEX, ERROR_CODE per failed
// run) of the latest FORALL, as associative arrays.
struct BulkAttrExpr : XExpr {
    bool exceptions = false;
    Value eval(Frame& f) const override;
};

namespace types {
const TypePtr& bulkRowCount();
const TypePtr& bulkExceptions();
}  // namespace types

}  // namespace ruvo::engine
