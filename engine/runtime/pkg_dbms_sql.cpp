// DBMS_SQL: cursors by number over the session's SQL. A query runs at EXECUTE and its rows are
// fetched one at a time; DML runs at EXECUTE; other SQL (DDL) runs at PARSE, as Oracle does;
// an anonymous block runs at EXECUTE with its placeholders bound by name, their values read
// back afterwards. A cursor number that is not open is refused with ORA-29471, and the session
// keeps being refused, as Oracle's protection against guessed cursor numbers does.
#include "runtime/supplied_packages.h"

#include "runtime/compiler.h"
#include "runtime/convert.h"
#include "runtime/dynamic_block.h"
#include "runtime/errors.h"
#include "runtime/session_state.h"
#include "runtime/sql_nodes.h"
#include "runtime/supplied_support.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "values/functions.h"

#include <algorithm>

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE dbms_sql IS
  v6 CONSTANT INTEGER := 0;
  native CONSTANT INTEGER := 1;
  v7 CONSTANT INTEGER := 2;
  TYPE desc_rec IS RECORD (
    col_type BINARY_INTEGER := 0, col_max_len BINARY_INTEGER := 0,
    col_name VARCHAR2(32) := '', col_name_len BINARY_INTEGER := 0,
    col_schema_name VARCHAR2(32) := '', col_schema_name_len BINARY_INTEGER := 0,
    col_precision BINARY_INTEGER := 0, col_scale BINARY_INTEGER := 0,
    col_charsetid BINARY_INTEGER := 0, col_charsetform BINARY_INTEGER := 0,
    col_null_ok BOOLEAN := TRUE);
  TYPE desc_tab IS TABLE OF desc_rec INDEX BY BINARY_INTEGER;
  TYPE desc_rec2 IS RECORD (
    col_type BINARY_INTEGER := 0, col_max_len BINARY_INTEGER := 0,
    col_name VARCHAR2(32767) := '', col_name_len BINARY_INTEGER := 0,
    col_schema_name VARCHAR2(32) := '', col_schema_name_len BINARY_INTEGER := 0,
    col_precision BINARY_INTEGER := 0, col_scale BINARY_INTEGER := 0,
    col_charsetid BINARY_INTEGER := 0, col_charsetform BINARY_INTEGER := 0,
    col_null_ok BOOLEAN := TRUE);
  TYPE desc_tab2 IS TABLE OF desc_rec2 INDEX BY BINARY_INTEGER;
  FUNCTION open_cursor RETURN INTEGER;
  FUNCTION is_open(c IN INTEGER) RETURN BOOLEAN;
  PROCEDURE parse(c IN INTEGER, statement IN VARCHAR2, language_flag IN INTEGER);
  PROCEDURE bind_variable(c IN INTEGER, name IN VARCHAR2, value IN NUMBER);
  PROCEDURE bind_variable(c IN INTEGER, name IN VARCHAR2, value IN VARCHAR2);
  PROCEDURE bind_variable(c IN INTEGER, name IN VARCHAR2, value IN VARCHAR2,
                          out_value_size IN INTEGER);
  PROCEDURE bind_variable(c IN INTEGER, name IN VARCHAR2, value IN DATE);
  PROCEDURE define_column(c IN INTEGER, position IN INTEGER, column IN NUMBER);
  PROCEDURE define_column(c IN INTEGER, position IN INTEGER, column IN VARCHAR2,
                          column_size IN INTEGER);
  PROCEDURE define_column(c IN INTEGER, position IN INTEGER, column IN DATE);
  FUNCTION execute(c IN INTEGER) RETURN INTEGER;
  FUNCTION fetch_rows(c IN INTEGER) RETURN INTEGER;
  FUNCTION execute_and_fetch(c IN INTEGER, exact IN BOOLEAN DEFAULT FALSE) RETURN INTEGER;
  PROCEDURE column_value(c IN INTEGER, position IN INTEGER, value OUT NUMBER);
  PROCEDURE column_value(c IN INTEGER, position IN INTEGER, value OUT VARCHAR2);
  PROCEDURE column_value(c IN INTEGER, position IN INTEGER, value OUT DATE);
  PROCEDURE variable_value(c IN INTEGER, name IN VARCHAR2, value OUT NUMBER);
  PROCEDURE variable_value(c IN INTEGER, name IN VARCHAR2, value OUT VARCHAR2);
  PROCEDURE variable_value(c IN INTEGER, name IN VARCHAR2, value OUT DATE);
  PROCEDURE describe_columns(c IN INTEGER, col_cnt OUT INTEGER, desc_t OUT desc_tab);
  PROCEDURE describe_columns2(c IN INTEGER, col_cnt OUT INTEGER, desc_t OUT desc_tab2);
  FUNCTION last_row_count RETURN INTEGER;
  PROCEDURE close_cursor(c IN OUT INTEGER);
  FUNCTION to_refcursor(cursor_number IN OUT INTEGER) RETURN SYS_REFCURSOR;
  FUNCTION to_cursor_number(rc IN OUT SYS_REFCURSOR) RETURN INTEGER;
