// Data directory layout: ruvodb.db (SQLite, WAL), ruvodb.lock (flock held while serving, holds the
// server's pid for the operator). PRAGMA user_version marks the layout version.
#include "data_directory.h"

#include "accounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::server {
namespace {

constexpr int kLayoutVersion = 1;

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::string DataDirectory::databasePath(const std::string& dir) { return dir + "/ruvodb.db"; }

void DataDirectory::create(const std::string& dir, std::string_view systemPassword) {
    if (systemPassword.empty()) throw std::runtime_error("the SYSTEM password must not be empty");
    if (::mkdir(dir.c_str(), 0700) != 0) {
        if (errno == EEXIST)
            throw std::runtime_error(dir + " already exists; choose a new data directory");
        throw systemError("cannot create " + dir);
    }
    try {
        SqliteDb db(databasePath(dir), true);
        db.exec("BEGIN");
        Accounts::createTable(db);
        db.exec(("PRAGMA user_version=" + std::to_string(kLayoutVersion)).c_str());
        db.exec("COMMIT");
        Accounts(db).createUser("SYSTEM", systemPassword);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        throw;
    }
}

DataDirectory::DataDirectory(const std::string& dir) : dir_(dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error(dir + " is not a data directory (create one with --init)");
    const std::string lockPath = dir + "/ruvodb.lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) throw systemError("cannot open " + lockPath);
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        throw std::runtime_error(dir + " is in use by another ruvodb process");
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lockFd_, 0) != 0 || ::write(lockFd_, pid.data(), pid.size()) < 0) {
        // The pid is only a hint for the operator; the lock itself is what counts.
    }
    try {
        db_ = std::make_unique<SqliteDb>(databasePath(dir), false);
        auto stmt = db_->prepare("PRAGMA user_version");
        db_->check(sqlite3_step(stmt.get()), SQLITE_ROW);
        int version = sqlite3_column_int(stmt.get(), 0);
        if (version != kLayoutVersion)
            throw std::runtime_error(dir + " has data layout " + std::to_string(version) +
                                     ", this ruvodb reads " + std::to_string(kLayoutVersion));
    } catch (...) {
        db_.reset();
        ::close(lockFd_);
        throw;
    }
}

DataDirectory::~DataDirectory() {
    db_.reset();  // closing the last connection checkpoints the WAL into the database file
    ::close(lockFd_);
}

}  // namespace ruvo::server
