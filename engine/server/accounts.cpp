// Account storage and password verification with libsodium (crypto_pwhash_str: Argon2id at the
// interactive cost, random salt per hash; verification compares in constant time).
#include "accounts.h"

#include "wire/ora_failure.h"

#include <cctype>
#include <sodium.h>
#include <stdexcept>

namespace ruvo::server {
namespace {

std::string hashPassword(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return out;
}

// Hash of a random password, verified against when a user does not exist.
const std::string& decoyHash() {
    static const std::string hash = [] {
        unsigned char random[16];
        randombytes_buf(random, sizeof random);
        return hashPassword(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
    }();
    return hash;
}

}  // namespace

std::optional<std::string> canonicalUserName(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string_view inner = name.substr(1, name.size() - 2);
        if (inner.empty() || inner.find('"') != std::string_view::npos || inner.size() > 128)
            return std::nullopt;
        return std::string(inner);
    }
    if (name.empty() || name.size() > 128) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return std::nullopt;
    std::string out;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '$' && c != '#') return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(u)));
    }
    return out;
}

Accounts::Accounts(SqliteDb& db) : db_(db) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

void Accounts::createTable(SqliteDb& db) {
    db.exec(
        "CREATE TABLE ruvo_users ("
        " username TEXT PRIMARY KEY,"
        " password_hash TEXT NOT NULL,"
        " created TEXT NOT NULL DEFAULT (datetime('now')))");
}

void Accounts::createUser(std::string_view name, std::string_view password) {
    std::optional<std::string> user = canonicalUserName(name);
    if (!user) throw dbwire::oraFailure(1935, "missing user or role name");
    if (password.empty()) throw dbwire::oraFailure(988, "missing or invalid password(s)");
    auto conflict = [&] {
        return dbwire::oraFailure(1920, "user name '" + *user +
                                            "' conflicts with another user or role name");
    };
    if (storedHash(*user)) throw conflict();  // spares the hashing; the insert below still decides
    const std::string hash = hashPassword(password);
    std::lock_guard lock(mutex_);
    auto stmt = db_.prepare("INSERT INTO ruvo_users(username, password_hash) VALUES (?, ?)");
    sqlite3_bind_text(stmt.get(), 1, user->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt.get(), 2, hash.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_CONSTRAINT) throw conflict();
    db_.check(rc, SQLITE_DONE);
    verified_.remember(*user, hash, password);
}

std::optional<std::string> Accounts::storedHash(const std::string& user) {
    std::lock_guard lock(mutex_);
    auto stmt = db_.prepare("SELECT password_hash FROM ruvo_users WHERE username = ?");
    sqlite3_bind_text(stmt.get(), 1, user.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt.get());
    db_.check(rc, SQLITE_ROW, SQLITE_DONE);
    if (rc == SQLITE_DONE) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
}

std::optional<std::string> Accounts::authenticate(std::string_view user,
                                                  std::string_view password) {
    std::optional<std::string> name = canonicalUserName(user);
    std::optional<std::string> hash = name ? storedHash(*name) : std::nullopt;
    const std::string& against = hash ? *hash : decoyHash();
    bool match = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
    if (!match || !hash) return std::nullopt;
    verified_.remember(*name, *hash, password);
    return name;
}

std::optional<std::string> Accounts::recall(std::string_view user, std::string_view password) {
    std::optional<std::string> name = canonicalUserName(user);
    if (!name) return std::nullopt;
    std::optional<std::string> hash = storedHash(*name);
    if (hash && verified_.recognises(*name, *hash, password)) return name;
    return std::nullopt;
}

}  // namespace ruvo::server