END dbms_sql;)";

enum class Kind { None, Query, Dml, Block, Done };

struct SqlCursor {
    Kind kind = Kind::None;
    std::string text;
    std::shared_ptr<ast::Unit> unit;
    CompiledUnitPtr block;                  // a block, once compiled
    std::vector<std::string> placeholders;  // distinct names, in order, upper-case
    std::map<std::string, Value> binds;     // by upper-case name, no colon
    std::map<int, TypePtr> defines;         // column positions DEFINE_COLUMN named
    std::vector<std::vector<Value>> rows;   // a query's rows once executed
    bool executed = false;
    size_t next = 0;     // rows fetched so far
    bool onRow = false;  // a fetched row is current
    std::vector<SqlColumn> columns;
};

struct Cursors {
    std::map<int32_t, SqlCursor> open;
    int32_t nextNumber = 1;
    bool denied = false;
    int32_t lastRowCount = 0;
};

supplied::PerSession<Cursors>& sessions() {
    static supplied::PerSession<Cursors> s;
    return s;
}

[[noreturn]] void accessDenied() { throw OraError(29471, "DBMS_SQL access denied"); }

Cursors& cursorsOf(const Frame& f) {
    Cursors& c = sessions().of(f);
    if (c.denied) accessDenied();
    return c;
}

SqlCursor& cursorArg(const Frame& f, const Value& number) {
    Cursors& all = cursorsOf(f);
    auto it = number.isNull() ? all.open.end() : all.open.find(intOf(number));
    if (it == all.open.end()) {
        all.denied = true;
        accessDenied();
    }
    return it->second;
}

ast::SqlStatement& sqlOf(SqlCursor& c) { return c.unit->as<ast::SqlUnit>().sql; }

// A placeholder's name as a bind: without the colon, upper-case unless quoted.
std::string bindName(std::string name) {
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return upper(name);
}

SqlBindValues bindValues(const SqlCursor& c) {
    SqlBindValues b;
    for (const std::string& n : c.placeholders) {
        auto it = c.binds.find(n);
        if (it == c.binds.end()) throw OraError(1008, "not all variables bound");
        b.names.push_back(":" + n);
        b.values.push_back(it->second);
    }
    return b;
}

void openCursor(Frame& f, Value*, Value& result) {
    Cursors& all = cursorsOf(f);
    const int32_t n = all.nextNumber++;
    all.open[n];
    result = Value::ofInt(n);
}

void isOpen(Frame& f, Value* p, Value& result) {
    Cursors& all = cursorsOf(f);
    result = Value::ofBool(!p[0].isNull() && all.open.count(intOf(p[0])) > 0);
}

