// DDL statements: the entry point and what CREATE, DROP and ALTER share; see ddl.h and
// ddl_internal.h.
#include "sql/ddl_internal.h"

#include "sql/grant_statement.h"
#include "sql/privileges.h"
#include "sql/schema.h"
#include "values/number.h"
#include "values/ora_error.h"

namespace ruvo::engine {

namespace {

// Oracle reports a missing keyword in DDL as ORA-00905 and any other token out of place as an
// invalid option, ORA-00922.
const CursorErrorPolicy kDdlErrors{{905, "missing keyword"},
                                   {922, "missing or invalid option"},
                                   {922, "missing or invalid option"},
                                   {903, "invalid table name"},
                                   {903, "invalid table name"}};

const char* const kIndexNamed =
    "SELECT 1 FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type = 'INDEX'";
// Tables, views, sequences and stored units share one namespace per schema; indexes, triggers
// and bodies have their own.
const char* const kObjectNamed =
    "SELECT 1 FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')";

}  // namespace

DdlParser::DdlParser(Database& db, Schema& schema, Catalog& catalog, const DdlHooks& hooks,
                     const std::vector<Token>& tokens)
    : TokenCursor(tokens, 0, tokens.size(), kDdlErrors),
      db_(db),
      schema_(schema),
      catalog_(catalog),
      hooks_(hooks) {}

// CREATE … | DROP … | ALTER … | TRUNCATE … | GRANT … | REVOKE … | COMMENT …; ANALYZE is
// accepted and changes nothing here.
void DdlParser::run() {
    if (acceptWord("CREATE")) return create();
    if (acceptWord("DROP")) return drop();
    if (acceptWord("ALTER")) return alter();
    if (acceptWord("TRUNCATE")) return truncate();
    if (word("GRANT") || word("REVOKE"))
        return transaction([&] { runGrantStatement(db_, tokens()); });
    if (acceptWord("COMMENT")) return comment();
    if (word("ANALYZE")) return;  // nothing to keep
    throw OraError(900, "invalid SQL statement");
}

// The password of IDENTIFIED BY: a name, kept as typed (the session undoes the lexer's
// upper-casing of unquoted words; passwords are case-sensitive).
std::string DdlParser::passwordWord() { return name({988, "missing or invalid password(s)"}); }

// [schema.]name; the schema defaults to the session user.
std::pair<std::string, std::string> DdlParser::objectName() {
    std::string a = name();
    if (acceptSym(".")) return {a, name()};
    return {db_.user(), a};
}

// [-]integer, as sizes and sequence bounds take it (ORA-02017 otherwise).
int64_t DdlParser::integer() {
    bool neg = acceptSym("-");
    if (cur().kind != TokenKind::Number) throw OraError(2017, "integer value required");
    auto v = Number::parse(cur().text).toInt64();
    advance();
    if (!v) throw OraError(2017, "integer value required");
    return neg ? -*v : *v;
}

// Whether the query over ruvo_objects (owner ?1, name ?2) finds a row.
bool DdlParser::rowExists(const char* sql, const std::string& owner, const std::string& name) {
    auto st = db_.prepare(sql);
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

// ORA-00955 when the name is taken in its namespace (indexes apart from the other objects).
void DdlParser::nameFree(const std::string& owner, const std::string& n, bool indexNamespace) {
    if (rowExists(indexNamespace ? kIndexNamed : kObjectNamed, owner, n))
        throw OraError(955, "name is already used by an existing object");
}

// Creating in one's own schema takes `own` (nothing when empty), in another's `any`.
void DdlParser::mayCreate(const std::string& owner, const char* own, const char* any) {
    const char* needed = owner == db_.user() ? own : any;
    if (*needed) Privileges(db_).requireSystem(db_.user(), needed);
}

// Changing another's object takes `any`; one the user may not even see is missing to it.
void DdlParser::mayChange(const std::string& owner, const std::string& object, const char* any,
                          int missingCode, const std::string& missingText) {
    if (owner == db_.user()) return;
    Privileges privileges(db_);
    if (privileges.hasSystem(db_.user(), any)) return;
    if (!privileges.sees(db_.user(), owner, object)) throw OraError(missingCode, missingText);
    throw OraError(1031, "insufficient privileges");
}

// One's own table or view of that name, or another's the user may change with `any`. Oracle
// does not look past the schema for these (no public dictionary view is a match).
const Relation& DdlParser::changeableRelation(const std::string& owner, const std::string& name,
                                              const char* type, const char* any) {
    const Relation* r = schema_.relation(owner, name);
    if (!r || r->owner != owner || r->type != type)
        throw OraError(942, "table or view does not exist");
    mayChange(owner, name, any, 942, "table or view does not exist");
    return *r;
}

// Records a unique index's key, so that ORA-00001 can name it.
void DdlParser::addConstraint(const std::string& owner, const std::string& cname,
                              const std::string& table, const char* type,
                              const std::string& columns) {
    auto st = db_.prepare("INSERT INTO ruvo_constraints VALUES (?1, ?2, ?3, ?4, ?5)");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, cname);
    bindText(st.get(), 3, table);
    bindText(st.get(), 4, type);
    bindText(st.get(), 5, columns);
    db_.run(st.get());
}

// ( column [ASC|DESC], … ) of a key or an index: SQLite's list, and the plain names in `plain`.
std::string DdlParser::columnList(std::string& plain) {
    expectSym("(");
    std::string s;
    do {
        std::string c = name();
        s += (s.empty() ? "" : ", ") + quoteIdentifier(c);
        plain += (plain.empty() ? "" : ",") + c;
        if (!acceptWord("ASC")) acceptWord("DESC");
    } while (acceptSym(","));
    expectSym(")");
    return s;
}

// The Oracle type of a column, which SQLite does not keep, for the dictionary and ora_store.
void DdlParser::recordColumn(const std::string& owner, const std::string& table, int id,
                             const Column& c) {
    auto st =
        db_.prepare("INSERT INTO ruvo_columns VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, table);
    sqlite3_bind_int(st.get(), 3, id);
    bindText(st.get(), 4, c.name);
    bindText(st.get(), 5, c.type);
    sqlite3_bind_int64(st.get(), 6, c.length);
    if (c.precision >= 0) sqlite3_bind_int64(st.get(), 7, c.precision);
    if (c.scale >= 0) sqlite3_bind_int64(st.get(), 8, c.scale);
    bindText(st.get(), 9, c.notNull ? "N" : "Y");
    bindText(st.get(), 10, c.charSemantics ? "C" : "B");
    db_.run(st.get());
}

OraError DdlParser::missingUnit(UnitType type, const std::string& shown) {
    if (type == UnitType::Trigger) return OraError(4080, "trigger '" + shown + "' does not exist");
    return OraError(4043, "object " + shown + " does not exist");
}

// PROCEDURE | FUNCTION | TRIGGER | PACKAGE [BODY] | TYPE [BODY]: the stored units DROP and
// ALTER … COMPILE name.
UnitType DdlParser::unitKind() {
    if (acceptWord("PROCEDURE")) return UnitType::Procedure;
    if (acceptWord("FUNCTION")) return UnitType::Function;
    if (acceptWord("TRIGGER")) return UnitType::Trigger;
    if (acceptWord("PACKAGE"))
        return acceptWord("BODY") ? UnitType::PackageBody : UnitType::Package;
    if (acceptWord("TYPE")) return acceptWord("BODY") ? UnitType::TypeBody : UnitType::Type;
    throw OraError(950, "invalid DROP option");
}

// One reader per statement: its cursor holds the statement's tokens by reference.
void runDdl(Database& db, Schema& schema, Catalog& catalog, const DdlHooks& hooks,
            const std::vector<Token>& tokens) {
    DdlParser(db, schema, catalog, hooks, tokens).run();
}

}  // namespace ruvo::engine
