// The SQL layer as the interpreter sees it (runtime's SqlExecutor): embedded and top-level SQL
// statements run on the session's SQLite connection.
//
// Statements are translated and prepared once per syntax-tree node and kept (SQLite's persistent
// prepared statements); a later execution of the same node only binds and steps. A cached entry
// is checked against the node's tokens, so a new tree that happens to reuse an address is never
// served a stale statement, and against the database generation, so DDL from any session
// invalidates it.
//
// PL/SQL variables: the interpreter lists in SqlBindValues the names of the statement that it
// resolves to PL/SQL variables (unqualified "X", qualified "LABEL.X" / "PKG.X", binds ":X") with
// their values; a name becomes a bind only when it is not a column of the statement's tables.
#pragma once

#include "runtime/session.h"
#include "runtime/sql_executor.h"
#include "sql/database.h"
#include "sql/ddl.h"
#include "sql/schema.h"
#include "sql/translator.h"
#include "sql/trigger_catalog.h"

#include <unordered_map>

namespace ruvo::engine {

class SqliteExecutor : public SqlExecutor {
public:
    SqliteExecutor(Database& db, Schema& schema, Catalog& catalog)
        : db_(db), schema_(schema), catalog_(catalog) {}

    SqlResult execute(const ast::SqlStatement& statement, const SqlBindValues& binds) override;
    std::vector<SqlColumn> describe(const ast::SqlStatement& statement,
                                    const SqlBindValues& binds) override;
    std::optional<std::vector<SqlColumn>> tableColumns(const std::string& owner,
                                                       const std::string& name) override;
    void setCurrentUser(const std::string& user) override;
    std::string compilationFlags() const override { return db_.plsqlCcflags; }
    std::optional<std::string> relationType(const std::string& owner,
                                            const std::string& name) override;

    DdlHooks hooks;
    // Runs one trigger (see runtime/triggers.h); without it DML fires no triggers.
    std::function<void(const std::string& owner, const std::string& name, const TriggerFiring&)>
        fireTrigger;

    // Binds of the client's call, for :name in top-level statements.
    void setClientBinds(const std::vector<Bind>* binds) { clientBinds_ = binds; }
    // While set, the columns and rows of each query are kept for lastQuery().
    void captureQueries(bool on) { capture_ = on; }
    struct Query {
        std::vector<std::string> columns;
        std::vector<std::vector<Value>> rows;
    };
    const Query& lastQuery() const { return lastQuery_; }

    // A client's call: what it changed is undone when it ends with an unhandled error.
    void beginCall();
    void endCall(bool failed);

    void commit();
    void rollback();

private:
    struct Prepared {
        std::vector<std::pair<TokenKind, std::string>> signature;
        uint64_t generation = 0;
        std::string user;  // translated for this user's schema and privileges
        Translation translation;
        Database::Statement statement{nullptr, sqlite3_finalize};
        std::vector<size_t> bindIndex;       // last position of each slot's name in SqlBindValues
        std::vector<TriggerEntry> triggers;  // DML: the enabled triggers of its table
    };

    Database& db_;
    Schema& schema_;
    Catalog& catalog_;
    std::unordered_map<const ast::SqlStatement*, Prepared> cache_;
    std::vector<std::string> savepoints_;
    const std::vector<Bind>* clientBinds_ = nullptr;
    bool capture_ = false;
    Query lastQuery_;
    bool callActive_ = false;
    bool callStartedTransaction_ = false;
    long long callChanges_ = 0;
    size_t callSavepoints_ = 0;

    Prepared& prepared(const ast::SqlStatement& statement, const SqlBindValues& binds);
    // A translator for the session's user, to whom the names in `binds` are variables.
    Translator translator(const SqlBindValues& binds);
    static bool isQueryOrDml(const ast::SqlStatement& statement);
    SqlColumn columnOf(const ColumnInfo& c);
    void bindValues(Prepared& p, const SqlBindValues& binds);
    void bindValues(Prepared& p, const SqlBindValues& binds, sqlite3_stmt* st);
    SqlResult runPrepared(const ast::SqlStatement& statement, Prepared& p, bool dml);
    void transactionControl(const ast::SqlStatement& statement);
    void statementSavepoint(const char* command);
    // Takes the write lock before a change, waiting as `wait` says.
    void lockForWriting(Database::LockWait wait);

    // ---- DML that fires triggers (trigger_dml.cpp)
    // Tables whose row triggers are running: their statements may not read or change them.
    std::vector<std::string> mutating_;
    void checkNotMutating(const Prepared& p) const;
    SqlResult runWithTriggers(const ast::SqlStatement& statement, Prepared& p,
                              const SqlBindValues& binds);
    class TriggeredDml;

    // ---- MERGE and INSERT ALL | FIRST (merge_dml.cpp)
    SqlResult runMerge(const ast::SqlStatement& statement, const SqlBindValues& binds);
    SqlResult runPieces(Prepared& p, const SqlBindValues& binds);
};

}  // namespace ruvo::engine
