// Each session's share of the server's heap. While a MemoryBudget lives, the heap bytes its
// thread allocates (less those it frees) are counted, and an allocation that would take the count
// past the budget fails with std::bad_alloc, which the session answers with ORA-04030 like
// Oracle's process memory limit. Every session runs its calls on its own thread, so a call that
// builds a huge collection or string stops there and the other sessions keep their memory.
//
// The count covers the global operator new, which this file's implementation replaces for the
// whole program (SQLite allocates on its own and bounds its caches itself).
#pragma once

#include <cstddef>

namespace ruvo::server {

// The budget of a session's call when the server is not told otherwise.
inline constexpr std::size_t kDefaultSessionMemoryMiB = 1024;

class MemoryBudget {
public:
    // Starts counting from zero on the calling thread; `bytes` 0 means no limit.
    explicit MemoryBudget(std::size_t bytes);
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;
};

}  // namespace ruvo::server
