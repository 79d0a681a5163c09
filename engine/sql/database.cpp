// Connection set-up, error mapping and transaction control; see database.h.
#include "sql/database.h"

#include "sql/functions.h"
#include "sql/schema.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace ruvo::engine {

struct Database::WriterBoard {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t ended = 0;  // write transactions ended so far

    void announceEnd() {
        {
            std::lock_guard lock(mutex);
            ++ended;
        }
        changed.notify_all();
    }
};

namespace {

// One object of type T per database file, shared by the sessions of this process.
template <class T> std::shared_ptr<T> sharedPerFile(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<T>> objects;
    std::lock_guard lock(mutex);
    auto& slot = objects[path];
    if (auto p = slot.lock()) return p;
    auto p = std::make_shared<T>();
    slot = p;
    return p;
}

// SQLite is asked this every so many virtual-machine steps; a nonzero answer ends the statement
// with SQLITE_INTERRUPT, so a long join notices a cancel at once.
int stopWhenInterrupted(void* database) {
    return static_cast<Database*>(database)->interrupted() ? 1 : 0;
}
constexpr int kProgressSteps = 1000;

OraError cancelled() { return OraError(1013, "user requested cancel of current operation"); }
OraError busyNoWait() {
    return OraError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
}

// "SCOTT$T.C" (SQLite's name of a column) as Oracle's "SCOTT"."T"."C".
std::string oracleColumnPath(const std::string& sqliteName) {
    size_t dollar = sqliteName.find('$');
    size_t dot = sqliteName.rfind('.');
    if (dollar == std::string::npos || dot == std::string::npos || dot < dollar)
        return "\"" + sqliteName + "\"";
    return "\"" + sqliteName.substr(0, dollar) + "\".\"" +
           sqliteName.substr(dollar + 1, dot - dollar - 1) + "\".\"" + sqliteName.substr(dot + 1) +
           "\"";
}

}  // namespace

Database::Database(const std::string& path, std::string user)
    : sessionUser_(user), current_(std::move(user)) {
    // Memory statistics cost a global mutex on every SQLite allocation, and a statement run
    // allocates its cursors each time; nothing here reads the statistics.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw OraError(1034, "ORACLE not available (" + message + ")");
    }
    sqlite3_busy_handler(db_, onBusy, this);
    sqlite3_progress_handler(db_, kProgressSteps, stopWhenInterrupted, this);
    generation_ = sharedPerFile<std::atomic<uint64_t>>(path);
    uint64_t unset = 0;  // generations start at 1
    generation_->compare_exchange_strong(unset, 1);
    writers_ = sharedPerFile<WriterBoard>(path);
    try {
        exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF; "
            "PRAGMA recursive_triggers=ON;");
        registerOracleFunctions(*this);
        createStorageLayout(*this);
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

int Database::onBusy(void* database, int attempts) {
    auto* self = static_cast<Database*>(database);
    if (self->takingWriteLock_ || self->interrupted() || attempts >= 1000) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 1;
}

Database::~Database() {
    const bool wrote = holdsWriteLock();
    kept_.clear();
    sqlite3_close_v2(db_);
    if (wrote) writers_->announceEnd();
}

void bindText(sqlite3_stmt* st, int index, const std::string& text) {
    sqlite3_bind_text(st, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

Database::Statement Database::prepare(const std::string& sql, bool persistent) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()),
                                persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc);
    }
    return Statement(stmt, sqlite3_finalize);
}

void Database::exec(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) fail(rc);
}

Database::Kept::Kept(sqlite3_stmt* stmt, bool* inUse, Statement fresh)
    : stmt_(stmt), inUse_(inUse), fresh_(std::move(fresh)) {}

Database::Kept::~Kept() {
    if (!inUse_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *inUse_ = false;
}

Database::Kept Database::kept(std::string_view sql) {
    auto it = kept_.find(sql);
    if (it == kept_.end())
        it = kept_.emplace(std::string(sql), KeptEntry{prepare(std::string(sql), true)}).first;
    KeptEntry& entry = it->second;
    if (entry.inUse) {
        Statement fresh = prepare(std::string(sql));
        sqlite3_stmt* stmt = fresh.get();
        return Kept(stmt, nullptr, std::move(fresh));
    }
    entry.inUse = true;
    return Kept(entry.statement.get(), &entry.inUse, Statement(nullptr, sqlite3_finalize));
}

void Database::execKept(std::string_view sql) { run(kept(sql).get()); }

void Database::run(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        OraError e = error(rc);
        sqlite3_reset(stmt);
        throw e;
    }
    sqlite3_reset(stmt);
}

