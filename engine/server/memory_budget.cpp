// The replaced operator new and delete count through two thread-local integers (plain values, so
// using them needs no construction, even while a thread starts or ends). The allocator's own
// size of each block is what is counted, on allocation and on release alike, so the two agree.
// Frees of blocks allocated by another thread only lower the count: never a false refusal.
#include "memory_budget.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace ruvo::server {
namespace {

thread_local std::size_t tBudget = 0;  // 0: not counting
thread_local std::ptrdiff_t tUsed = 0;

void* allocate(std::size_t size) {
    if (tBudget != 0 && (size > tBudget || tUsed > static_cast<std::ptrdiff_t>(tBudget - size)))
        throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    if (tBudget != 0) tUsed += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    return block;
}

void release(void* block) noexcept {
    if (!block) return;
    if (tBudget != 0) tUsed -= static_cast<std::ptrdiff_t>(malloc_usable_size(block));
    std::free(block);
}

}  // namespace

MemoryBudget::MemoryBudget(std::size_t bytes) {
    tBudget = bytes;
    tUsed = 0;
}

MemoryBudget::~MemoryBudget() { tBudget = 0; }

}  // namespace ruvo::server

// The standard library's other forms (arrays, nothrow, sized delete) call these two.
void* operator new(std::size_t size) { return ruvo::server::allocate(size); }
void operator delete(void* block) noexcept { ruvo::server::release(block); }
void operator delete(void* block, std::size_t) noexcept { ruvo::server::release(block); }
