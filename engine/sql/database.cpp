// Connection set-up, error mapping and transaction control; see database.h.
#include "sql/database.h"

#include "sql/functions.h"
#include "sql/schema.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace ruvo::engine {

namespace {

// One generation counter per database file, shared by the sessions of this process.
std::shared_ptr<std::atomic<uint64_t>> sharedGeneration(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<std::atomic<uint64_t>>> counters;
    std::lock_guard lock(mutex);
    auto& slot = counters[path];
    if (auto p = slot.lock()) return p;
    auto p = std::make_shared<std::atomic<uint64_t>>(1);
    slot = p;
    return p;
}

// "SCOTT$T.C" (SQLite's name of a column) as Oracle's "SCOTT"."T"."C".
std::string oracleColumnPath(const std::string& sqliteName) {
    size_t dollar = sqliteName.find('$');
    size_t dot = sqliteName.rfind('.');
    if (dollar == std::string::npos || dot == std::string::npos || dot < dollar) return "\"" + sqliteName + "\"";
    return "\"" + sqliteName.substr(0, dollar) + "\".\"" + sqliteName.substr(dollar + 1, dot - dollar - 1) + "\".\"" +
           sqliteName.substr(dot + 1) + "\"";
}

}  // namespace

Database::Database(const std::string& path, std::string user) : sessionUser_(user), current_(std::move(user)) {
    // Memory statistics cost a global mutex on every SQLite allocation, and a statement run
    // allocates its cursors each time; nothing here reads the statistics.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw OraError(1034, "ORACLE not available (" + message + ")");
    }
    sqlite3_busy_timeout(db_, 10000);
    generation_ = sharedGeneration(path);
    try {
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;");
        registerOracleFunctions(*this);
        createStorageLayout(*this);
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

Database::~Database() { sqlite3_close_v2(db_); }

Database::Statement Database::prepare(const std::string& sql, bool persistent) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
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

void Database::run(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        OraError e = error(rc);
        sqlite3_reset(stmt);
        throw e;
    }
    sqlite3_reset(stmt);
}

OraError Database::error(int rc) const {
    std::string m = sqlite3_errmsg(db_);
    if (m.rfind("ORA-", 0) == 0 && m.size() > 10 && m[9] == ':')
        return OraError(std::atoi(m.c_str() + 4), m.substr(11));
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return OraError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
    const std::string notNull = "NOT NULL constraint failed: ";
    if (m.rfind(notNull, 0) == 0) return OraError(1400, "cannot insert NULL into (" + oracleColumnPath(m.substr(notNull.size())) + ")");
    const std::string unique = "UNIQUE constraint failed: ";
    if (m.rfind(unique, 0) == 0) return OraError(1, "unique constraint (" + constraintNameFor(*const_cast<Database*>(this), m.substr(unique.size())) + ") violated");
    if (primary == SQLITE_NOMEM) return OraError(4030, "out of process memory");
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR) return OraError(1114, "IO error writing block to file (" + m + ")");
    return OraError(604, "error occurred at recursive SQL level 1 (" + m + ")");
}

void Database::beginTransaction() {
    if (!inTransaction()) exec("BEGIN");
}

void Database::commit() {
    if (inTransaction()) exec("COMMIT");
}

void Database::rollback() {
    if (inTransaction()) exec("ROLLBACK");
}

}  // namespace ruvo::engine
