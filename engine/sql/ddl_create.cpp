// CREATE TABLE, INDEX, SEQUENCE, VIEW and USER. Oracle's column types are recorded beside the
// SQLite table, which keeps any value in any column; constraints are kept and enforced as
// constraints.h says. See ddl_internal.h.
#include "sql/ddl_internal.h"

#include "sql/privileges.h"
#include "sql/schema.h"
#include "sql/sqlite_catalog.h"
#include "sql/translator.h"
#include "values/ora_error.h"

#include <algorithm>
#include <climits>
#include <set>

namespace ruvo::engine {

// CREATE [OR REPLACE] [GLOBAL TEMPORARY] TABLE | [UNIQUE] INDEX | SEQUENCE
//   | [NOFORCE|FORCE] [EDITIONING] VIEW | USER …; synonyms are not kept.
void DdlParser::create() {
    bool orReplace = false;
    if (acceptWord("OR")) {
        expectWord("REPLACE");
        orReplace = true;
    }
    if (acceptWord("GLOBAL")) expectWord("TEMPORARY");
    if (acceptWord("TABLE")) return createTable();
    bool unique = acceptWord("UNIQUE");
    if (acceptWord("INDEX")) return createIndex(unique);
    if (acceptWord("SEQUENCE")) return createSequence();
    if (!acceptWord("NOFORCE") && !acceptWord("FORCE")) acceptWord("EDITIONING");
    if (acceptWord("VIEW")) return createView(orReplace);
    if (acceptWord("USER")) return createUser();
    if (acceptWord("SYNONYM") || acceptWord("PUBLIC"))
        throw OraError(3001, "unimplemented feature");
    throw OraError(901, "invalid CREATE command");
}

// CREATE USER name IDENTIFIED BY password: the account belongs to the server, which commits it
// first; the schema is recorded here.
void DdlParser::createUser() {
    std::string user = name();
    expectWord("IDENTIFIED");
    expectWord("BY");
    std::string password = passwordWord();
    if (!hooks_.createUser) throw OraError(1031, "insufficient privileges");
    Privileges(db_).requireSystem(db_.user(), "CREATE USER");
    hooks_.createUser(user, password);
    // After the account's own commit: a snapshot from before it could not be written on.
    transaction([&] { registerSchemaUser(db_, user); });
}

// An Oracle type name with its size: the ANSI names map to Oracle's (INTEGER is NUMBER(38,0)),
// and lengths and precisions are checked against Oracle's limits (ORA-00910, ORA-01727).
void DdlParser::columnType(Column& c) {
    std::string t = name();
    if (t == "DOUBLE" && acceptWord("PRECISION")) t = "FLOAT";
    if (t == "LONG" && acceptWord("RAW")) t = "LONG RAW";
    if (t == "INTEGER" || t == "INT" || t == "SMALLINT") {
        c.type = "NUMBER";
        c.precision = 38;
        c.scale = 0;
        return;
    }
    c.type = t == "VARCHAR" ? "VARCHAR2" : t;
    if (acceptSym("(")) {
        if (acceptSym("*")) c.precision = -1;
        else c.precision = integer();
        if (acceptSym(",")) c.scale = integer();
        if (acceptWord("CHAR")) c.charSemantics = true;
        else acceptWord("BYTE");
        expectSym(")");
    }
    if (c.type == "VARCHAR2" || c.type == "NVARCHAR2" || c.type == "CHAR" || c.type == "NCHAR" ||
        c.type == "RAW") {
        c.length = c.precision < 0 ? (c.type == "CHAR" || c.type == "NCHAR" ? 1 : -1) : c.precision;
        if (c.length < 0) throw OraError(906, "missing left parenthesis");
        const bool fixed = c.type == "CHAR" || c.type == "NCHAR" || c.type == "RAW";
        if (c.length > (fixed ? 2000 : 4000))
            throw OraError(910, "specified length too long for its datatype");
        c.precision = c.scale = -1;
        if (c.type == "NVARCHAR2" || c.type == "NCHAR") c.charSemantics = true;
    } else if (c.type == "NUMBER") {
        c.length = 22;
        if (c.precision > 38 || c.precision == 0)
            throw OraError(1727, "numeric precision specifier is out of range (1 to 38)");
    } else if (c.type == "FLOAT") {
        c.length = 22;
        c.precision = c.scale = -1;
    } else if (c.type == "DATE") {
        c.length = 7;
    } else if (c.type == "TIMESTAMP") {
        c.type = "DATE";  // kept to the second, as DATE
        c.length = 7;
        c.precision = c.scale = -1;
        while (acceptWord("WITH") || acceptWord("LOCAL") || acceptWord("TIME") ||
               acceptWord("ZONE")) {
        }
    } else if (c.type == "CLOB" || c.type == "BLOB" || c.type == "LONG" || c.type == "LONG RAW" ||
               c.type == "NCLOB") {
        c.length = 4000;
    } else {
        throw OraError(902, "invalid datatype");
    }
}

// A column of CREATE TABLE or ALTER TABLE ADD: name, type, DEFAULT and column constraints.
DdlParser::Column DdlParser::columnDefinition(Translator& translator,
                                              std::vector<Constraint>& constraints) {
    Column c;
    c.name = name();
    if (word("GENERATED") || word("AS")) {
        c.type = "NUMBER";  // a virtual column's type is its expression's; kept as NUMBER
        c.length = 22;
    } else {
        columnType(c);
    }
    while (!atEnd() && !cur().isSymbol(",") && !cur().isSymbol(")")) {
        if (acceptWord("GENERATED")) {
            generatedClause(c);
        } else if (acceptWord("AS")) {
            virtualExpression(c);
        } else if (acceptWord("VIRTUAL")) {
        } else if (acceptWord("DEFAULT")) {
            if (acceptWord("ON")) {
                expectWord("NULL");
                c.defaultOnNull = c.notNull = true;
            }
            size_t start = position();
            static const std::set<std::string> stops = {"CONSTRAINT", "NOT",    "NULL",
                                                        "PRIMARY",    "UNIQUE", "CHECK",
                                                        "REFERENCES"};
            skipBalancedUntil([](const Token& x) {
                return x.isSymbol(",") || (x.kind == TokenKind::Identifier && stops.count(x.text));
            });
            c.defaultSql = translator.expression(tokens(), start, position());
        } else if (acceptWord("NULL")) {
        } else if (word("CONSTRAINT") || word("NOT") || word("PRIMARY") || word("UNIQUE") ||
                   word("CHECK") || word("REFERENCES")) {
            Constraint k = constraintClause(c.name);
            // SQLite keeps NOT NULL and a primary key's columns are NOT NULL
            if ((k.type == "C" && k.checkEnd == k.checkBegin) || k.type == "P") c.notNull = true;
            constraints.push_back(std::move(k));
        } else if (acceptWord("ENABLE") || acceptWord("DISABLE")) {
        } else {
            throw OraError(907, "missing right parenthesis");
        }
    }
    return c;
}

// The column as SQLite's CREATE TABLE or ADD COLUMN writes it.
std::string DdlParser::columnSql(const Column& c) {
    std::string sql = quoteIdentifier(c.name);
    if (c.notNull) sql += " NOT NULL";
    if (!c.defaultSql.empty()) sql += " DEFAULT (" + c.defaultSql + ")";
    if (!c.virtualSql.empty()) sql += " GENERATED ALWAYS AS (" + c.virtualSql + ") VIRTUAL";
    return sql;
}

// CREATE TABLE name { AS query | ( column | table constraint, … ) [storage clauses] }; a
// PRIMARY KEY's columns are NOT NULL, as in Oracle.
void DdlParser::createTable() {
    auto [owner, table] = objectName();
    mayCreate(owner, "CREATE TABLE", "CREATE ANY TABLE");
    Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
    if (acceptWord("AS")) {
        Translation q = translator.query(tokens(), position(), rangeEnd());
        transaction([&] {
            nameFree(owner, table, false);
            std::string cols;
            for (auto& c : q.columns) cols += (cols.empty() ? "" : ", ") + quoteIdentifier(c);
            db_.exec("CREATE TABLE " + sqliteName(owner, table) + " (" + cols + ")");
            db_.exec("INSERT INTO " + sqliteName(owner, table) + " SELECT * FROM (" + q.sql + ")");
            schema_.addObject(owner, table, "TABLE");
            int id = 0;
            for (auto& c : q.columns) {
                Column column;
                column.name = c;
                recordColumn(owner, table, ++id, column);
            }
        });
        return;
    }
    expectSym("(");
    std::vector<Column> columns;
    std::vector<Constraint> constraints;
    do {
        if (atConstraint()) constraints.push_back(constraintClause(""));
        else columns.push_back(columnDefinition(translator, constraints));
    } while (acceptSym(","));
    expectSym(")");
    skipToEnd();  // storage clauses (TABLESPACE …) mean nothing here
    if (columns.empty()) throw OraError(904, "\"\": invalid identifier");
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (auto& c : columns) {
        if (!seen.insert(c.name).second) throw OraError(957, "duplicate column name");
        names.push_back(c.name);
    }
    translateVirtualColumns(columns, names);
    for (auto& k : constraints)
        if (k.type == "P")
            for (auto& c : columns)
                if (std::find(k.columns.begin(), k.columns.end(), c.name) != k.columns.end())
                    c.notNull = true;

    std::string sql = "CREATE TABLE " + sqliteName(owner, table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        auto& c = columns[i];
        sql += (i ? ", " : "") + columnSql(c);
    }
    sql += ")";
    transaction([&] {
        nameFree(owner, table, false);
        db_.exec(sql);
        const int64_t tableId = schema_.addObject(owner, table, "TABLE");
        int id = 0;
        for (auto& c : columns) {
            recordColumn(owner, table, ++id, c);
            recordColumnRule(owner, table, tableId, c);
        }
        applyConstraints(owner, table, names, constraints);
    });
}

// CREATE [UNIQUE] INDEX name ON table (columns): a unique index is also a constraint to the
// dictionary, as Oracle lists it.
void DdlParser::createIndex(bool unique) {
    auto [owner, index] = objectName();
    expectWord("ON");
    auto [towner, table] = objectName();
    std::string plain;
    std::string cols = columnList(plain);
    skipToEnd();
    const Relation* r = schema_.relation(towner, table);
    if (!r || r->owner != towner) throw OraError(942, "table or view does not exist");
    mayCreate(owner, "", "CREATE ANY INDEX");
    mayChange(towner, table, "CREATE ANY INDEX", 942, "table or view does not exist");
    transaction([&] {
        nameFree(owner, index, true);
        db_.exec(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                 sqliteName(owner, index) + " ON " + r->sqlite + " (" + cols + ")");
        schema_.addObject(owner, index, "INDEX");
        auto dep = db_.prepare("INSERT INTO ruvo_dependencies VALUES (?1, ?2, 'INDEX', ?3)");
        bindText(dep.get(), 1, owner);
        bindText(dep.get(), 2, index);
        bindText(dep.get(), 3, table);
        db_.run(dep.get());
        if (unique) addConstraint(towner, index, table, "U", plain);
    });
}

// CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] [MINVALUE n] [MAXVALUE n] [CYCLE] …,
// with Oracle's defaults for what is left out (ascending from 1, descending from -1).
void DdlParser::createSequence() {
    auto [owner, seq] = objectName();
    mayCreate(owner, "CREATE SEQUENCE", "CREATE ANY SEQUENCE");
    int64_t start = LLONG_MIN, increment = 1, minValue = LLONG_MIN, maxValue = LLONG_MIN;
    bool cycle = false;
    while (!atEnd()) {
        if (acceptWord("START")) {
            expectWord("WITH");
            start = integer();
        } else if (acceptWord("INCREMENT")) {
            expectWord("BY");
            increment = integer();
            if (increment == 0) throw OraError(4002, "INCREMENT must be a non-zero integer");
        } else if (acceptWord("MINVALUE")) minValue = integer();
        else if (acceptWord("MAXVALUE")) maxValue = integer();
        else if (acceptWord("CYCLE")) cycle = true;
        else if (acceptWord("CACHE")) integer();
        else if (acceptWord("NOMINVALUE") || acceptWord("NOMAXVALUE") || acceptWord("NOCYCLE") ||
                 acceptWord("NOCACHE") || acceptWord("ORDER") || acceptWord("NOORDER")) {
        } else throw OraError(933, "SQL command not properly ended");
    }
    if (minValue == LLONG_MIN) minValue = increment > 0 ? 1 : -(int64_t(1) << 62);
    if (maxValue == LLONG_MIN) maxValue = increment > 0 ? (int64_t(1) << 62) : -1;
    if (start == LLONG_MIN) start = increment > 0 ? minValue : maxValue;
    transaction([&] {
        nameFree(owner, seq, false);
        insertSequence(owner, seq, start, increment, minValue, maxValue, cycle);
    });
}

// CREATE [OR REPLACE] VIEW name [(names)] AS query [WITH READ ONLY | CHECK OPTION]; replacing a
// view makes the units that use it INVALID, as Oracle does.
void DdlParser::createView(bool orReplace) {
    auto [owner, view] = objectName();
    mayCreate(owner, "CREATE VIEW", "CREATE ANY VIEW");
    std::vector<std::string> names;
    if (acceptSym("(")) {
        do names.push_back(name());
        while (acceptSym(","));
        expectSym(")");
    }
    expectWord("AS");
    size_t start = position();
    size_t stop = rangeEnd();
    for (size_t i = start; i + 1 < rangeEnd(); ++i)
        if (tokens()[i].isWord("WITH") &&
            (tokens()[i + 1].isWord("READ") || tokens()[i + 1].isWord("CHECK")))
            stop = i;
    Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
    Translation q = translator.query(tokens(), start, stop);
    if (names.empty()) names = q.columns;
    if (names.size() != q.columns.size())
        throw OraError(1730, "invalid number of column names specified");
    transaction([&] {
        auto existing = schema_.objectType(owner, view);
        if (existing && (*existing != "VIEW" || !orReplace))
            throw OraError(955, "name is already used by an existing object");
        if (existing) {
            db_.exec("DROP VIEW " + sqliteName(owner, view));
            schema_.touchObject(owner, view, "VIEW");
            invalidateDependants(db_, owner, view);
        } else {
            schema_.addObject(owner, view, "VIEW");
        }
        std::string cols;
        for (auto& n : names) cols += (cols.empty() ? "" : ", ") + quoteIdentifier(n);
        db_.exec("CREATE VIEW " + sqliteName(owner, view) + " (" + cols + ") AS " + q.sql);
    });
}

}  // namespace ruvo::engine
