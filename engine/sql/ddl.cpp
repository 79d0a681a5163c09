// DDL statements; see ddl.h.
#include "sql/ddl.h"

#include "sql/codec.h"
#include "sql/database.h"
#include "sql/grant_statement.h"
#include "sql/privileges.h"
#include "sql/schema.h"
#include "sql/sqlite_catalog.h"
#include "sql/translator.h"
#include "values/functions.h"
#include "values/number.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <set>

namespace ruvo::engine {

namespace {

void bindText(sqlite3_stmt* st, int i, const std::string& s) { sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }

class DdlParser {
public:
    DdlParser(Database& db, Schema& schema, Catalog& catalog, const DdlHooks& hooks, const std::vector<Token>& tk)
        : db_(db), schema_(schema), catalog_(catalog), hooks_(hooks), tk_(tk) {}

    void run() {
        if (acceptWord("CREATE")) return create();
        if (acceptWord("DROP")) return drop();
        if (acceptWord("ALTER")) return alter();
        if (acceptWord("TRUNCATE")) return truncate();
        if (word("GRANT") || word("REVOKE")) return transaction([&] { runGrantStatement(db_, tk_); });
        if (word("COMMENT") || word("ANALYZE")) return;  // nothing to keep
        throw OraError(900, "invalid SQL statement");
    }

private:
    Database& db_;
    Schema& schema_;
    Catalog& catalog_;
    const DdlHooks& hooks_;
    const std::vector<Token>& tk_;
    size_t pos_ = 0;

    // ---- tokens ----
    const Token& cur() const {
        static const Token eof;
        return pos_ < tk_.size() ? tk_[pos_] : eof;
    }
    bool atEnd() const { return pos_ >= tk_.size(); }
    bool word(const char* w) const { return cur().isWord(w); }
    bool acceptWord(const char* w) {
        if (!word(w)) return false;
        ++pos_;
        return true;
    }
    bool acceptSym(const char* s) {
        if (!cur().isSymbol(s)) return false;
        ++pos_;
        return true;
    }
    void expectWord(const char* w) {
        if (!acceptWord(w)) throw OraError(905, "missing keyword");
    }
    void expectSym(const char* s) {
        if (acceptSym(s)) return;
        if (std::string(s) == "(") throw OraError(906, "missing left parenthesis");
        if (std::string(s) == ")") throw OraError(907, "missing right parenthesis");
        throw OraError(922, "missing or invalid option");
    }
    std::string name() {
        const Token& t = cur();
        if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier) throw OraError(903, "invalid table name");
        ++pos_;
        return t.text;
    }
    // The password of IDENTIFIED BY: a name, kept as typed (the session undoes the lexer's
    // upper-casing of unquoted words; passwords are case-sensitive).
    std::string passwordWord() {
        const Token& t = cur();
        if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier) throw OraError(988, "missing or invalid password(s)");
        ++pos_;
        return t.text;
    }
    // [schema.]name; the schema defaults to the session user.
    std::pair<std::string, std::string> objectName() {
        std::string a = name();
        if (acceptSym(".")) return {a, name()};
        return {db_.user(), a};
    }
    size_t skipBalanced() {
        int depth = 0;
        while (!atEnd()) {
            if (cur().isSymbol("(")) depth++;
            else if (cur().isSymbol(")")) {
                if (depth == 0) break;
                depth--;
            }
            ++pos_;
        }
        return pos_;
    }
    int64_t integer() {
        bool neg = acceptSym("-");
        if (cur().kind != TokenKind::Number) throw OraError(2017, "integer value required");
        auto v = Number::parse(cur().text).toInt64();
        ++pos_;
        if (!v) throw OraError(2017, "integer value required");
        return neg ? -*v : *v;
    }
    void finish() {
        if (!atEnd()) throw OraError(922, "missing or invalid option");
    }

