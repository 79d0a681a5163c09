// ALTER SESSION, ALTER TABLE and ALTER … COMPILE of stored units. See ddl_internal.h.
#include "sql/ddl_internal.h"
#include "sql/trigger_catalog.h"

#include "sql/codec.h"
#include "sql/privileges.h"
#include "sql/schema.h"
#include "sql/sqlite_catalog.h"
#include "sql/translator.h"
#include "syntax/conditional_compilation.h"
#include "values/functions.h"
#include "values/ora_error.h"

#include <algorithm>
#include <functional>

namespace ruvo::engine {

// ALTER SESSION … | ALTER TABLE … | ALTER unit kind [schema.]name COMPILE [DEBUG] [BODY |
// SPECIFICATION] [REUSE SETTINGS]. A unit of one's own is compiled at once; see markForCompilation
// for another's. Compiling a package compiles its body too unless SPECIFICATION says otherwise.
void DdlParser::alter() {
    if (acceptWord("SESSION")) return alterSession();
    if (acceptWord("TABLE")) return alterTable();
    if (word("INDEX") || word("SEQUENCE") || word("VIEW") || word("USER"))
        throw OraError(3001, "unimplemented feature");
    UnitType type;
    try {
        type = unitKind();
    } catch (const OraError&) {
        throw OraError(940, "invalid ALTER command");
    }
    const size_t nameStart = position();
    auto [owner, unit] = objectName();
    const std::string shown = position() - nameStart > 1 ? owner + "." + unit : unit;
    if (type == UnitType::Trigger && (word("ENABLE") || word("DISABLE")))
        return enableTrigger(owner, unit, shown);
    expectWord("COMPILE");
    acceptWord("DEBUG");
    bool specOnly = false;
    if (acceptWord("BODY")) {
        if (type == UnitType::Package) type = UnitType::PackageBody;
        if (type == UnitType::Type) type = UnitType::TypeBody;
    } else if (acceptWord("SPECIFICATION") || acceptWord("PACKAGE")) {
        specOnly = true;
    }
    // Compiler parameters for this compilation: PLSQL_CCFLAGS counts, the others are accepted.
    std::optional<std::string> ccflags;
    for (;;) {
        if (acceptWord("REUSE") || acceptWord("SETTINGS")) continue;
        if (cur().kind != TokenKind::Identifier || !ahead(1).isSymbol("=")) break;
        const std::string parameter = name();
        expectSym("=");
        if (parameter == "PLSQL_CCFLAGS") ccflags = compilationFlagsValue();
        else advance();
    }
    finish();
    const bool exists = catalog_.find(owner, unit, type).has_value();
    const bool foreign = owner != db_.user();
    if (foreign && exists) Privileges(db_).requireSystem(db_.user(), "ALTER ANY PROCEDURE");
    if (!exists) throw missingUnit(type, shown);
    if (foreign)
        return markForCompilation(owner, unit, type, type == UnitType::Package && !specOnly);
    if (!hooks_.recompile) throw OraError(3001, "unimplemented feature");
    struct SessionFlags {
        Database& db;
        std::string saved;
        ~SessionFlags() { db.plsqlCcflags = saved; }
    } restore{db_, db_.plsqlCcflags};
    if (ccflags) db_.plsqlCcflags = *ccflags;
    hooks_.recompile(owner, unit, type);
    if (type == UnitType::Package && !specOnly && catalog_.find(owner, unit, UnitType::PackageBody))
        hooks_.recompile(owner, unit, UnitType::PackageBody);
}

// The quoted value of PLSQL_CCFLAGS, which must read as flags.
std::string DdlParser::compilationFlagsValue() {
    const Token& v = cur();
    if (v.kind != TokenKind::String || !parseCompilationFlags(v.text))
        throw OraError(2097, "parameter cannot be modified because specified value is invalid");
    advance();
    return v.text;
}

// ALTER TRIGGER name ENABLE | DISABLE: a disabled trigger stays compiled and does not fire.
void DdlParser::enableTrigger(const std::string& owner, const std::string& trigger,
                              const std::string& shown) {
    const bool enable = acceptWord("ENABLE");
    if (!enable) expectWord("DISABLE");
    finish();
    if (!catalog_.find(owner, trigger, UnitType::Trigger))
        throw missingUnit(UnitType::Trigger, shown);
    if (owner != db_.user()) Privileges(db_).requireSystem(db_.user(), "ALTER ANY TRIGGER");
    transaction([&] { setTriggerEnabled(db_, owner, trigger, enable); });
}

// ALTER SESSION SET parameter = value …: PLSQL_DEBUG (units compiled after it carry debug
// information) and PLSQL_CCFLAGS (the flags of conditional compilation) mean something here;
// the others are accepted.
void DdlParser::alterSession() {
    expectWord("SET");
    while (!atEnd()) {
        std::string parameter = name();
        expectSym("=");
        if (parameter == "PLSQL_CCFLAGS") {
            db_.plsqlCcflags = compilationFlagsValue();
            continue;
        }
        const Token& v = cur();
        advance();
        if (parameter == "PLSQL_DEBUG") db_.plsqlDebug = v.isWord("TRUE");
    }
}

// ALTER TABLE ADD (columns and constraints) / DROP COLUMN / MODIFY (type, NULL, NOT NULL) / RENAME
// COLUMN, or a constraint's DROP, ENABLE, DISABLE. The units that use the table turn INVALID,
// as they do when it is dropped.
void DdlParser::alterTable() {
    auto [owner, table] = objectName();
    const Relation& r = changeableRelation(owner, table, "TABLE", "ALTER ANY TABLE");
    const std::string sqlite = r.sqlite;
    std::vector<std::string> existing;
    for (auto& c : r.columns) existing.push_back(c.name);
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
    if (alterConstraint(owner, table)) return;
    if (acceptWord("ADD")) {
        std::vector<Constraint> constraints;
        list([&] {
            if (atConstraint()) {
                constraints.push_back(constraintClause(""));
                return;
            }
            Column c = columnDefinition(translator, constraints);
            if (!c.identity.empty()) throw OraError(3001, "unimplemented feature");
            if (c.virtualEnd > c.virtualBegin) {
                std::vector<Column> one{c};
                translateVirtualColumns(one, existing);
                c = one.front();
            }
            if (std::find(existing.begin(), existing.end(), c.name) != existing.end())
                throw OraError(1430, "column being added already exists in table");
            existing.push_back(c.name);
            const int id = int(existing.size());
            actions.push_back([=, this, owner = owner, table = table] {
                try {
                    db_.exec("ALTER TABLE " + sqlite + " ADD COLUMN " + columnSql(c));
                } catch (const OraError&) {
                    if (c.notNull)
                        throw OraError(1758,
                                       "table must be empty to add mandatory (NOT NULL) column");
                    throw;
                }
                recordColumn(owner, table, id, c);
                recordColumnRule(owner, table, 0, c);
            });
        });
        actions.push_back([=, this, owner = owner, table = table] {
            applyConstraints(owner, table, existing, constraints);
        });
    } else if (acceptWord("DROP")) {
        auto dropOne = [&] {
            std::string c = name();
            const int id = columnId(c);
            actions.push_back([=, this, owner = owner, table = table] {
                dropColumnConstraints(owner, table, c);
                db_.exec("ALTER TABLE " + sqlite + " DROP COLUMN " + quoteIdentifier(c));
                // Columns after it move up one place.
                for (
                    const char* sql :
                    {"DELETE FROM ruvo_columns WHERE owner = ?1 AND table_name = ?2 AND column_id = ?3",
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
            const bool typed =
                !word("NOT") && !word("NULL") && !word("DEFAULT") && !word("CONSTRAINT");
            if (typed) columnType(c);  // SQLite keeps any value in any column
            std::string constraintName;
            if (acceptWord("CONSTRAINT")) constraintName = name();
            if (word("NOT") || word("NULL")) {
                const bool notNull = acceptWord("NOT");
                expectWord("NULL");
                actions.push_back([=, this, owner = owner, table = table] {
                    modifyNullability(owner, table, existing, c.name, notNull, constraintName);
                });
            } else if (!constraintName.empty() || word("DEFAULT")) {
                throw OraError(3001, "unimplemented feature");
            }
            if (!typed) return;
            actions.push_back([=, this, owner = owner, table = table] {
                auto st = db_.prepare(
                    "UPDATE ruvo_columns SET data_type = ?4, data_length = ?5, data_precision = ?6, data_scale = ?7, "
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
        if (std::find(existing.begin(), existing.end(), to) != existing.end())
            throw OraError(957, "duplicate column name");
        actions.push_back([=, this, owner = owner, table = table] {
            db_.exec("ALTER TABLE " + sqlite + " RENAME COLUMN " + quoteIdentifier(from) + " TO " +
                     quoteIdentifier(to));
            for (
                const char* sql :
                {"UPDATE ruvo_columns SET column_name = ?4 WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                 "UPDATE ruvo_comments SET column_name = ?4 WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                 "UPDATE ruvo_column_rules SET column_name = ?4 WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                 "UPDATE ruvo_constraint_rules SET check_sql = replace(check_sql, '\"' || ?3 || '\"', "
                 "'\"' || ?4 || '\"') WHERE owner = ?1 AND constraint_name IN "
                 "(SELECT constraint_name FROM ruvo_constraints WHERE owner = ?1 AND table_name = ?2)",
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
void DdlParser::markForCompilation(const std::string& owner, const std::string& unit, UnitType type,
                                   bool withBody) {
    transaction([&] {
        auto st = db_.prepare(
            "UPDATE ruvo_objects SET status = 'INVALID', last_ddl = ?4 WHERE owner = ?1 AND name = ?2 "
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

}  // namespace ruvo::engine
