// The room left on the running thread's own stack. Recursive stages of the engine (the SQL
// translator, PL/SQL calls) check it besides their nesting limits: how much stack one level takes
// differs between builds (sanitizers triple it), so a fixed depth alone cannot promise that the
// thread never runs off its stack.
#pragma once

#include <cstddef>

namespace ruvo::engine {

// Room kept free for what runs below a checked level (SQLite's parser and virtual machine, the
// error path).
inline constexpr std::size_t kNativeStackReserve = 512 * 1024;

// True when less than `reserve` bytes of the calling thread's stack are left.
bool nativeStackLow(std::size_t reserve = kNativeStackReserve);

}  // namespace ruvo::engine
