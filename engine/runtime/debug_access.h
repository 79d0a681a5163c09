// What a debugger does with a paused session: walk the frames (0 = innermost), read and assign
// variables by name — scalars, record fields and collection elements written as
// "R.FIELD" or "T(3)" / "T('key')" — and run a block in the scope of a frame. DBMS_DEBUG builds
// its GET_VALUE, SET_VALUE, PRINT_BACKTRACE and EXECUTE on these; they are called from inside a
// DebugHook callback, on the paused session's own thread.
#pragma once

#include "runtime/catalog.h"
#include "runtime/debug_hook.h"
#include "runtime/session.h"
#include "runtime/value.h"

#include <string>
#include <string_view>

namespace ruvo::engine {

struct Frame;
struct SessionState;

namespace debug {

struct FrameInfo {
    bool anonymous = true;
    std::string owner, name;  // of the unit (the package for packaged code)
    std::string entry;        // subprogram the frame runs, empty for a unit's top level
    UnitType type = UnitType::Procedure;
    CodeNamespace ns = CodeNamespace::AnonymousBlock;
    int line = 0;
};

int stackDepth(const SessionState& s);
// Frame by number, 0 = innermost; null when out of range.
Frame* frameAt(SessionState& s, int index);
FrameInfo describeFrame(const Frame& f);

// Outcomes in the terms DBMS_DEBUG reports them.
enum class VarStatus {
    Ok,
    UnknownName,      // no such variable or field
    NullCollection,   // element of an atomically NULL collection
    IllegalIndex,     // element that does not exist
    WholeCollection,  // a collection read as a whole
    WholeRecord,      // a record read as a whole
    BadValue,         // the value does not fit the variable (ORA-06502 ...)
};

struct VarRead {
    VarStatus status = VarStatus::UnknownName;
    Value value;
};

VarRead readVariable(Frame& f, std::string_view path);
VarStatus assignVariable(Frame& f, std::string_view path, const Value& value);

// Runs an anonymous block in the scope of `f`; results as Session::run reports them.
RunResult executeInFrame(Frame& f, std::string_view blockText);

}  // namespace debug
}  // namespace ruvo::engine
