// Stored units in SQLite; see sqlite_catalog.h.
#include "sql/sqlite_catalog.h"

#include "sql/codec.h"
#include "sql/database.h"
#include "sql/privileges.h"
#include "sql/schema.h"
#include "sql/trigger_catalog.h"
#include "syntax/lexer.h"
#include "values/functions.h"

#include <cstdlib>
#include <set>

namespace ruvo::engine {

namespace {

std::string textColumn(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i)))
             : std::string();
}

std::optional<UnitType> unitTypeNamed(const std::string& n) {
    for (UnitType t :
         {UnitType::Procedure, UnitType::Function, UnitType::Package, UnitType::PackageBody,
          UnitType::Type, UnitType::TypeBody, UnitType::Trigger})
        if (n == unitTypeName(t)) return t;
    return std::nullopt;
}

// How long a status record waits for another session's write to end before it gives up.
constexpr int kStatusBusyTimeoutMs = 50;

void clearUnitRows(Database& db, const char* table, const StoredUnit& unit) {
    auto st = db.prepare(std::string("DELETE FROM ") + table +
                         " WHERE owner = ?1 AND name = ?2 AND type = ?3");
    bindText(st.get(), 1, unit.owner);
    bindText(st.get(), 2, unit.name);
    bindText(st.get(), 3, unitTypeName(unit.type));
    db.run(st.get());
}

int messageNumber(const std::string& text) {
    if (text.size() > 4 && text[3] == '-' &&
        (text.rfind("PLS", 0) == 0 || text.rfind("ORA", 0) == 0 || text.rfind("PLW", 0) == 0))
        return std::atoi(text.c_str() + 4);
    return 0;
}

void writeErrors(Database& db, const StoredUnit& unit) {
    clearUnitRows(db, "ruvo_errors", unit);
    auto err = db.prepare("INSERT INTO ruvo_errors VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    int seq = 0;
    for (auto& e : unit.errors) {
        bindText(err.get(), 1, unit.owner);
        bindText(err.get(), 2, unit.name);
        bindText(err.get(), 3, unitTypeName(unit.type));
        sqlite3_bind_int(err.get(), 4, ++seq);
        sqlite3_bind_int(err.get(), 5, e.line);
        sqlite3_bind_int(err.get(), 6, e.column);
        bindText(err.get(), 7, e.text);
        bindText(err.get(), 8, e.text.rfind("PLW-", 0) == 0 ? "WARNING" : "ERROR");
        sqlite3_bind_int(err.get(), 9, messageNumber(e.text));
        db.run(err.get());
    }
}

// Dependencies: the names of the owner's objects that the source mentions.
void writeDependencies(Database& db, const StoredUnit& unit) {
    clearUnitRows(db, "ruvo_dependencies", unit);
    std::set<std::string> words;
    for (auto& t : tokenize(unit.source))
        if (t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier)
            words.insert(t.text);
    auto objects =
        db.prepare("SELECT DISTINCT name FROM ruvo_objects WHERE owner = ?1 AND name <> ?2");
    bindText(objects.get(), 1, unit.owner);
    bindText(objects.get(), 2, unit.name);
    auto dep = db.prepare("INSERT INTO ruvo_dependencies VALUES (?1, ?2, ?3, ?4)");
    while (sqlite3_step(objects.get()) == SQLITE_ROW) {
        std::string ref = textColumn(objects.get(), 0);
        if (!words.count(ref)) continue;
        bindText(dep.get(), 1, unit.owner);
        bindText(dep.get(), 2, unit.name);
        bindText(dep.get(), 3, unitTypeName(unit.type));
        bindText(dep.get(), 4, ref);
        db.run(dep.get());
    }
}

}  // namespace

std::vector<std::string> sourceLines(const std::string& source) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < source.size()) {
        size_t nl = source.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(source.substr(start));
            break;
        }
        lines.push_back(source.substr(start, nl + 1 - start));
        start = nl + 1;
    }
    return lines;
}

SqliteCatalog::SqliteCatalog(Database& db, Schema& schema) : db_(db), schema_(schema) {}

SqliteCatalog::~SqliteCatalog() { writePendingRecords(); }

