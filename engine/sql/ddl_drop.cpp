// DROP of tables, views, sequences, indexes and stored units, and TRUNCATE. A dropped table or
// view makes the units that use it INVALID, as in Oracle. See ddl_internal.h.
#include "sql/ddl_internal.h"
#include "sql/trigger_catalog.h"

#include "sql/schema.h"
#include "sql/sqlite_catalog.h"
#include "values/ora_error.h"

namespace ruvo::engine {

// DROP TABLE t [CASCADE CONSTRAINTS] [PURGE] | VIEW v | SEQUENCE s | INDEX i | unit kind name
// [FORCE]. What the user may not drop and cannot see is reported missing, as in Oracle.
void DdlParser::drop() {
    if (acceptWord("TABLE")) {
        auto [owner, table] = objectName();
        const bool cascade = acceptWord("CASCADE");
        if (cascade) expectWord("CONSTRAINTS");
        acceptWord("PURGE");
        finish();
        const Relation& r = changeableRelation(owner, table, "TABLE", "DROP ANY TABLE");
        transaction([&] {
            // Other tables' foreign keys onto this one's keys stop it, or go with CASCADE.
            for (auto& key : tableConstraints(db_, owner, table))
                for (auto& child : referencingKeys(db_, key.owner, key.name)) {
                    if (child.owner == owner && child.table == table) continue;
                    if (!cascade)
                        throw OraError(2449,
                                       "unique/primary keys in table referenced by foreign keys");
                    dropConstraintRule(db_, child);
                }
            forgetTableConstraints(db_, owner, table);
            db_.exec("DROP TABLE " + r.sqlite);
            dropTableMetadata(owner, table);
        });
        return;
    }
    if (acceptWord("VIEW")) {
        auto [owner, view] = objectName();
        finish();
        const Relation& r = changeableRelation(owner, view, "VIEW", "DROP ANY VIEW");
        transaction([&] {
            db_.exec("DROP VIEW " + r.sqlite);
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
        if (!schema_.objectType(owner, index) && !indexExists(owner, index))
            throw OraError(1418, "specified index does not exist");
        mayChange(owner, index, "DROP ANY INDEX", 1418, "specified index does not exist");
        if (findConstraint(db_, owner, index))
            throw OraError(2429, "cannot drop index used for enforcement of unique/primary key");
        transaction([&] {
            db_.exec("DROP INDEX IF EXISTS " + sqliteName(owner, index));
            schema_.removeObject(owner, index, "INDEX");
            auto st = db_.prepare(
                "DELETE FROM ruvo_constraints WHERE owner = ?1 AND constraint_name = ?2");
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
        mayChange(owner, unit,
                  type == UnitType::Trigger ? "DROP ANY TRIGGER" : "DROP ANY PROCEDURE", 4043,
                  "object " + unit + " does not exist");
    if (!catalog_.drop(owner, unit, type)) throw missingUnit(type, unit);
}

// A unique key's index has no object of its own in Schema's cache, only its ruvo_objects row.
bool DdlParser::indexExists(const std::string& owner, const std::string& index) {
    return rowExists("SELECT 1 FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type = 'INDEX'",
                     owner, index);
}

// What the table leaves behind besides its rows: column types, constraints, its indexes; the
// units that use it turn INVALID.
void DdlParser::dropTableMetadata(const std::string& owner, const std::string& table) {
    for (
        const char* sql :
        {"DELETE FROM ruvo_columns WHERE owner = ?1 AND table_name = ?2",
         "DELETE FROM ruvo_constraints WHERE owner = ?1 AND table_name = ?2",
         "DELETE FROM ruvo_comments WHERE owner = ?1 AND table_name = ?2",
         "DELETE FROM ruvo_sequences WHERE owner = ?1 AND name IN "
         "(SELECT sequence_name FROM ruvo_column_rules WHERE owner = ?1 AND table_name = ?2)",
         "DELETE FROM ruvo_objects WHERE owner = ?1 AND type = 'SEQUENCE' AND name IN "
         "(SELECT sequence_name FROM ruvo_column_rules WHERE owner = ?1 AND table_name = ?2)",
         "DELETE FROM ruvo_column_rules WHERE owner = ?1 AND table_name = ?2",
         "DELETE FROM ruvo_objects WHERE owner = ?1 AND type = 'INDEX' AND name IN "
         "(SELECT name FROM ruvo_dependencies WHERE owner = ?1 AND type = 'INDEX' AND referenced = ?2)",
         "DELETE FROM ruvo_dependencies WHERE owner = ?1 AND type = 'INDEX' AND referenced = ?2"}) {
        auto st = db_.prepare(sql);
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, table);
        db_.run(st.get());
    }
    // Its triggers go with it.
    for (auto& [towner, trigger] : triggersOnTable(db_, owner, table)) {
        schema_.removeObject(towner, trigger, "TRIGGER");
        forgetTrigger(db_, towner, trigger);
    }
    schema_.removeObject(owner, table, "TABLE");
    invalidateDependants(db_, owner, table);
}

// TRUNCATE TABLE t [storage clauses]: all rows go, at once and committed, taking DROP ANY TABLE
// in another's schema as Oracle does.
void DdlParser::truncate() {
    expectWord("TABLE");
    auto [owner, table] = objectName();
    skipToEnd();
    const Relation& r = changeableRelation(owner, table, "TABLE", "DROP ANY TABLE");
    transaction([&] { db_.exec("DELETE FROM " + r.sqlite); });
}

}  // namespace ruvo::engine
