// Compiled anonymous blocks of one session, kept by their exact text: clients send the same
// blocks again and again (a debugger's CONTINUE and GET_VALUE calls), and parsing and compiling
// such a block costs far more than running it.
//
// What a compiled block is bound to decides when an entry may serve again. The key holds what it
// was compiled for (the acting user and the session's compilation flags) and the shape of every
// bind (its name and the type its value gives it); the whole cache is dropped when the database
// generation moves (DDL and catalog changes by any session, grants and revokes) and whenever the
// session runs anything but an anonymous block at top level (ALTER SESSION among others).
#pragma once

#include "runtime/compiler.h"
#include "runtime/session.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ruvo::engine {

class BlockCache {
public:
    // Longer texts are compiled every time: they are rarely sent twice, and would crowd out the
    // short ones.
    static constexpr size_t kMaxTextLength = 16 * 1024;
    static constexpr size_t kMaxEntries = 64;

    // The block compiled earlier for this text, user (with anything else that chose its code) and
    // binds under `generation`, or null.
    CompiledUnitPtr find(std::string_view text, const std::string& user,
                         const std::vector<Bind>* binds, uint64_t generation);
    // Keeps a block that compiled without errors, when its text is short enough.
    void keep(std::string_view text, const std::string& user, const std::vector<Bind>* binds,
              uint64_t generation, CompiledUnitPtr unit);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        CompiledUnitPtr unit;
        uint64_t lastUse = 0;
    };
    static std::string keyOf(std::string_view text, const std::string& user,
                             const std::vector<Bind>* binds);
    // Drops every entry when the generation moved since they were compiled.
    void follow(uint64_t generation);

    std::unordered_map<std::string, Entry> entries_;
    uint64_t generation_ = 0;
    uint64_t uses_ = 0;
};

}  // namespace ruvo::engine
