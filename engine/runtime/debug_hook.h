// The interpreter's debugger interface. A session holds at most one hook; the interpreter tests
// that one pointer before each statement, call, return, raise and handler, so an idle engine
// pays a load and a branch. DBMS_DEBUG installs a hook that pauses the session thread inside
// these callbacks; a hook may also throw OraError (ORA-01013) from any callback to abort the
// running program, which is how another thread interrupts it: it swaps in (or signals) a hook,
// and the next event of the running session aborts.
#pragma once

#include "runtime/types.h"

#include <string>

namespace ruvo::engine {

struct Frame;
struct RaisedException;

// Where code lives, as DBMS_DEBUG names it.
enum class CodeNamespace { AnonymousBlock, PackageSpecOrTopLevel, PackageBody, Trigger };

class DebugHook {
public:
    virtual ~DebugHook() = default;
    // Before each statement of a frame (frame.line is the statement's line).
    virtual void onLine(Frame& frame) = 0;
    // After a new frame is set up, before its first statement.
    virtual void onCall(Frame& frame) = 0;
    // When a frame is about to return to its caller (normally or by exception).
    virtual void onReturn(Frame& frame) = 0;
    // When an exception is raised in a frame (before the search for a handler).
    virtual void onException(Frame& frame, const RaisedException& exception) = 0;
    // When a handler of a frame is entered.
    virtual void onHandler(Frame& frame, const RaisedException& exception) = 0;
};

}  // namespace ruvo::engine