void parse(Frame& f, Value* p, Value&) {
    SqlCursor& c = cursorArg(f, p[0]);
    c = SqlCursor{};
    c.text = textArg(p[1]);
    while (!c.text.empty() && (c.text.back() == ' ' || c.text.back() == '\n' ||
                               c.text.back() == '\r' || c.text.back() == '\t'))
        c.text.pop_back();
    ParseResult pr = parseUnit(c.text);
    if (!pr.unit) {
        if (!pr.errors.empty() &&
            (c.text.rfind("BEGIN", 0) == 0 || c.text.rfind("DECLARE", 0) == 0))
            throw OraError(6550, formatCompileErrors(pr.errors).substr(11));
        throw OraError(900, "invalid SQL statement");
    }
    c.unit = std::shared_ptr<ast::Unit>(std::move(pr.unit));
    for (const Token& t : tokenize(c.text))
        if (t.kind == TokenKind::Bind &&
            std::find(c.placeholders.begin(), c.placeholders.end(), t.text) == c.placeholders.end())
            c.placeholders.push_back(t.text);
    if (c.unit->kind == ast::UnitKind::AnonymousBlock) {
        c.kind = Kind::Block;
        return;
    }
    if (c.unit->kind != ast::UnitKind::Sql || sqlOf(c).tokens.empty())
        throw OraError(900, "invalid SQL statement");
    for (const Token& t : sqlOf(c).tokens)
        if (t.isSymbol(";")) throw OraError(911, "invalid character");
    switch (sqlOf(c).kind) {
    case ast::SqlKind::Select: c.kind = Kind::Query; break;
    case ast::SqlKind::Insert:
    case ast::SqlKind::Update:
    case ast::SqlKind::Delete:
    case ast::SqlKind::Merge: c.kind = Kind::Dml; break;
    default:
        // DDL and the other statements run as they are parsed.
        if (!f.session->sql) throw OraError(942, "table or view does not exist");
        f.session->sql->execute(sqlOf(c), SqlBindValues{});
        c.kind = Kind::Done;
    }
}

void bindVariable(Frame& f, Value* p, Value&) {
    SqlCursor& c = cursorArg(f, p[0]);
    const std::string name = bindName(textArg(p[1]));
    if (std::find(c.placeholders.begin(), c.placeholders.end(), name) == c.placeholders.end())
        throw OraError(1006, "bind variable does not exist");
    c.binds[name] = p[2];
}

void defineColumn(Frame& f, Value* p, Value&) {
    SqlCursor& c = cursorArg(f, p[0]);
    if (c.kind != Kind::Query) throw OraError(1003, "no statement parsed");
    const int32_t position = p[1].isNull() ? 0 : intOf(p[1]);
    if (position < 1) throw OraError(1007, "variable not in select list");
    c.defines[position] = supplied::paramType(f, 2);
}

// Runs the block with the cursor's binds, and keeps what it left in them.
void runBlock(Frame& f, SqlCursor& c) {
    std::vector<Bind> binds;
    for (const std::string& n : c.placeholders) {
        auto it = c.binds.find(n);
        if (it == c.binds.end()) throw OraError(1008, "not all variables bound");
        binds.push_back(Bind{n, it->second});
    }
    if (runDynamicBlock(f, binds, {}, c.unit, c.text, c.block) == Ctl::Raise) throw PendingRaise{};
    for (Bind& b : binds) c.binds[b.name] = std::move(b.value);
}

int32_t executeCursor(Frame& f, SqlCursor& c) {
    if (c.kind == Kind::None) throw OraError(1003, "no statement parsed");
    if (c.kind == Kind::Done) return 0;
    if (c.kind == Kind::Block) {
        runBlock(f, c);
        return 1;
    }
    SqlExecutor* sql = f.session->sql;
    if (!sql) throw OraError(942, "table or view does not exist");
    SqlResult r = sql->execute(sqlOf(c), bindValues(c));
    if (c.kind == Kind::Dml) {
        f.session->sqlRowCount = r.rowsAffected;
        return int32_t(r.rowsAffected);
    }
    c.rows = std::move(r.rows);
    c.executed = true;
    c.next = 0;
    c.onRow = false;
    return 0;
}

