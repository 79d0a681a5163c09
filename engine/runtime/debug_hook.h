// The interpreter's debugger interface. A session holds at most one hook; the interpreter tests
// that one pointer before each statement, call, return, raise and handler, so an engine without
// one pays a load and a branch, and one with a hook that wants no line events a few more.
// DBMS_DEBUG installs a hook that pauses the session thread inside these callbacks; a hook may also
// throw OraError (ORA-01013) from any callback to abort the running program, which is how another
// thread interrupts it: it swaps in (or signals) a hook, and the next event of the running session
// aborts.
#pragma once

#include "runtime/types.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace ruvo::engine {

struct Frame;
struct RaisedException;

// Where code lives, as DBMS_DEBUG names it.
enum class CodeNamespace { AnonymousBlock, PackageSpecOrTopLevel, PackageBody, Trigger };

class DebugHook {
public:
    virtual ~DebugHook() = default;

    // Whether the statement about to run on `line` goes to onLine. A hook that needs no line
    // events clears `everyLine` and marks the lines it wants (breakpoints) in `watchedLines`; a
    // change it must notice at the next statement raises `*attention` from any thread. The
    // interpreter asks this before every statement, so it stays a few loads and branches.
    bool wantsLine(int line) const noexcept {
        return everyLine || attention->load(std::memory_order_relaxed) ||
               (size_t(line) < watchedLines.size() && watchedLines[size_t(line)]);
    }

    // Before each statement of a frame that wantsLine (frame.line is the statement's line).
    virtual void onLine(Frame& frame) = 0;
    // After a new frame is set up, before its first statement.
    virtual void onCall(Frame& frame) = 0;
    // When a frame is about to return to its caller (normally or by exception).
    virtual void onReturn(Frame& frame) = 0;
    // When an exception is raised in a frame (before the search for a handler).
    virtual void onException(Frame& frame, const RaisedException& exception) = 0;
    // When a handler of a frame is entered.
    virtual void onHandler(Frame& frame, const RaisedException& exception) = 0;

protected:
    // Only the session's thread changes these, between events.
    bool everyLine = true;
    std::vector<uint8_t> watchedLines;  // by line number, in whichever unit
    const std::atomic<bool>* attention = &kNoAttention;

private:
    static inline const std::atomic<bool> kNoAttention{false};
};

}  // namespace ruvo::engine
