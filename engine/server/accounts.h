// The database's user accounts: names and salted, slow password hashes (libsodium's Argon2id
// string format, which carries its own salt and cost), stored in the data directory's SQLite
// database. CREATE USER of the SQL layer and `ruvodb --init` both come through here; logons are
// checked here and nowhere else. A password once verified (or set) in this server's life is
// recognised again cheaply (verified_logons.h), so only an account's first logon pays the hash.
#pragma once

#include "sqlite_db.h"
#include "verified_logons.h"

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

    // The stored account name when the password matches, else nullopt; the slow check. An
    // unknown user costs the same hashing time as a known one, so timing does not tell which
    // names exist.
    std::optional<std::string> authenticate(std::string_view user, std::string_view password);

    // The cheap check: the stored account name when this password was verified or set for the
    // account's current hash since this object was made; nullopt says only "not known", and the
    // slow check decides.
    std::optional<std::string> recall(std::string_view user, std::string_view password);

private:
    std::optional<std::string> storedHash(const std::string& user);

    SqliteDb& db_;
    std::mutex mutex_;
    VerifiedLogons verified_;
};

}  // namespace ruvo::server