void execute(Frame& f, Value* p, Value& result) {
    result = Value::ofInt(executeCursor(f, cursorArg(f, p[0])));
}

int32_t fetchRow(Frame& f, SqlCursor& c) {
    if (c.kind != Kind::Query || !c.executed) throw OraError(1002, "fetch out of sequence");
    Cursors& all = cursorsOf(f);
    c.onRow = c.next < c.rows.size();
    if (!c.onRow) return 0;
    ++c.next;
    all.lastRowCount = int32_t(c.next);
    return 1;
}

void fetchRows(Frame& f, Value* p, Value& result) {
    result = Value::ofInt(fetchRow(f, cursorArg(f, p[0])));
}

// With `exact`, a query that does not return exactly one row fails as SELECT INTO would.
void executeAndFetch(Frame& f, Value* p, Value& result) {
    SqlCursor& c = cursorArg(f, p[0]);
    executeCursor(f, c);
    const bool exact = !p[1].isNull() && p[1].asBool();
    if (exact && c.rows.size() > 1)
        throw OraError(1422, "exact fetch returns more than requested number of rows");
    const int32_t got = fetchRow(f, c);
    if (exact && got == 0) throw OraError(1403, "no data found");
    result = Value::ofInt(got);
}

void columnValue(Frame& f, Value* p, Value&) {
    SqlCursor& c = cursorArg(f, p[0]);
    if (c.kind != Kind::Query || !c.onRow) throw OraError(1002, "fetch out of sequence");
    const int32_t position = p[1].isNull() ? 0 : intOf(p[1]);
    const auto& row = c.rows[c.next - 1];
    if (!c.defines.count(position) || size_t(position) > row.size())
        throw OraError(1007, "variable not in select list");
    p[2] = coerce(row[size_t(position - 1)], *supplied::paramType(f, 2));
}

void variableValue(Frame& f, Value* p, Value&) {
    SqlCursor& c = cursorArg(f, p[0]);
    const std::string name = bindName(textArg(p[1]));
    auto it = c.binds.find(name);
    if (it == c.binds.end()) throw OraError(1006, "bind variable does not exist");
    p[2] = coerce(it->second, *supplied::paramType(f, 2));
}

// Oracle's type codes of DESC_REC.COL_TYPE.
int32_t typeCode(const std::string& t) {
    if (t == "NUMBER" || t == "INTEGER" || t == "FLOAT" || t == "DECIMAL") return 2;
    if (t == "DATE") return 12;
    if (t == "CHAR" || t == "NCHAR") return 96;
    if (t == "RAW") return 23;
    if (t == "CLOB" || t == "NCLOB") return 112;
    if (t == "BLOB") return 113;
    if (t.rfind("TIMESTAMP", 0) == 0) return 180;
    return 1;
}

int32_t maxLength(const SqlColumn& col) {
    const int32_t code = typeCode(col.dataType);
    if (code == 2) return 22;
    if (code == 12) return 7;
    if (code == 112 || code == 113) return 4000;
    return int32_t(col.length > 0 ? col.length : 4000);
}

void setField(Value& rec, const char* name, Value v) {
    Record& r = rec.mutableRec();
    const int i = r.type->fieldIndex(name);
    if (i >= 0) r.fields[size_t(i)] = coerce(std::move(v), *r.type->fields[size_t(i)].type);
}

