// In-memory catalog of stored units; see catalog.h.
#include "runtime/catalog.h"

namespace ruvo::engine {

const char* unitTypeName(UnitType t) {
    switch (t) {
    case UnitType::Procedure: return "PROCEDURE";
    case UnitType::Function: return "FUNCTION";
    case UnitType::Package: return "PACKAGE";
    case UnitType::PackageBody: return "PACKAGE BODY";
    case UnitType::Type: return "TYPE";
    case UnitType::TypeBody: return "TYPE BODY";
    case UnitType::Trigger: return "TRIGGER";
    }
    return "";
}

std::optional<StoredUnit> InMemoryCatalog::find(const std::string& owner, const std::string& name,
                                                UnitType type) const {
    std::lock_guard lock(mutex_);
    auto it = units_.find(Key{owner, name, type});
    if (it == units_.end()) return std::nullopt;
    return it->second;
}

void InMemoryCatalog::store(const StoredUnit& unit) {
    std::lock_guard lock(mutex_);
    units_[Key{unit.owner, unit.name, unit.type}] = unit;
    ++generation_;
}

bool InMemoryCatalog::drop(const std::string& owner, const std::string& name, UnitType type) {
    std::lock_guard lock(mutex_);
    bool erased = units_.erase(Key{owner, name, type}) > 0;
    if (erased) ++generation_;
    return erased;
}

std::vector<StoredUnit> InMemoryCatalog::list(const std::string& owner) const {
    std::lock_guard lock(mutex_);
    std::vector<StoredUnit> out;
    for (auto& [k, u] : units_)
        if (std::get<0>(k) == owner) out.push_back(u);
    return out;
}

uint64_t InMemoryCatalog::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

}  // namespace ruvo::engine
