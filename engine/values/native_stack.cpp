// The lowest usable address of each thread's stack, learnt once per thread from its attributes.
// Stacks grow downwards on every platform this builds for.
#include "native_stack.h"

#include <cstdint>
#include <pthread.h>

namespace ruvo::engine {
namespace {

// 0 when the thread's stack cannot be learnt; then nothing is reported low.
std::uintptr_t stackLimit() {
    std::uintptr_t low = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0)
        low = reinterpret_cast<std::uintptr_t>(address);
    pthread_attr_destroy(&attributes);
    return low;
}

}  // namespace

bool nativeStackLow(std::size_t reserve) {
    thread_local const std::uintptr_t limit = stackLimit();
    if (limit == 0) return false;
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here < limit + reserve;
}

}  // namespace ruvo::engine
