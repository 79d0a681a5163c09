// Executable nodes of embedded SQL: statements handed to the session's SqlExecutor with the
// values of the PL/SQL names they use, explicit cursors and cursor variables, cursor FOR loops
// and EXECUTE IMMEDIATE. The compiler decides at compile time which names of a statement are
// PL/SQL items (the SQL layer lets columns win over them) and what the rows look like; at run
// time a node only reads those values, runs the statement and assigns the row to its targets.
//
// A query behind a cursor runs to completion at OPEN and its rows wait in the cursor: Oracle
// fixes a cursor's result (and its bind values) at OPEN, so this is what FETCH would see anyway.
#pragma once

#include "runtime/nodes.h"
#include "runtime/sql_executor.h"

#include <memory>
#include <string>
#include <vector>

namespace ruvo::engine {

// State of an open (or closed) cursor, the value of an explicit cursor's hidden slot and of a
// cursor variable.
struct CursorState {
    bool open = false;
    std::vector<std::vector<Value>> rows;
    size_t next = 0;
    long long rowCount = 0;
    int found = -1;    // -1 NULL before the first FETCH
    int columns = -1;  // width of the query's row; -1 when unknown
};

// The Oracle type of a table or query column as a PL/SQL type; expression columns, whose type
// is known only from their values, get the NULL type, which takes any value.
TypePtr typeOfColumn(const SqlColumn& c);
// A record type with one field per column.
TypePtr recordOfColumns(const std::string& name, const std::vector<SqlColumn>& columns);

// The PL/SQL items a statement refers to: names as the SQL layer asks for them ("X", "R.COL",
// "MAIN.ID"), with the expressions reading them. Values are read once per execution into a
// buffer of the node (a second buffer when the node is re-entered while reading).
struct SqlBinds {
    std::vector<XExprPtr> exprs;
    // The statement as the SQL layer sees it when elements or records became placeholders
    // (":$E1" …), and the expressions parsed out of it; null when the original serves.
    std::shared_ptr<const ast::SqlStatement> statement;
    std::vector<ast::ExprPtr> parsed;
    mutable SqlBindValues buffer;  // names filled by the compiler
    mutable bool busy = false;

    struct Lease {
        explicit Lease(const SqlBinds& b) : binds(b) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        const SqlBinds& binds;
        SqlBindValues local;
        const SqlBindValues* values = nullptr;
        ~Lease() {
            if (values == &binds.buffer) binds.busy = false;
        }
    };
    // Reads the current values; `lease` keeps them until the statement ran.
    void read(Frame& f, Lease& lease) const;
};

// Where a fetched row goes: INTO scalars (one per column), one record taking every column, or
// BULK COLLECT collections (one per column, or one collection of records).
struct RowTargets {
    std::vector<XExprPtr> targets;
    std::vector<TypePtr> types;  // declared type of each target
    bool record = false;
    bool bulk = false;
    bool append = false;  // bulk rows add to the collections (the runs of a FORALL)

