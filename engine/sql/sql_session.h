// A database session as a client has it: the user's SQLite connection, the stored-unit catalog
// and the SQL executor on that connection, and the PL/SQL interpreter session over them. This is
// what the server opens per logged-on client and what tests drive; run() adds what a call means
// in Oracle around Session::run: an unhandled error undoes the call's changes, and a top-level
// query hands back its rows.
#pragma once

#include "runtime/session.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "sql/sqlite_catalog.h"
#include "sql/sqlite_executor.h"

#include <string>
#include <string_view>

namespace ruvo::engine {

class SqlSession {
public:
    SqlSession(const std::string& databasePath, const std::string& user);

    RunResult run(std::string_view text, std::vector<Bind>* binds = nullptr);
    // Columns and rows of the last top-level query run().
    const SqliteExecutor::Query& lastQuery() const { return executor_.lastQuery(); }

    void commit() { executor_.commit(); }
    void rollback() { executor_.rollback(); }

    Session& session() { return session_; }
    Database& database() { return db_; }
    Catalog& catalog() { return catalog_; }
    SqliteExecutor& executor() { return executor_; }
    DdlHooks& hooks() { return executor_.hooks; }
    bool plsqlDebug() const { return db_.plsqlDebug; }

private:
    Database db_;
    Schema schema_;
    SqliteCatalog catalog_;
    SqliteExecutor executor_;
    Session session_;
};

}  // namespace ruvo::engine
