// The catalog of stored PL/SQL units kept in the database file, on the session's own connection
// (a CREATE commits the session's transaction first, as DDL does in Oracle, so there is no second
// writer to wait for). Storing a unit also writes what the dictionary views show: its source
// line by line (ALL_SOURCE), its status and times (ALL_OBJECTS), its errors (ALL_ERRORS), and the
// names it refers to, so replacing a unit marks the units that use it INVALID.
#pragma once

#include "runtime/catalog.h"

namespace ruvo::engine {

class Database;
class Schema;

class SqliteCatalog : public Catalog {
public:
    SqliteCatalog(Database& db, Schema& schema) : db_(db), schema_(schema) {}

    std::optional<StoredUnit> find(const std::string& owner, const std::string& name,
                                   UnitType type) const override;
    void store(const StoredUnit& unit) override;
    bool drop(const std::string& owner, const std::string& name, UnitType type) override;
    std::vector<StoredUnit> list(const std::string& owner) const override;
    uint64_t generation() const override;

private:
    Database& db_;
    Schema& schema_;
    void write(const StoredUnit& unit);
};

// Source text as ALL_SOURCE rows: one per line, each keeping the line break that ended it.
std::vector<std::string> sourceLines(const std::string& source);

}  // namespace ruvo::engine
