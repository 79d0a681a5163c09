// SQLite connection wrapper. Every connection uses WAL (readers do not block the writer, and a
// killed process loses nothing committed) and waits on a locked database instead of failing.
#include "sqlite_db.h"

#include <stdexcept>

namespace ruvo::server {

SqliteDb::SqliteDb(const std::string& path, bool create) : path_(path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

SqliteDb::~SqliteDb() { sqlite3_close_v2(db_); }

void SqliteDb::check(int rc, int expected1, int expected2) {
    if (rc != expected1 && rc != expected2)
        throw std::runtime_error(path_ + ": " + sqlite3_errmsg(db_));
}

void SqliteDb::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw std::runtime_error(path_ + ": " + message);
    }
}

SqliteDb::Statement SqliteDb::prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr));
    return Statement(stmt, sqlite3_finalize);
}

}  // namespace ruvo::server
