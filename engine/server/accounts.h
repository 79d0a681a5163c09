// The database's user accounts: names and salted, slow password hashes (libsodium's Argon2id
// string format, which carries its own salt and cost), stored in the data directory's SQLite
// database. CREATE USER of the SQL layer and `ruvodb --init` both come through here; logons are
// checked here and nowhere else.
#pragma once

#include "sqlite_db.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::server {

// Oracle's rule for a user name in a logon or CREATE USER: unquoted names are upper-cased,
// "quoted" names are kept as written. Returns nullopt for an empty or unusable name.
std::optional<std::string> canonicalUserName(std::string_view name);

class Accounts {
public:
    // Uses the connection for short statements under its own lock; hashing runs outside it.
    explicit Accounts(SqliteDb& db);

    static void createTable(SqliteDb& db);

    // Throws dbwire::OraFailure: ORA-01920 when the name exists, ORA-01935/ORA-00988 for a bad
    // name or an empty password.
    void createUser(std::string_view name, std::string_view password);

    // The stored account name when the password matches, else nullopt. An unknown user costs the
    // same hashing time as a known one, so timing does not tell which names exist.
    std::optional<std::string> authenticate(std::string_view user, std::string_view password);

private:
    std::optional<std::string> storedHash(const std::string& user);

    SqliteDb& db_;
    std::mutex mutex_;
};

}  // namespace ruvo::server
