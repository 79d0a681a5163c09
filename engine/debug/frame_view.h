// The paused program as DBMS_DEBUG presents it: frames numbered as GET_VALUE and the backtrace
// count them (0 = the current frame, 1 = the oldest, StackDepth = the current one again), where
// a frame stands, and values as the text GET_VALUE returns. Runs on the target's thread.
#pragma once

#include "debug_registry.h"

#include "runtime/value.h"

#include <optional>
#include <string>
#include <vector>

namespace ruvo::engine {
struct Frame;
struct SessionState;
}  // namespace ruvo::engine

namespace ruvo::engine::dbgpkg {

Place placeOf(const Frame& frame);
// Frame by DBMS_DEBUG number; null outside 0..StackDepth.
Frame* frameByNumber(SessionState& s, int number);
// Oldest first, as PRINT_BACKTRACE lists them.
std::vector<Place> backtrace(SessionState& s);
// The text of a scalar (dates in `format` when given); nullopt for NULL.
std::optional<std::string> scalarText(const Value& v, const std::string& format);
// The instance frame of a package the target has instantiated, or null.
Frame* packageFrame(SessionState& s, const std::string& owner, const std::string& name);

}  // namespace ruvo::engine::dbgpkg