    // ---- helpers ----
    void nameFree(const std::string& owner, const std::string& n, bool indexNamespace) {
        auto st = db_.prepare(indexNamespace ? "SELECT 1 FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type = 'INDEX'"
                                             : "SELECT 1 FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')");
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, n);
        if (sqlite3_step(st.get()) == SQLITE_ROW) throw OraError(955, "name is already used by an existing object");
    }
    // Creating in one's own schema takes `own` (nothing when empty), in another's `any`.
    void mayCreate(const std::string& owner, const char* own, const char* any) {
        const char* needed = owner == db_.user() ? own : any;
        if (*needed) Privileges(db_).requireSystem(db_.user(), needed);
    }
    // Changing another's object takes `any`; one the user may not even see is missing to it.
    void mayChange(const std::string& owner, const std::string& object, const char* any, int missingCode,
                   const std::string& missingText) {
        if (owner == db_.user()) return;
        Privileges privileges(db_);
        if (privileges.hasSystem(db_.user(), any)) return;
        if (!privileges.sees(db_.user(), owner, object)) throw OraError(missingCode, missingText);
        throw OraError(1031, "insufficient privileges");
    }
    // Runs `body` as one committed unit of work after committing what was open.
    template <class F>
    void transaction(F body) {
        db_.beginWriteTransaction();
        try {
            body();
            db_.commit();
        } catch (...) {
            db_.rollback();
            throw;
        }
        db_.bumpGeneration();
    }
    void addConstraint(const std::string& owner, std::string cname, const std::string& table, const char* type, const std::string& columns) {
        if (cname.empty()) {
            auto st = db_.prepare("SELECT COALESCE(MAX(rowid), 0) + 1 FROM ruvo_constraints");
            sqlite3_step(st.get());
            std::string n = std::to_string(sqlite3_column_int64(st.get(), 0));
            cname = "SYS_C" + std::string(n.size() < 7 ? 7 - n.size() : 0, '0') + n;
        }
        auto st = db_.prepare("INSERT INTO ruvo_constraints VALUES (?1, ?2, ?3, ?4, ?5)");
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, cname);
        bindText(st.get(), 3, table);
        bindText(st.get(), 4, type);
        bindText(st.get(), 5, columns);
        db_.run(st.get());
    }
    std::string columnList(std::string* plain) {
        expectSym("(");
        std::string s;
        do {
            std::string c = name();
            s += (s.empty() ? "" : ", ") + quoteIdentifier(c);
            if (plain) *plain += (plain->empty() ? "" : ",") + c;
            if (!acceptWord("ASC")) acceptWord("DESC");
        } while (acceptSym(","));
        expectSym(")");
        return s;
    }

    // ---- CREATE ----
    void create() {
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
        if (acceptWord("NOFORCE") || acceptWord("FORCE") || acceptWord("EDITIONING") || true) {
            if (acceptWord("VIEW")) return createView(orReplace);
        }
        if (acceptWord("USER")) {
            std::string user = name();
            expectWord("IDENTIFIED");
            expectWord("BY");
            std::string password = passwordWord();
            if (!hooks_.createUser) throw OraError(1031, "insufficient privileges");
            Privileges(db_).requireSystem(db_.user(), "CREATE USER");
            hooks_.createUser(user, password);
            // After the account's own commit: a snapshot from before it could not be written on.
            transaction([&] { registerSchemaUser(db_, user); });
            return;
        }
        if (acceptWord("SYNONYM") || acceptWord("PUBLIC")) throw OraError(3001, "unimplemented feature");
        throw OraError(901, "invalid CREATE command");
    }

    struct Column {
        std::string name, type, defaultSql;
        int64_t length = 0, precision = -1, scale = -1;
        bool notNull = false, charSemantics = false;
    };

    struct Constraint {
        std::string name, type, columns;
    };

    void columnType(Column& c) {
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
        if (c.type == "VARCHAR2" || c.type == "NVARCHAR2" || c.type == "CHAR" || c.type == "NCHAR" || c.type == "RAW") {
            c.length = c.precision < 0 ? (c.type == "CHAR" || c.type == "NCHAR" ? 1 : -1) : c.precision;
            if (c.length < 0) throw OraError(906, "missing left parenthesis");
            const bool fixed = c.type == "CHAR" || c.type == "NCHAR" || c.type == "RAW";
            if (c.length > (fixed ? 2000 : 4000)) throw OraError(910, "specified length too long for its datatype");
            c.precision = c.scale = -1;
            if (c.type == "NVARCHAR2" || c.type == "NCHAR") c.charSemantics = true;
        } else if (c.type == "NUMBER") {
            c.length = 22;
            if (c.precision > 38 || c.precision == 0) throw OraError(1727, "numeric precision specifier is out of range (1 to 38)");
        } else if (c.type == "FLOAT") {
            c.length = 22;
            c.precision = c.scale = -1;
        } else if (c.type == "DATE") {
            c.length = 7;
        } else if (c.type == "TIMESTAMP") {
            c.type = "DATE";  // kept to the second, as DATE
            c.length = 7;
            c.precision = c.scale = -1;
            while (acceptWord("WITH") || acceptWord("LOCAL") || acceptWord("TIME") || acceptWord("ZONE")) {}
        } else if (c.type == "CLOB" || c.type == "BLOB" || c.type == "LONG" || c.type == "LONG RAW" || c.type == "NCLOB") {
            c.length = 4000;
        } else {
            throw OraError(902, "invalid datatype");
        }
    }

    // A column of CREATE TABLE or ALTER TABLE ADD: name, type, DEFAULT and column constraints.
    Column columnDefinition(Translator& translator, std::vector<Constraint>& constraints, std::string& tableConstraints) {
        Column c;
        c.name = name();
        columnType(c);
        while (!atEnd() && !cur().isSymbol(",") && !cur().isSymbol(")")) {
            std::string ccname;
            if (acceptWord("CONSTRAINT")) ccname = name();
            if (acceptWord("DEFAULT")) {
                size_t start = pos_;
                int depth = 0;
                static const std::set<std::string> stops = {"CONSTRAINT", "NOT", "NULL", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES"};
                while (!atEnd()) {
                    if (cur().isSymbol("(")) depth++;
                    else if (cur().isSymbol(")")) {
                        if (depth == 0) break;
                        depth--;
                    } else if (depth == 0 && (cur().isSymbol(",") || (cur().kind == TokenKind::Identifier && stops.count(cur().text)))) break;
                    ++pos_;
                }
                c.defaultSql = translator.expression(tk_, start, pos_);
            } else if (acceptWord("NOT")) {
                expectWord("NULL");
                c.notNull = true;
            } else if (acceptWord("NULL")) {
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                c.notNull = true;
                tableConstraints += ", PRIMARY KEY (" + quoteIdentifier(c.name) + ")";
                constraints.push_back({ccname, "P", c.name});
            } else if (acceptWord("UNIQUE")) {
                tableConstraints += ", UNIQUE (" + quoteIdentifier(c.name) + ")";
                constraints.push_back({ccname, "U", c.name});
            } else if (acceptWord("CHECK")) {
                expectSym("(");
                skipBalanced();
                expectSym(")");
            } else if (acceptWord("REFERENCES")) {
                objectName();
                if (acceptSym("(")) {
                    skipBalanced();
                    expectSym(")");
                }
                if (acceptWord("ON")) {
                    expectWord("DELETE");
                    if (!acceptWord("CASCADE")) {
                        expectWord("SET");
                        expectWord("NULL");
                    }
                }
            } else if (acceptWord("ENABLE") || acceptWord("DISABLE")) {
            } else {
                throw OraError(907, "missing right parenthesis");
            }
        }
        return c;
    }

    // The column as SQLite's CREATE TABLE or ADD COLUMN writes it.
    static std::string columnSql(const Column& c) {
        std::string sql = quoteIdentifier(c.name);
        if (c.notNull) sql += " NOT NULL";
        if (!c.defaultSql.empty()) sql += " DEFAULT (" + c.defaultSql + ")";
        return sql;
    }

    void createTable() {
        auto [owner, table] = objectName();
        mayCreate(owner, "CREATE TABLE", "CREATE ANY TABLE");
        Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
        if (acceptWord("AS")) {
            Translation q = translator.query(tk_, pos_, tk_.size());
            transaction([&] {
                nameFree(owner, table, false);
                std::string cols;
                for (auto& c : q.columns) cols += (cols.empty() ? "" : ", ") + quoteIdentifier(c);
                db_.exec("CREATE TABLE " + sqliteName(owner, table) + " (" + cols + ")");
                db_.exec("INSERT INTO " + sqliteName(owner, table) + " SELECT * FROM (" + q.sql + ")");
                schema_.addObject(owner, table, "TABLE");
                int id = 0;
                for (auto& c : q.columns) recordColumn(owner, table, ++id, Column{c, "", "", 0, -1, -1, false, false});
            });
            return;
        }
        expectSym("(");
        std::vector<Column> columns;
        std::vector<Constraint> constraints;
        std::string tableConstraints;
        do {
            std::string cname;
            if (acceptWord("CONSTRAINT")) cname = name();
            if (word("PRIMARY") || word("UNIQUE") || word("CHECK") || word("FOREIGN")) {
                if (acceptWord("PRIMARY")) {
                    expectWord("KEY");
                    std::string plain;
                    tableConstraints += ", PRIMARY KEY (" + columnList(&plain) + ")";
                    constraints.push_back({cname, "P", plain});
                } else if (acceptWord("UNIQUE")) {
                    std::string plain;
                    tableConstraints += ", UNIQUE (" + columnList(&plain) + ")";
                    constraints.push_back({cname, "U", plain});
                } else {
                    // CHECK and FOREIGN KEY are accepted and not enforced.
                    while (!atEnd() && !cur().isSymbol(",") && !cur().isSymbol(")")) {
                        if (acceptSym("(")) {
                            skipBalanced();
                            expectSym(")");
                        } else {
                            ++pos_;
                        }
                    }
                }
                continue;
            }
            columns.push_back(columnDefinition(translator, constraints, tableConstraints));
        } while (acceptSym(","));
        expectSym(")");
        while (!atEnd()) ++pos_;  // storage clauses (TABLESPACE …) mean nothing here
        if (columns.empty()) throw OraError(904, "\"\": invalid identifier");
        std::set<std::string> seen;
        for (auto& c : columns)
            if (!seen.insert(c.name).second) throw OraError(957, "duplicate column name");
        for (auto& k : constraints)
            if (k.type == "P")
                for (auto& c : columns)
                    if (("," + k.columns + ",").find("," + c.name + ",") != std::string::npos) c.notNull = true;

        std::string sql = "CREATE TABLE " + sqliteName(owner, table) + " (";
        for (size_t i = 0; i < columns.size(); ++i) {
            auto& c = columns[i];
            sql += (i ? ", " : "") + columnSql(c);
        }
        sql += tableConstraints + ")";
        transaction([&] {
            nameFree(owner, table, false);
            db_.exec(sql);
            schema_.addObject(owner, table, "TABLE");
            int id = 0;
            for (auto& c : columns) recordColumn(owner, table, ++id, c);
            for (auto& k : constraints) {
                addConstraint(owner, k.name, table, k.type.c_str(), k.columns);
                if (k.type == "P" && !k.name.empty()) schema_.addObject(owner, k.name, "INDEX");
            }
        });
    }

    void recordColumn(const std::string& owner, const std::string& table, int id, const Column& c) {
        auto st = db_.prepare("INSERT INTO ruvo_columns VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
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

    void createIndex(bool unique) {
        auto [owner, index] = objectName();
        expectWord("ON");
        auto [towner, table] = objectName();
        std::string plain;
        std::string cols = columnList(&plain);
        while (!atEnd()) ++pos_;
        const Relation* r = schema_.relation(towner, table);
        if (!r || r->owner != towner) throw OraError(942, "table or view does not exist");
        mayCreate(owner, "", "CREATE ANY INDEX");
        mayChange(towner, table, "CREATE ANY INDEX", 942, "table or view does not exist");
        transaction([&] {
            nameFree(owner, index, true);
            db_.exec(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + sqliteName(owner, index) + " ON " + r->sqlite + " (" + cols + ")");
            schema_.addObject(owner, index, "INDEX");
            auto dep = db_.prepare("INSERT INTO ruvo_dependencies VALUES (?1, ?2, 'INDEX', ?3)");
            bindText(dep.get(), 1, owner);
            bindText(dep.get(), 2, index);
            bindText(dep.get(), 3, table);
            db_.run(dep.get());
            if (unique) addConstraint(towner, index, table, "U", plain);
        });
    }

    void createSequence() {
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
            else if (acceptWord("NOMINVALUE") || acceptWord("NOMAXVALUE") || acceptWord("NOCYCLE") || acceptWord("NOCACHE") ||
                     acceptWord("ORDER") || acceptWord("NOORDER")) {
            } else throw OraError(933, "SQL command not properly ended");
        }
        if (minValue == LLONG_MIN) minValue = increment > 0 ? 1 : -(int64_t(1) << 62);
        if (maxValue == LLONG_MIN) maxValue = increment > 0 ? (int64_t(1) << 62) : -1;
        if (start == LLONG_MIN) start = increment > 0 ? minValue : maxValue;
        transaction([&] {
            nameFree(owner, seq, false);
            auto st = db_.prepare("INSERT INTO ruvo_sequences VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            bindText(st.get(), 1, owner);
            bindText(st.get(), 2, seq);
            sqlite3_bind_int64(st.get(), 3, start - increment);
            sqlite3_bind_int64(st.get(), 4, increment);
            sqlite3_bind_int64(st.get(), 5, minValue);
            sqlite3_bind_int64(st.get(), 6, maxValue);
            bindText(st.get(), 7, cycle ? "Y" : "N");
            db_.run(st.get());
            schema_.addObject(owner, seq, "SEQUENCE");
        });
    }

    void createView(bool orReplace) {
        auto [owner, view] = objectName();
        mayCreate(owner, "CREATE VIEW", "CREATE ANY VIEW");
        std::vector<std::string> names;
        if (acceptSym("(")) {
            do names.push_back(name());
            while (acceptSym(","));
            expectSym(")");
        }
        expectWord("AS");
        size_t start = pos_;
        size_t stop = tk_.size();
        for (size_t i = start; i + 1 < tk_.size(); ++i)
            if (tk_[i].isWord("WITH") && (tk_[i + 1].isWord("READ") || tk_[i + 1].isWord("CHECK"))) stop = i;
        Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
        Translation q = translator.query(tk_, start, stop);
        if (names.empty()) names = q.columns;
        if (names.size() != q.columns.size()) throw OraError(1730, "invalid number of column names specified");
        transaction([&] {
            auto existing = schema_.objectType(owner, view);
            if (existing && (*existing != "VIEW" || !orReplace)) throw OraError(955, "name is already used by an existing object");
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

    // ---- DROP ----
    void drop() {
        if (acceptWord("TABLE")) {
            auto [owner, table] = objectName();
            acceptWord("CASCADE");
            acceptWord("CONSTRAINTS");
            acceptWord("PURGE");
            finish();
            const Relation* r = schema_.relation(owner, table);
            if (!r || r->owner != owner || r->type != "TABLE") throw OraError(942, "table or view does not exist");
            mayChange(owner, table, "DROP ANY TABLE", 942, "table or view does not exist");
            transaction([&] {
                db_.exec("DROP TABLE " + r->sqlite);
                dropTableMetadata(owner, table);
            });
            return;
        }
        if (acceptWord("VIEW")) {
            auto [owner, view] = objectName();
            finish();
            const Relation* r = schema_.relation(owner, view);
            if (!r || r->owner != owner || r->type != "VIEW") throw OraError(942, "table or view does not exist");
            mayChange(owner, view, "DROP ANY VIEW", 942, "table or view does not exist");
            transaction([&] {
                db_.exec("DROP VIEW " + r->sqlite);
                schema_.removeObject(owner, view, "VIEW");
                invalidateDependants(db_, owner, view);
            });
            return;
        }
        if (acceptWord("SEQUENCE")) {
            auto [owner, seq] = objectName();
            finish();
            if (!schema_.sequenceExists(owner, seq)) throw OraError(2289, "sequence does not exist");
            mayChange(owner, seq, "DROP ANY SEQUENCE", 2289, "sequence does not exist");
            transaction([&] {
                auto st = db_.prepare("DELETE FROM ruvo_sequences WHERE owner = ?1 AND name = ?2");
                bindText(st.get(), 1, owner);
                bindText(st.get(), 2, seq);
                db_.run(st.get());
                schema_.removeObject(owner, seq, "SEQUENCE");
            });
            db_.sequenceValues.erase(owner + "." + seq);
            return;
        }
        if (acceptWord("INDEX")) {
            auto [owner, index] = objectName();
            finish();
            if (!schema_.objectType(owner, index) && !indexExists(owner, index)) throw OraError(1418, "specified index does not exist");
            mayChange(owner, index, "DROP ANY INDEX", 1418, "specified index does not exist");
            transaction([&] {
                db_.exec("DROP INDEX IF EXISTS " + sqliteName(owner, index));
                schema_.removeObject(owner, index, "INDEX");
                auto st = db_.prepare("DELETE FROM ruvo_constraints WHERE owner = ?1 AND constraint_name = ?2");
                bindText(st.get(), 1, owner);
                bindText(st.get(), 2, index);
                db_.run(st.get());
            });
            return;
        }
        UnitType type = unitKind();
        auto [owner, unit] = objectName();
        acceptWord("FORCE");
        finish();
        if (catalog_.find(owner, unit, type))
            mayChange(owner, unit, type == UnitType::Trigger ? "DROP ANY TRIGGER" : "DROP ANY PROCEDURE", 4043,
                      "object " + unit + " does not exist");
        if (!catalog_.drop(owner, unit, type)) throw OraError(4043, "object " + unit + " does not exist");
    }

    bool indexExists(const std::string& owner, const std::string& index) {
        auto st = db_.prepare("SELECT 1 FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type = 'INDEX'");
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, index);
        return sqlite3_step(st.get()) == SQLITE_ROW;
    }

    void dropTableMetadata(const std::string& owner, const std::string& table) {
        for (const char* sql : {"DELETE FROM ruvo_columns WHERE owner = ?1 AND table_name = ?2",
                                "DELETE FROM ruvo_constraints WHERE owner = ?1 AND table_name = ?2",
                                "DELETE FROM ruvo_objects WHERE owner = ?1 AND type = 'INDEX' AND name IN "
                                "(SELECT name FROM ruvo_dependencies WHERE owner = ?1 AND type = 'INDEX' AND referenced = ?2)",
                                "DELETE FROM ruvo_dependencies WHERE owner = ?1 AND type = 'INDEX' AND referenced = ?2"}) {
            auto st = db_.prepare(sql);
            bindText(st.get(), 1, owner);
            bindText(st.get(), 2, table);
            db_.run(st.get());
        }
        schema_.removeObject(owner, table, "TABLE");
        invalidateDependants(db_, owner, table);
    }

    UnitType unitKind() {
        if (acceptWord("PROCEDURE")) return UnitType::Procedure;
        if (acceptWord("FUNCTION")) return UnitType::Function;
        if (acceptWord("TRIGGER")) return UnitType::Trigger;
        if (acceptWord("PACKAGE")) return acceptWord("BODY") ? UnitType::PackageBody : UnitType::Package;
        if (acceptWord("TYPE")) return acceptWord("BODY") ? UnitType::TypeBody : UnitType::Type;
        throw OraError(950, "invalid DROP option");
    }

    // ---- ALTER, TRUNCATE ----
    void alter() {
        if (acceptWord("SESSION")) {
            expectWord("SET");
            while (!atEnd()) {
                std::string parameter = name();
                expectSym("=");
                const Token& v = cur();
                ++pos_;
                if (parameter == "PLSQL_DEBUG") db_.plsqlDebug = v.isWord("TRUE");
            }
            return;
        }
        if (acceptWord("TABLE")) return alterTable();
        if (word("INDEX") || word("SEQUENCE") || word("VIEW") || word("USER")) throw OraError(3001, "unimplemented feature");
        UnitType type;
        try {
            type = unitKind();
        } catch (const OraError&) {
            throw OraError(940, "invalid ALTER command");
        }
        const size_t nameStart = pos_;
        auto [owner, unit] = objectName();
        const std::string shown = pos_ - nameStart > 1 ? owner + "." + unit : unit;
        expectWord("COMPILE");
        acceptWord("DEBUG");
        bool specOnly = false;
        if (acceptWord("BODY")) {
            if (type == UnitType::Package) type = UnitType::PackageBody;
            if (type == UnitType::Type) type = UnitType::TypeBody;
        } else if (acceptWord("SPECIFICATION") || acceptWord("PACKAGE")) {
            specOnly = true;
        }
        while (acceptWord("REUSE") || acceptWord("SETTINGS")) {}
        finish();
        const bool exists = catalog_.find(owner, unit, type).has_value();
        const bool foreign = owner != db_.user();
        if (foreign && exists) Privileges(db_).requireSystem(db_.user(), "ALTER ANY PROCEDURE");
        if (!exists) throw OraError(4043, "object " + shown + " does not exist");
        if (foreign) return markForCompilation(owner, unit, type, type == UnitType::Package && !specOnly);
        if (!hooks_.recompile) throw OraError(3001, "unimplemented feature");
        hooks_.recompile(owner, unit, type);
        if (type == UnitType::Package && !specOnly && catalog_.find(owner, unit, UnitType::PackageBody))
            hooks_.recompile(owner, unit, UnitType::PackageBody);
    }

    // ALTER TABLE ADD / DROP COLUMN / MODIFY (the column's type) / RENAME COLUMN. The units that
    // use the table turn INVALID, as they do when it is dropped.
    void alterTable() {
        auto [owner, table] = objectName();
        const Relation* r = schema_.relation(owner, table);
        if (!r || r->owner != owner || r->type != "TABLE") throw OraError(942, "table or view does not exist");
        mayChange(owner, table, "ALTER ANY TABLE", 942, "table or view does not exist");
        const std::string sqlite = r->sqlite;
        std::vector<std::string> existing;
        for (auto& c : r->columns) existing.push_back(c.name);
        auto columnId = [&](const std::string& c) -> int {
            auto it = std::find(existing.begin(), existing.end(), c);
            if (it == existing.end()) throw OraError(904, "\"" + c + "\": invalid identifier");
            return int(it - existing.begin()) + 1;
        };
        // Each action: what it does, run when the whole statement has been read.
        std::vector<std::function<void()>> actions;
        auto list = [&](auto one) {
            if (acceptSym("(")) {
                do one();
                while (acceptSym(","));
                expectSym(")");
            } else {
                one();
            }
        };
        Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
        if (acceptWord("ADD")) {
            list([&] {
                std::vector<Constraint> constraints;
                std::string tableConstraints;
                Column c = columnDefinition(translator, constraints, tableConstraints);
                if (!constraints.empty()) throw OraError(3001, "unimplemented feature");
                if (std::find(existing.begin(), existing.end(), c.name) != existing.end())
                    throw OraError(1430, "column being added already exists in table");
                existing.push_back(c.name);
                const int id = int(existing.size());
                actions.push_back([=, this, owner = owner, table = table] {
                    try {
                        db_.exec("ALTER TABLE " + sqlite + " ADD COLUMN " + columnSql(c));
                    } catch (const OraError&) {
                        if (c.notNull) throw OraError(1758, "table must be empty to add mandatory (NOT NULL) column");
                        throw;
                    }
                    recordColumn(owner, table, id, c);
                });
            });
        } else if (acceptWord("DROP")) {
            auto dropOne = [&] {
                std::string c = name();
                const int id = columnId(c);
                actions.push_back([=, this, owner = owner, table = table] {
                    db_.exec("ALTER TABLE " + sqlite + " DROP COLUMN " + quoteIdentifier(c));
                    // Columns after it move up one place.
                    for (const char* sql : {"DELETE FROM ruvo_columns WHERE owner = ?1 AND table_name = ?2 AND column_id = ?3",
                                            "UPDATE ruvo_columns SET column_id = -column_id WHERE owner = ?1 AND table_name = ?2 AND column_id > ?3",
                                            "UPDATE ruvo_columns SET column_id = -column_id - 1 WHERE owner = ?1 AND table_name = ?2 AND column_id < 0"}) {
                        auto st = db_.prepare(sql);
                        bindText(st.get(), 1, owner);
                        bindText(st.get(), 2, table);
                        sqlite3_bind_int(st.get(), 3, id);
                        db_.run(st.get());
                    }
                });
            };
            if (acceptWord("COLUMN")) dropOne();
            else list(dropOne);
        } else if (acceptWord("MODIFY")) {
            list([&] {
                Column c;
                c.name = name();
                const int id = columnId(c.name);
                columnType(c);  // SQLite keeps any value in any column: only the declared type changes
                if (word("NOT") || word("NULL") || word("DEFAULT")) throw OraError(3001, "unimplemented feature");
                actions.push_back([=, this, owner = owner, table = table] {
                    auto st = db_.prepare("UPDATE ruvo_columns SET data_type = ?4, data_length = ?5, data_precision = ?6, data_scale = ?7, "
                                          "char_used = ?8 WHERE owner = ?1 AND table_name = ?2 AND column_id = ?3");
                    bindText(st.get(), 1, owner);
                    bindText(st.get(), 2, table);
                    sqlite3_bind_int(st.get(), 3, id);
                    bindText(st.get(), 4, c.type);
                    sqlite3_bind_int64(st.get(), 5, c.length);
                    if (c.precision >= 0) sqlite3_bind_int64(st.get(), 6, c.precision);
                    if (c.scale >= 0) sqlite3_bind_int64(st.get(), 7, c.scale);
                    bindText(st.get(), 8, c.charSemantics ? "C" : "B");
                    db_.run(st.get());
                });
            });
        } else if (acceptWord("RENAME")) {
            expectWord("COLUMN");
            std::string from = name();
            columnId(from);
            expectWord("TO");
            std::string to = name();
            if (std::find(existing.begin(), existing.end(), to) != existing.end()) throw OraError(957, "duplicate column name");
            actions.push_back([=, this, owner = owner, table = table] {
                db_.exec("ALTER TABLE " + sqlite + " RENAME COLUMN " + quoteIdentifier(from) + " TO " + quoteIdentifier(to));
                for (const char* sql : {"UPDATE ruvo_columns SET column_name = ?4 WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                                        "UPDATE ruvo_constraints SET columns = trim(replace(',' || columns || ',', ',' || ?3 || ',', "
                                        "',' || ?4 || ','), ',') WHERE owner = ?1 AND table_name = ?2"}) {
                    auto st = db_.prepare(sql);
                    bindText(st.get(), 1, owner);
                    bindText(st.get(), 2, table);
                    bindText(st.get(), 3, from);
                    bindText(st.get(), 4, to);
                    db_.run(st.get());
                }
            });
        } else {
            throw OraError(3001, "unimplemented feature");
        }
        finish();
        transaction([&] {
            for (auto& action : actions) action();
            schema_.touchObject(owner, table, "TABLE");
            invalidateDependants(db_, owner, table);
        });
    }

    // A unit compiles in its owner's name, which this session cannot take: another schema's unit
    // is marked INVALID, and every session drops its compiled copy and compiles it again on its
    // next use, recording the outcome as a compilation here would.
    void markForCompilation(const std::string& owner, const std::string& unit, UnitType type, bool withBody) {
        transaction([&] {
            auto st = db_.prepare("UPDATE ruvo_objects SET status = 'INVALID', last_ddl = ?4 WHERE owner = ?1 AND name = ?2 "
                                  "AND (type = ?3 OR (?5 AND type = 'PACKAGE BODY'))");
            bindText(st.get(), 1, owner);
            bindText(st.get(), 2, unit);
            bindText(st.get(), 3, unitTypeName(type));
            std::string now = sqlcodec::dateBlob(sysdate());
            sqlite3_bind_blob(st.get(), 4, now.data(), int(now.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st.get(), 5, withBody ? 1 : 0);
            db_.run(st.get());
        });
    }

    void truncate() {
        expectWord("TABLE");
        auto [owner, table] = objectName();
        while (!atEnd()) ++pos_;
        const Relation* r = schema_.relation(owner, table);
        if (!r || r->owner != owner || r->type != "TABLE") throw OraError(942, "table or view does not exist");
        mayChange(owner, table, "DROP ANY TABLE", 942, "table or view does not exist");
        transaction([&] { db_.exec("DELETE FROM " + r->sqlite); });
    }
};

}  // namespace

void runDdl(Database& db, Schema& schema, Catalog& catalog, const DdlHooks& hooks, const std::vector<Token>& tokens) {
    DdlParser(db, schema, catalog, hooks, tokens).run();
}

}  // namespace ruvo::engine
