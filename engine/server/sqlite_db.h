// A SQLite connection that closes itself, with the two operations the server needs outside the
// SQL layer: run a script and prepare a statement. Failures throw std::runtime_error naming the
// file, since they reach the operator of ruvodb, not a client.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace ruvo::server {

class SqliteDb {
public:
    // create=false refuses a missing file instead of making an empty database.
    SqliteDb(const std::string& path, bool create);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void exec(const char* sql);
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    Statement prepare(const char* sql);
    // Throws with SQLite's message when rc is not one of the expected codes.
    void check(int rc, int expected1 = SQLITE_OK, int expected2 = SQLITE_OK);

    sqlite3* handle() { return db_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace ruvo::server