    bool empty() const { return targets.empty(); }
    // Columns the targets take: one per scalar, or the record's fields.
    size_t width() const;
    void assign(Frame& f, const std::vector<Value>& row) const;
    // Bulk: rows [from, to) replace the collections' contents, or follow them with `append`.
    void assignBulk(Frame& f, const std::vector<std::vector<Value>>& rows, size_t from,
                    size_t to) const;
};

// SELECT … INTO, INSERT/UPDATE/DELETE [RETURNING … INTO], COMMIT, ROLLBACK, SAVEPOINT …
struct SqlExecStmt : XStmt {
    const ast::SqlStatement* sql = nullptr;
    SqlBinds binds;
    RowTargets into;
    bool query = false;
    Ctl exec(Frame& f) const override;
};

// A declared cursor: its query with the PL/SQL names it uses, its parameters (slots of the
// declaring routine) and its row type. Shared by every OPEN and FOR loop of the cursor.
struct CursorQuery {
    std::string name;
    const ast::SqlStatement* sql = nullptr;
    SqlBinds binds;
    TypePtr rowType;
    int level = 0;  // static level of the declaring routine
    std::vector<ParamInfo> params;
};

// How an OPEN or FOR loop starts a cursor: the query, the arguments of its parameters, or a
// dynamic text with USING values.
struct CursorSource {
    std::shared_ptr<const CursorQuery> cursor;
    int hops = 0;                          // from the opening frame to the declaring one
    const PackageCode* package = nullptr;  // or the package declaring it, seen from outside
    std::vector<XExprPtr> args;
    XExprPtr dynamicText;
    std::vector<XExprPtr> usingValues;
    // Runs the query and gives the new cursor state.
    std::shared_ptr<CursorState> run(Frame& f) const;
};

// The slot holding a cursor's state.
struct CursorRef {
    XExprPtr slot;
    bool variable = false;                 // a cursor variable: may be re-opened without closing
    const PackageCode* package = nullptr;  // a package's cursor named from another unit
    CursorState* state(Frame& f) const;
    CursorState& openState(Frame& f) const;  // ORA-01001 unless open
};

struct OpenCursorStmt : XStmt {
    CursorRef cursor;
    CursorSource source;
    Ctl exec(Frame& f) const override;
};

struct FetchStmt : XStmt {
    CursorRef cursor;
    RowTargets into;
    XExprPtr limit;
    Ctl exec(Frame& f) const override;
};

struct CloseStmt : XStmt {
    CursorRef cursor;
    Ctl exec(Frame& f) const override;
};

enum class CursorAttr { Found, NotFound, IsOpen, RowCount };

struct CursorAttrExpr : XExpr {
    CursorRef cursor;
    CursorAttr attr = CursorAttr::Found;
    Value eval(Frame& f) const override;
};

// FOR r IN cursor LOOP / FOR r IN (SELECT …) LOOP: r is a record slot of the loop's scope.
struct CursorForStmt : LoopBase {
    CursorRef cursor;  // unset slot for an inline query
    CursorSource source;
    int recordSlot = 0;
    TypePtr recordType;
    Ctl exec(Frame& f) const override;
};

// A USING argument of EXECUTE IMMEDIATE: read before the run (IN), written after it (OUT).
struct UsingArg {
    XExprPtr value;
    bool in = true, out = false;
};

struct CompiledUnit;

// EXECUTE IMMEDIATE text [INTO …] [USING …] [RETURNING INTO …] of a SQL statement or of an
// anonymous PL/SQL block. The parsed text (and a block's compiled form) is kept for the next
// execution of the same text, so the SQL layer's prepared statement is reused too.
struct ExecuteImmediateStmt : XStmt {
    XExprPtr text;
    std::vector<UsingArg> usingArgs;
    RowTargets into;
    RowTargets returning;
    Ctl exec(Frame& f) const override;

    struct Parsed {
        std::string text;
        std::shared_ptr<ast::Unit> unit;
        // SQL: one placeholder per occurrence ("$P1" …, bound by position); a block: the
        // placeholders' names in order of first appearance (bound by name).
        SqlBindValues binds;
        bool block = false;
        std::vector<bool> written;  // a block: which of its binds it assigns (:x := …, INTO :x)
        std::shared_ptr<CompiledUnit> compiled;  // a block, once compiled
    };
    mutable std::shared_ptr<Parsed> last;

private:
    Ctl runBlock(Frame& f, Parsed& parsed) const;
    void runSql(Frame& f, Parsed& parsed) const;
};

// Parses dynamic text as one SQL statement or, with `blocks`, an anonymous block (ORA-00900
// for anything else).
std::shared_ptr<ExecuteImmediateStmt::Parsed> parseDynamicSql(const std::string& text,
                                                              bool blocks = false);

// The session's SQL layer (ORA-00942 without one), and SQL% attributes after a statement.
SqlExecutor& executorOf(Frame& f);
void setImplicitCursor(SessionState& s, int found, long long rows);

}  // namespace ruvo::engine
