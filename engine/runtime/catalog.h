// The catalog of stored PL/SQL units as the runtime sees it: source text, status and compile
// errors per owner/name/type. The SQL layer's SqliteCatalog implements it over the database's
// own tables; InMemoryCatalog serves the runtime's unit tests. All methods are safe to call from
// several sessions (threads) at once. `generation()` changes on every store or drop, so compiled
// callers can notice cheaply that a unit they bound to was replaced.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ruvo::engine {

enum class UnitType { Procedure, Function, Package, PackageBody, Type, TypeBody, Trigger };

// "PROCEDURE", "PACKAGE BODY" ... as ALL_SOURCE.TYPE shows it.
const char* unitTypeName(UnitType t);

struct StoredError {
    int line = 0;
    int column = 0;
    std::string text;  // "PLS-00201: identifier 'X' must be declared"
};

struct StoredUnit {
    std::string owner;
    std::string name;
    UnitType type = UnitType::Procedure;
    std::string source;  // from the object keyword on, as ALL_SOURCE keeps it
    bool valid = true;
    std::vector<StoredError> errors;
};

class Catalog {
public:
    virtual ~Catalog() = default;
    virtual std::optional<StoredUnit> find(const std::string& owner, const std::string& name,
                                           UnitType type) const = 0;
    virtual void store(const StoredUnit& unit) = 0;
    virtual bool drop(const std::string& owner, const std::string& name, UnitType type) = 0;
    // Every unit of an owner, in name order (for dependents' revalidation and listings).
    virtual std::vector<StoredUnit> list(const std::string& owner) const = 0;
    virtual uint64_t generation() const = 0;
    // The outcome of compiling a stored unit again (on its next use after it became INVALID):
    // its status and errors. Its source is unchanged and the caller's open transaction is not
    // committed, so a catalog that commits on store() overrides this.
    virtual void recordCompilation(const StoredUnit& unit) { store(unit); }
    // Privileges by Oracle's names ("CREATE PROCEDURE"; "EXECUTE", "DEBUG" on OWNER.NAME). A
    // catalog without accounts allows everything.
    virtual bool hasSystemPrivilege(const std::string& /*user*/,
                                    const std::string& /*privilege*/) const {
        return true;
    }
    virtual bool hasObjectPrivilege(const std::string& /*user*/, const std::string& /*owner*/,
                                    const std::string& /*name*/,
                                    const std::string& /*privilege*/) const {
        return true;
    }
};

class InMemoryCatalog : public Catalog {
public:
    std::optional<StoredUnit> find(const std::string& owner, const std::string& name,
                                   UnitType type) const override;
    void store(const StoredUnit& unit) override;
    bool drop(const std::string& owner, const std::string& name, UnitType type) override;
    std::vector<StoredUnit> list(const std::string& owner) const override;
    uint64_t generation() const override;

private:
    using Key = std::tuple<std::string, std::string, UnitType>;
    mutable std::mutex mutex_;
    std::map<Key, StoredUnit> units_;
    uint64_t generation_ = 1;
};

}  // namespace ruvo::engine
