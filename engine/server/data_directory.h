// A ruvodb data directory: the SQLite database holding accounts (and later the catalog and
// tables) and the lock file that keeps a second server off the same directory. Creating one is
// separate from opening one, so `--init` never touches an existing directory and serving never
// makes an empty one by accident.
#pragma once

#include "sqlite_db.h"

#include <memory>
#include <string>
#include <string_view>

namespace ruvo::server {

class DataDirectory {
public:
    // Makes the directory (mode 0700; it must not exist yet), the database in WAL mode with its
    // format version, and the administrator account SYSTEM. Throws std::runtime_error; a failure
    // after the directory was made removes what was made.
    static void create(const std::string& dir, std::string_view systemPassword);

    // Takes the directory's lock (refused while another process holds it) and opens the database.
    explicit DataDirectory(const std::string& dir);
    ~DataDirectory();
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    SqliteDb& database() { return *db_; }
    const std::string& path() const { return dir_; }
    static std::string databasePath(const std::string& dir);

private:
    std::string dir_;
    int lockFd_ = -1;
    std::unique_ptr<SqliteDb> db_;
};

}  // namespace ruvo::server