void describeColumns(Frame& f, Value* p, Value&) {
    SqlCursor& c = cursorArg(f, p[0]);
    if (c.kind != Kind::Query) throw OraError(1003, "no statement parsed");
    SqlExecutor* sql = f.session->sql;
    if (!sql) throw OraError(942, "table or view does not exist");
    if (c.columns.empty()) c.columns = sql->describe(sqlOf(c), bindValues(c));
    Collection& out = supplied::outCollection(f, p, 2);
    const TypePtr& recType = supplied::paramType(f, 2)->element;
    int32_t n = 0;
    for (const SqlColumn& col : c.columns) {
        Value rec = makeRecord(recType);
        setField(rec, "COL_TYPE", Value::ofInt(typeCode(col.dataType)));
        setField(rec, "COL_MAX_LEN", Value::ofInt(maxLength(col)));
        setField(rec, "COL_NAME", Value::ofStr(col.name));
        setField(rec, "COL_NAME_LEN", Value::ofInt(int32_t(col.name.size())));
        setField(rec, "COL_PRECISION", Value::ofInt(int32_t(std::max<int64_t>(col.precision, 0))));
        setField(rec, "COL_SCALE", Value::ofInt(int32_t(std::max<int64_t>(col.scale, 0))));
        setField(rec, "COL_CHARSETFORM",
                 Value::ofInt(typeCode(col.dataType) == 1 || typeCode(col.dataType) == 96 ? 1 : 0));
        out.set(CollKey{false, ++n, {}}, std::move(rec));
    }
    p[1] = Value::ofInt(n);
}

void lastRowCount(Frame& f, Value*, Value& result) {
    result = Value::ofInt(cursorsOf(f).lastRowCount);
}

void closeCursor(Frame& f, Value* p, Value&) {
    cursorArg(f, p[0]);
    cursorsOf(f).open.erase(intOf(p[0]));
    p[0] = Value();
}

// The executed query's remaining rows become a REF CURSOR; the number is closed.
void toRefcursor(Frame& f, Value* p, Value& result) {
    SqlCursor& c = cursorArg(f, p[0]);
    if (c.kind != Kind::Query || !c.executed) throw OraError(1001, "invalid cursor");
    auto state = std::make_shared<CursorState>();
    state->open = true;
    state->rows.assign(c.rows.begin() + long(c.next), c.rows.end());
    if (!c.rows.empty()) state->columns = int(c.rows.front().size());
    cursorsOf(f).open.erase(intOf(p[0]));
    p[0] = Value();
    result = Value::ofCursor(std::move(state));
}

// An open REF CURSOR's remaining rows become a cursor number to fetch from; the REF CURSOR
// is closed.
void toCursorNumber(Frame& f, Value* p, Value& result) {
    if (p[0].kind() != VKind::Cursor || !p[0].cursor().open) throw OraError(1001, "invalid cursor");
    CursorState& state = p[0].cursor();
    Cursors& all = cursorsOf(f);
    const int32_t n = all.nextNumber++;
    SqlCursor& c = all.open[n];
    c.kind = Kind::Query;
    c.executed = true;
    c.rows.assign(state.rows.begin() + long(state.next), state.rows.end());
    const int width =
        state.columns >= 0 ? state.columns : (c.rows.empty() ? 0 : int(c.rows.front().size()));
    for (int i = 1; i <= width; ++i) c.columns.push_back(SqlColumn{"", "", 0, -1, -1});
    state.open = false;
    state.rows.clear();
    result = Value::ofInt(n);
}

}  // namespace

void registerDbmsSql() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"OPEN_CURSOR", openCursor},
                  {"IS_OPEN", isOpen},
                  {"PARSE", parse},
                  {"BIND_VARIABLE", bindVariable},
                  {"DEFINE_COLUMN", defineColumn},
                  {"EXECUTE", execute},
                  {"FETCH_ROWS", fetchRows},
                  {"EXECUTE_AND_FETCH", executeAndFetch},
                  {"COLUMN_VALUE", columnValue},
                  {"VARIABLE_VALUE", variableValue},
                  {"DESCRIBE_COLUMNS", describeColumns},
                  {"DESCRIBE_COLUMNS2", describeColumns},
                  {"LAST_ROW_COUNT", lastRowCount},
                  {"CLOSE_CURSOR", closeCursor},
                  {"TO_REFCURSOR", toRefcursor},
                  {"TO_CURSOR_NUMBER", toCursorNumber}};
    pkg.sessionEnded = [](SessionState& s) { sessions().drop(s); };
    registerNativePackage("DBMS_SQL", std::move(pkg));
}

}  // namespace ruvo::engine
