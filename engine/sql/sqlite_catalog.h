// The catalog of stored PL/SQL units kept in the database file, on the session's own connection
// (a CREATE commits the session's transaction first, as DDL does in Oracle, so there is no second
// writer to wait for). Storing a unit also writes what the dictionary views show: its source
// line by line (ALL_SOURCE), its status and times (ALL_OBJECTS), its errors (ALL_ERRORS), and the
// names it refers to, so replacing a unit marks the units that use it, and theirs, INVALID. The
// outcome of compiling an INVALID unit again on its next use is written on a second connection.
#pragma once

#include "runtime/catalog.h"

#include <memory>
#include <vector>

namespace ruvo::engine {

class Database;
class Schema;

class SqliteCatalog : public Catalog {
public:
    SqliteCatalog(Database& db, Schema& schema);
    ~SqliteCatalog() override;

    std::optional<StoredUnit> find(const std::string& owner, const std::string& name,
                                   UnitType type) const override;
    void store(const StoredUnit& unit) override;
    bool drop(const std::string& owner, const std::string& name, UnitType type) override;
    std::vector<StoredUnit> list(const std::string& owner) const override;
    uint64_t generation() const override;
    // Status, errors and dependencies only, committed on a connection of its own: Oracle's
    // implicit recompilation is no part of the caller's transaction. It is written when this
    // session's connection holds no snapshot (a write from elsewhere would make its snapshot
    // stale for its own next write), so it may wait for the next generation() — asked at the
    // start of every call. While another session holds the write lock it is given up: the unit
    // stays INVALID until its next compilation.
    void recordCompilation(const StoredUnit& unit) override;
    bool hasSystemPrivilege(const std::string& user, const std::string& privilege) const override;
    bool hasObjectPrivilege(const std::string& user, const std::string& owner,
                            const std::string& name, const std::string& privilege) const override;

private:
    Database& db_;
    Schema& schema_;
    mutable std::unique_ptr<Database> statusConnection_;  // opened on first use
    mutable std::vector<StoredUnit> pendingRecords_;
    void write(const StoredUnit& unit);
    void writePendingRecords() const;
};

// Marks INVALID every unit that depends on owner.name, directly or through other units (a
// replaced or dropped unit, table or view).
void invalidateDependants(Database& db, const std::string& owner, const std::string& name);

// Source text as ALL_SOURCE rows: one per line, each keeping the line break that ended it.
std::vector<std::string> sourceLines(const std::string& source);

}  // namespace ruvo::engine
