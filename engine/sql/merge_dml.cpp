// MERGE and the multitable INSERT on the session's connection: statements SQLite runs as
// several.
//
// MERGE: SQLite has no MERGE, so the translator's pieces
// (MergeShape) run in turn under one statement savepoint: the source rows that match no target
// row are inserted, then the matched target rows that were there before are updated, then
// those of them that DELETE WHERE picks are deleted. Matching is decided on the rows as they
// were when the statement began, as in Oracle; a target row that two source rows match fails
// the statement with ORA-30926. Row triggers on the target do not fire for MERGE.
#include "sql/sqlite_executor.h"

#include <string>
#include <vector>

namespace ruvo::engine {

namespace {

// Runs `body` under the statement savepoint, which undoes all of it when it fails.
template <class Body> SqlResult underStatementSavepoint(Database& db, Body body) {
    db.execKept("SAVEPOINT ruvo_statement");
    SqlResult result;
    try {
        body(result);
    } catch (...) {
        db.execKept("ROLLBACK TO ruvo_statement");
        db.execKept("RELEASE ruvo_statement");
        throw;
    }
    db.execKept("RELEASE ruvo_statement");
    return result;
}

}  // namespace

SqlResult SqliteExecutor::runMerge(const ast::SqlStatement& statement, const SqlBindValues& binds) {
    Prepared p;
    p.translation = translator(binds).statement(statement.tokens, 0, statement.tokens.size());
    p.bindIndex.assign(p.translation.binds.size(), 0);
    const MergeShape& m = p.translation.merge;
    // One piece: prepared, bound and run; the first column of its rows (RETURNING rowid) kept.
    auto piece = [&](const std::string& sql, std::vector<int64_t>* rowids = nullptr) {
        auto st = db_.prepare(sql);
        bindValues(p, binds, st.get());
        bool any = false;
        while (db_.step(st.get())) {
            any = true;
            if (rowids) rowids->push_back(sqlite3_column_int64(st.get(), 0));
        }
        return any;
    };
    auto clause = [](const std::string& condition) {
        return condition.empty() ? std::string() : " AND (" + condition + ")";
    };
    lockForWriting(Database::LockWait{});
    return underStatementSavepoint(db_, [&](SqlResult& result) {
        const std::string matches =
            " FROM " + m.target + " JOIN " + m.source + " ON (" + m.on + ")";
        if (m.matched && piece("SELECT 1" + matches + " WHERE true" + clause(m.updateWhere) +
                               " GROUP BY " + m.alias + ".rowid HAVING count(*) > 1 LIMIT 1"))
            throw OraError(30926, "unable to get a stable set of rows in the source tables");
        auto last = db_.prepare("SELECT COALESCE(MAX(rowid), 0) FROM " + m.table);
        db_.step(last.get());
        const std::string before = std::to_string(sqlite3_column_int64(last.get(), 0));
        if (m.notMatched) {
            piece("INSERT INTO " + m.table + " " + m.insertColumns + " SELECT " + m.insertValues +
                  " FROM " + m.source + " WHERE NOT EXISTS (SELECT 1 FROM " + m.target + " WHERE " +
                  m.on + ")" + clause(m.insertWhere));
            result.rowsAffected += sqlite3_changes(db_.handle());
        }
        if (m.matched) {
            std::vector<int64_t> updated;
            const bool deletes = !m.deleteWhere.empty();
            piece("UPDATE " + m.target + m.set + " FROM " + m.source + " WHERE (" + m.on +
                      ") AND " + m.alias + ".rowid <= " + before + clause(m.updateWhere) +
                      (deletes ? " RETURNING rowid" : ""),
                  deletes ? &updated : nullptr);
            result.rowsAffected += sqlite3_changes(db_.handle());
            if (deletes && !updated.empty()) {
                db_.exec("CREATE TEMP TABLE IF NOT EXISTS ruvo_merged (id INTEGER PRIMARY KEY)");
                db_.exec("DELETE FROM temp.ruvo_merged");
                auto add = db_.prepare("INSERT INTO temp.ruvo_merged VALUES (?1)");
                for (int64_t id : updated) {
                    sqlite3_bind_int64(add.get(), 1, id);
                    db_.run(add.get());
                }
                piece("DELETE FROM " + m.table + " WHERE rowid IN (SELECT " + m.alias + ".rowid" +
                      matches + " WHERE " + m.alias +
                      ".rowid IN (SELECT id FROM temp.ruvo_merged)" + clause(m.deleteWhere) + ")");
            }
        }
    });
}

// INSERT ALL | FIRST: the INSERT of each INTO clause in turn, all under one statement
// savepoint; the row count is the rows all of them inserted.
SqlResult SqliteExecutor::runPieces(Prepared& p, const SqlBindValues& binds) {
    lockForWriting(Database::LockWait{});
    return underStatementSavepoint(db_, [&](SqlResult& result) {
        for (auto& sql : p.translation.pieces) {
            auto st = db_.prepare(sql);
            bindValues(p, binds, st.get());
            db_.run(st.get());
            result.rowsAffected += sqlite3_changes(db_.handle());
        }
    });
}

}  // namespace ruvo::engine