std::optional<StoredUnit> SqliteCatalog::find(const std::string& owner, const std::string& name,
                                              UnitType type) const {
    auto st = db_.kept(
        "SELECT source, status FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type = ?3");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    bindText(st.get(), 3, unitTypeName(type));
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) db_.fail(rc);
        return std::nullopt;
    }
    StoredUnit u;
    u.owner = owner;
    u.name = name;
    u.type = type;
    u.source = textColumn(st.get(), 0);
    u.valid = textColumn(st.get(), 1) == "VALID";
    auto errors = db_.kept(
        "SELECT line, position, text FROM ruvo_errors WHERE owner = ?1 AND name = ?2 AND type = ?3 ORDER BY sequence");
    bindText(errors.get(), 1, owner);
    bindText(errors.get(), 2, name);
    bindText(errors.get(), 3, unitTypeName(type));
    while (sqlite3_step(errors.get()) == SQLITE_ROW)
        u.errors.push_back(StoredError{sqlite3_column_int(errors.get(), 0),
                                       sqlite3_column_int(errors.get(), 1),
                                       textColumn(errors.get(), 2)});
    return u;
}

void SqliteCatalog::store(const StoredUnit& unit) {
    db_.beginWriteTransaction();
    try {
        write(unit);
        db_.commit();
    } catch (...) {
        db_.rollback();
        throw;
    }
    db_.bumpGeneration();
}

void SqliteCatalog::write(const StoredUnit& unit) {
    const std::string type = unitTypeName(unit.type);
    std::string now = sqlcodec::dateBlob(sysdate());
    auto old =
        db_.prepare("SELECT source FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type = ?3");
    bindText(old.get(), 1, unit.owner);
    bindText(old.get(), 2, unit.name);
    bindText(old.get(), 3, type);
    bool exists = sqlite3_step(old.get()) == SQLITE_ROW;
    bool changed = !exists || textColumn(old.get(), 0) != unit.source;
    old.reset();

    auto put = db_.prepare(
        exists
            ? "UPDATE ruvo_objects SET status = ?4, last_ddl = ?5, source = ?6 WHERE owner = ?1 AND name = ?2 AND type = ?3"
            : "INSERT INTO ruvo_objects (owner, name, type, status, created, last_ddl, source) VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6)");
    bindText(put.get(), 1, unit.owner);
    bindText(put.get(), 2, unit.name);
    bindText(put.get(), 3, type);
    bindText(put.get(), 4, unit.valid ? "VALID" : "INVALID");
    sqlite3_bind_blob(put.get(), 5, now.data(), int(now.size()), SQLITE_TRANSIENT);
    bindText(put.get(), 6, unit.source);
    db_.run(put.get());

    writeErrors(db_, unit);
    if (!changed) return;

    clearUnitRows(db_, "ruvo_source", unit);
    auto line = db_.prepare("INSERT INTO ruvo_source VALUES (?1, ?2, ?3, ?4, ?5)");
    int n = 0;
    for (auto& text : sourceLines(unit.source)) {
        bindText(line.get(), 1, unit.owner);
        bindText(line.get(), 2, unit.name);
        bindText(line.get(), 3, type);
        sqlite3_bind_int(line.get(), 4, ++n);
        bindText(line.get(), 5, text);
        db_.run(line.get());
    }

    writeDependencies(db_, unit);
    if (unit.type == UnitType::Trigger) recordTrigger(db_, unit);
    if (exists && unit.type != UnitType::PackageBody && unit.type != UnitType::TypeBody) {
        invalidateDependants(db_, unit.owner, unit.name);
        auto body = db_.prepare(
            "UPDATE ruvo_objects SET status = 'INVALID' WHERE owner = ?1 AND name = ?2 AND type IN ('PACKAGE BODY', 'TYPE BODY')");
        bindText(body.get(), 1, unit.owner);
        bindText(body.get(), 2, unit.name);
        db_.run(body.get());
    }
}

void invalidateDependants(Database& db, const std::string& owner, const std::string& name) {
    // A body's dependants depend on its specification, so invalidation passes through
    // specifications and standalone units only; indexes are not compiled units.
    auto st = db.prepare(
        "WITH RECURSIVE hit(owner, name, type) AS ("
        " SELECT owner, name, type FROM ruvo_dependencies WHERE owner = ?1 AND referenced = ?2 AND name <> ?2 AND type <> 'INDEX'"
        " UNION SELECT d.owner, d.name, d.type FROM ruvo_dependencies d JOIN hit h ON d.owner = h.owner AND d.referenced = h.name"
        " WHERE h.type NOT IN ('PACKAGE BODY', 'TYPE BODY') AND d.name <> h.name AND d.type <> 'INDEX')"
        " UPDATE ruvo_objects SET status = 'INVALID' WHERE (owner, name, type) IN (SELECT owner, name, type FROM hit)");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    db.run(st.get());
    db.bumpGeneration();
}

