// One session's connection to the database file: SQLite in WAL mode (readers never block the
// writer, a killed process keeps what was committed), a busy timeout so sessions queue for the
// write lock instead of failing, Oracle's functions registered, and the storage layout created on
// first use. Errors come out as OraError. Oracle's transaction model sits on top: a transaction
// starts with the first change and stays open until COMMIT or ROLLBACK, so other sessions only
// see committed work.
#pragma once

#include "values/ora_error.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ruvo::engine {

class Database {
public:
    Database(const std::string& path, std::string user);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    // The user whose schema names resolve in and whose privileges count: the session's user, or
    // the owner of the definer's-rights unit that runs.
    const std::string& user() const { return current_; }
    void setCurrentUser(const std::string& user) { current_ = user; }
    // The user who logged on (SQL's USER), whatever unit runs.
    const std::string& sessionUser() const { return sessionUser_; }

    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    // `persistent` for statements kept in a cache for the life of the session.
    Statement prepare(const std::string& sql, bool persistent = false);
    void exec(const std::string& sql);
    // Steps a statement to its end, for statements without rows.
    void run(sqlite3_stmt* stmt);

    // The Oracle error for SQLite's last failure (our functions report "ORA-nnnnn: text").
    OraError error(int rc) const;
    [[noreturn]] void fail(int rc) const { throw error(rc); }

    bool inTransaction() const { return !sqlite3_get_autocommit(db_); }
    void beginTransaction();
    void commit();
    void rollback();

    // Moves on every DDL and catalog change by any session of this process; caches of translated
    // statements and compiled units compare it to notice changes cheaply.
    uint64_t generation() const { return generation_->load(std::memory_order_acquire); }
    void bumpGeneration() { generation_->fetch_add(1, std::memory_order_acq_rel); }

    bool plsqlDebug = false;  // ALTER SESSION SET PLSQL_DEBUG = TRUE
    std::map<std::string, int64_t> sequenceValues;  // CURRVAL of "OWNER.NAME" in this session

private:
    sqlite3* db_ = nullptr;
    std::string sessionUser_, current_;
    std::shared_ptr<std::atomic<uint64_t>> generation_;
};

}  // namespace ruvo::engine