bool Database::step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    OraError e = error(rc);
    sqlite3_reset(stmt);
    throw e;
}

OraError Database::error(int rc) const {
    std::string m = sqlite3_errmsg(db_);
    if (m.rfind("ORA-", 0) == 0 && m.size() > 10 && m[9] == ':')
        return OraError(std::atoi(m.c_str() + 4), m.substr(11));
    int primary = rc & 0xff;
    if (primary == SQLITE_INTERRUPT) return cancelled();
    if (m.rfind("Expression tree is too large", 0) == 0 || m == "parser stack overflow")
        return OraError(3095, "expression level is too deep, maximum 1000");
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return busyNoWait();
    const std::string notNull = "NOT NULL constraint failed: ";
    if (m.rfind(notNull, 0) == 0)
        return OraError(1400, "cannot insert NULL into (" +
                                  oracleColumnPath(m.substr(notNull.size())) + ")");
    const std::string unique = "UNIQUE constraint failed: ";
    if (m.rfind(unique, 0) == 0)
        return OraError(1, "unique constraint (" +
                               constraintNameFor(*const_cast<Database*>(this),
                                                 m.substr(unique.size())) +
                               ") violated");
    if (primary == SQLITE_NOMEM) return OraError(4030, "out of process memory");
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR)
        return OraError(1114, "IO error writing block to file (" + m + ")");
    return OraError(604, "error occurred at recursive SQL level 1 (" + m + ")");
}

void Database::beginTransaction() {
    if (!inTransaction()) execKept("BEGIN");
}

void Database::beginWriteTransaction() {
    commit();
    takeWriteLock(std::nullopt);
}

void Database::commit() { finish("COMMIT"); }

void Database::rollback() { finish("ROLLBACK"); }

void Database::finish(const char* command) {
    if (!inTransaction()) return;
    const bool wrote = holdsWriteLock();
    execKept(command);
    if (wrote) writers_->announceEnd();
}

void Database::acquireWriteLock(LockWait wait, const std::function<void()>& restore) {
    if (holdsWriteLock()) return;
    const bool open = inTransaction();
    if (open) exec("COMMIT");  // it has only read: this just lets go of its snapshot
    try {
        takeWriteLock(wait);
    } catch (...) {
        if (open) {
            exec("BEGIN");
            restore();
        }
        throw;
    }
    if (open) restore();
}

void Database::takeWriteLock(LockWait wait) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = wait ? Clock::now() + *wait : Clock::time_point::max();
    for (;;) {
        if (interrupted_) throw cancelled();
        uint64_t seen;
        {
            std::lock_guard lock(writers_->mutex);
            seen = writers_->ended;
        }
        takingWriteLock_ = true;
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        takingWriteLock_ = false;
        if (rc == SQLITE_OK) return;
        if ((rc & 0xff) != SQLITE_BUSY) fail(rc);
        if (interrupted_) throw cancelled();
        if (Clock::now() >= deadline) {
            if (wait->count() == 0) throw busyNoWait();
            throw OraError(30006, "resource busy; acquire with WAIT timeout expired");
        }
        // Woken when a writer ends or this session is interrupted; the short bound covers a lock
        // released without notice (a transaction SQLite rolled back by itself).
        std::unique_lock lock(writers_->mutex);
        writers_->changed.wait_until(lock,
                                     std::min(deadline,
                                              Clock::now() + std::chrono::milliseconds(250)),
                                     [&] { return writers_->ended != seen || interrupted_; });
    }
}

void Database::interrupt() {
    interrupted_ = true;
    sqlite3_interrupt(db_);
    { std::lock_guard lock(writers_->mutex); }
    writers_->changed.notify_all();
}

}  // namespace ruvo::engine
