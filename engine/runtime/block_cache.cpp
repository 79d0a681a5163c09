// The per-session cache of compiled anonymous blocks; see block_cache.h.
#include "runtime/block_cache.h"

#include "runtime/collection.h"

#include <algorithm>

namespace ruvo::engine {

namespace {

// A bind's static type follows from its value's kind, and for a collection from its type.
void appendShape(std::string& key, const Value& v) {
    key += char('0' + int(v.kind()));
    if (v.kind() != VKind::Coll) return;
    const TypeInfo& t = *v.coll().type;
    key += t.name;
    key += ':';
    key += char('0' + int(t.collKind));
    if (t.element) {
        key += char('0' + int(t.element->kind));
        key += std::to_string(t.element->maxLen);
    }
}

}  // namespace

std::string BlockCache::keyOf(std::string_view text, const std::string& user,
                              const std::vector<Bind>* binds) {
    std::string key(text);
    key += '\0';
    key += user;
    if (binds)
        for (const Bind& b : *binds) {
            key += '\0';
            key += b.name;
            key += '\0';
            appendShape(key, b.value);
        }
    return key;
}

void BlockCache::follow(uint64_t generation) {
    if (generation == generation_) return;
    entries_.clear();
    generation_ = generation;
}

CompiledUnitPtr BlockCache::find(std::string_view text, const std::string& user,
                                 const std::vector<Bind>* binds, uint64_t generation) {
    follow(generation);
    if (entries_.empty() || text.size() > kMaxTextLength) return nullptr;
    auto it = entries_.find(keyOf(text, user, binds));
    if (it == entries_.end()) return nullptr;
    it->second.lastUse = ++uses_;
    return it->second.unit;
}

void BlockCache::keep(std::string_view text, const std::string& user,
                      const std::vector<Bind>* binds, uint64_t generation, CompiledUnitPtr unit) {
    follow(generation);
    if (text.size() > kMaxTextLength || !unit || !unit->valid()) return;
    if (entries_.size() >= kMaxEntries) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        entries_.erase(oldest);
    }
    entries_[keyOf(text, user, binds)] = Entry{std::move(unit), ++uses_};
}

}  // namespace ruvo::engine
