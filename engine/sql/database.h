// One session's connection to the database file: SQLite in WAL mode (readers never block the
// writer, a killed process keeps what was committed), Oracle's functions registered, and the
// storage layout created on first use. Errors come out as OraError. Oracle's transaction model
// sits on top: a transaction starts with the first change and stays open until COMMIT or
// ROLLBACK, so other sessions only see committed work.
//
// SQLite has one writer per file. A session takes the write lock before its first change and
// keeps it to the end of its transaction; the others wait for it as Oracle sessions wait for a row
// lock: until the holder ends, or as long as NOWAIT / WAIT n allows. A waiter holds no snapshot
// (SQLite cannot upgrade a stale read transaction, and would fail at once), so waits never form a
// cycle. Every server session runs in this process, so the end of a write transaction is
// announced to the waiters directly instead of being polled for. interrupt() from another thread
// stops a running statement or a wait with ORA-01013.
#pragma once

#include "values/ora_error.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    // A statement of fixed text (catalog lookups, transaction control) prepared once per
    // connection instead of on every use; the holder gets it unbound and it is reset when let go.
    // One still held further up the stack is not shared: that use gets a fresh one.
    class Kept {
    public:
        sqlite3_stmt* get() const { return stmt_; }
        ~Kept();
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;

    private:
        friend class Database;
        Kept(sqlite3_stmt* stmt, bool* inUse, Statement fresh);
        sqlite3_stmt* stmt_;
        bool* inUse_;
        Statement fresh_;
    };
    Kept kept(std::string_view sql);
    // Runs a kept statement without rows (as run()).
    void execKept(std::string_view sql);
    // Steps a statement to its end, for statements without rows.
    void run(sqlite3_stmt* stmt);
    // The next row of a query: true for a row, false at the end; a failure (a cancel) throws, so
    // it is never read as "no rows".
    bool step(sqlite3_stmt* stmt);

    // The Oracle error for SQLite's last failure (our functions report "ORA-nnnnn: text").
    OraError error(int rc) const;
    [[noreturn]] void fail(int rc) const { throw error(rc); }

    bool inTransaction() const { return !sqlite3_get_autocommit(db_); }
    void beginTransaction();
    // Commits what is open, then starts a transaction that holds the write lock.
    void beginWriteTransaction();
    void commit();
    void rollback();

    // How long a session waits for the write lock: nullopt waits until the holder ends, zero is
    // NOWAIT (ORA-00054), anything else WAIT n (ORA-30006).
    using LockWait = std::optional<std::chrono::milliseconds>;
    // Takes the write lock for the open transaction unless it holds it already. A transaction that
    // has only read so far is restarted holding the lock; `restore` then rebuilds its savepoints
    // (they marked no change, so they mark the same state again).
    void acquireWriteLock(LockWait wait, const std::function<void()>& restore);

    // From any thread: stop the statement or lock wait in progress with ORA-01013, and every one
    // after it until clearInterrupt().
    void interrupt();
    void clearInterrupt() { interrupted_ = false; }
    bool interrupted() const { return interrupted_.load(); }

    // Moves on every DDL and catalog change by any session of this process; caches of translated
    // statements and compiled units compare it to notice changes cheaply.
    uint64_t generation() const { return generation_->load(std::memory_order_acquire); }
    void bumpGeneration() { generation_->fetch_add(1, std::memory_order_acq_rel); }

    bool plsqlDebug = false;                        // ALTER SESSION SET PLSQL_DEBUG = TRUE
    std::string plsqlCcflags;                       // ALTER SESSION SET PLSQL_CCFLAGS = '…'
    std::map<std::string, int64_t> sequenceValues;  // CURRVAL of "OWNER.NAME" in this session

    bool holdsWriteLock() const { return sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE; }

    struct WriterBoard;  // the sessions of one file waiting for its write lock

private:
    // The write lock is waited for in takeWriteLock; this covers SQLite's other short waits
    // (recovering the WAL index), which may not outlast a cancel.
    static int onBusy(void* database, int attempts);
    void takeWriteLock(LockWait wait);
    // Ends the open transaction with COMMIT or ROLLBACK and wakes the lock's waiters.
    void finish(const char* command);

    struct KeptEntry {
        Statement statement;
        bool inUse = false;
    };

    sqlite3* db_ = nullptr;
    std::map<std::string, KeptEntry, std::less<>> kept_;
    std::string sessionUser_, current_;
    std::shared_ptr<std::atomic<uint64_t>> generation_;
    std::shared_ptr<WriterBoard> writers_;
    std::atomic<bool> interrupted_{false};
    bool takingWriteLock_ = false;
};

// Binds a copy of the text, so the statement does not depend on the string's lifetime.
void bindText(sqlite3_stmt* st, int index, const std::string& text);

}  // namespace ruvo::engine