void SqliteCatalog::recordCompilation(const StoredUnit& unit) {
    std::erase_if(pendingRecords_, [&](const StoredUnit& u) {
        return u.owner == unit.owner && u.name == unit.name && u.type == unit.type;
    });
    pendingRecords_.push_back(unit);
    writePendingRecords();
}

void SqliteCatalog::writePendingRecords() const {
    if (pendingRecords_.empty() || sqlite3_txn_state(db_.handle(), "main") != SQLITE_TXN_NONE)
        return;
    std::vector<StoredUnit> records = std::move(pendingRecords_);
    pendingRecords_.clear();
    try {
        // An in-memory database has no second connection, nor another session to disturb.
        const char* file = sqlite3_db_filename(db_.handle(), "main");
        const bool inMemory = !file || !*file;
        if (!inMemory && !statusConnection_) {
            statusConnection_ = std::make_unique<Database>(file, db_.user());
            sqlite3_busy_timeout(statusConnection_->handle(), kStatusBusyTimeoutMs);
        }
        Database& db = inMemory ? db_ : *statusConnection_;
        db.exec("SAVEPOINT ruvo_compilation");
        try {
            auto put = db.prepare(
                "UPDATE ruvo_objects SET status = ?4 WHERE owner = ?1 AND name = ?2 AND type = ?3");
            for (const StoredUnit& unit : records) {
                bindText(put.get(), 1, unit.owner);
                bindText(put.get(), 2, unit.name);
                bindText(put.get(), 3, unitTypeName(unit.type));
                bindText(put.get(), 4, unit.valid ? "VALID" : "INVALID");
                db.run(put.get());
                if (sqlite3_changes(db.handle()) == 0) continue;  // dropped meanwhile
                writeErrors(db, unit);
                writeDependencies(db, unit);
            }
            db.exec("RELEASE ruvo_compilation");
        } catch (...) {
            sqlite3_exec(db.handle(), "ROLLBACK TO ruvo_compilation; RELEASE ruvo_compilation",
                         nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const OraError&) {
        // Busy, or the file cannot be opened again: nothing is recorded, nothing is lost.
    }
}

bool SqliteCatalog::drop(const std::string& owner, const std::string& name, UnitType type) {
    if (!find(owner, name, type)) return false;
    db_.beginWriteTransaction();
    try {
        schema_.removeObject(owner, name, unitTypeName(type));
        if (type == UnitType::Trigger) forgetTrigger(db_, owner, name);
        if (type == UnitType::Package)
            schema_.removeObject(owner, name, unitTypeName(UnitType::PackageBody));
        if (type == UnitType::Type)
            schema_.removeObject(owner, name, unitTypeName(UnitType::TypeBody));
        if (type != UnitType::PackageBody && type != UnitType::TypeBody)
            invalidateDependants(db_, owner, name);
        db_.commit();
    } catch (...) {
        db_.rollback();
        throw;
    }
    db_.bumpGeneration();
    return true;
}

std::vector<StoredUnit> SqliteCatalog::list(const std::string& owner) const {
    auto st = db_.prepare(
        "SELECT name, type FROM ruvo_objects WHERE owner = ?1 AND source IS NOT NULL ORDER BY name, type");
    bindText(st.get(), 1, owner);
    std::vector<StoredUnit> out;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        auto type = unitTypeNamed(textColumn(st.get(), 1));
        if (!type) continue;
        if (auto u = find(owner, textColumn(st.get(), 0), *type)) out.push_back(std::move(*u));
    }
    return out;
}

uint64_t SqliteCatalog::generation() const {
    writePendingRecords();
    return db_.generation();
}

bool SqliteCatalog::hasSystemPrivilege(const std::string& user,
                                       const std::string& privilege) const {
    return Privileges(db_).hasSystem(user, privilege);
}

bool SqliteCatalog::hasObjectPrivilege(const std::string& user, const std::string& owner,
                                       const std::string& name,
                                       const std::string& privilege) const {
    return Privileges(db_).hasObject(user, owner, name, privilege);
}

}  // namespace ruvo::engine
