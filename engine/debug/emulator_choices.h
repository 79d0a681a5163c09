// Decisions this emulation of DBMS_DEBUG takes where Oracle's documentation is silent or could
// not be confirmed. Each lives here alone so that a test against a real Oracle can change it in
// one place.
#pragma once

#include "runtime/catalog.h"
#include "runtime/debug_hook.h"

#include <optional>
#include <string>

namespace ruvo::engine::dbgpkg::choice {

// PROBE_VERSION: the highest Probe level the documentation names (2.4 brought `oer`).
inline constexpr int kProbeMajor = 2;
inline constexpr int kProbeMinor = 4;

// Generated debug session identifiers: opaque upper-case hexadecimal, this many random digits.
inline constexpr int kSessionIdDigits = 12;

// End of the debugged program: Terminated = 1 with this reason, line 0 and no program.
inline constexpr int kReasonTerminated = 25;  // reason_knl_exit
// An aborted program reports this reason to the debugger...
inline constexpr int kReasonAborted = 21;  // reason_abort
// ...and its running statement fails in the target with this error.
inline constexpr int kAbortErrorCode = 1013;
inline constexpr const char* kAbortErrorText = "user requested cancel of current operation";

// Stops the break flags cause: stepping onto the first line of a frame entered since the last
// stop reports "entering a procedure", a step out reports "leaving a frame" (the numbers the
// project's front end explains), every other step "a new line".
inline constexpr int kReasonSteppedIn = 6;    // reason_enter
inline constexpr int kReasonSteppedOut = 15;  // reason_exit
inline constexpr int kReasonNextLine = 9;     // reason_line

// program_info.Namespace of an anonymous block as runtime_info and backtraces report it: NULL,
// so that clients take an empty namespace for "the block being debugged, not stored source".
inline std::optional<int> reportedNamespace(CodeNamespace ns) {
    switch (ns) {
    case CodeNamespace::AnonymousBlock: return std::nullopt;
    case CodeNamespace::PackageSpecOrTopLevel: return 1;
    case CodeNamespace::PackageBody: return 2;
    case CodeNamespace::Trigger: return 3;
    }
    return std::nullopt;
}

// "A frame by number" in SET_BREAKPOINT: 255 since 10g, 127 in the older releases that the
// project's front end was written against; both are accepted, program.Name holds the 1-based
// frame number counted from the oldest frame.
inline bool isFrameByNumber(int ns) { return ns == 255 || ns == 127; }

// program_info.LibunitType (dictionary object type numbers).
inline int libunitType(bool anonymous, UnitType t) {
    if (anonymous) return 0;
    switch (t) {
    case UnitType::Procedure: return 7;
    case UnitType::Function: return 8;
    case UnitType::Package: return 9;
    case UnitType::PackageBody: return 11;
    case UnitType::Trigger: return 12;
    case UnitType::Type: return 13;
    case UnitType::TypeBody: return 14;
    }
    return -1;
}

// Package exceptions of DBMS_DEBUG (no_target_program, illegal_init ...) reach callers as an
// unhandled user-defined exception does.
inline constexpr int kPackageExceptionCode = 6510;
inline constexpr const char* kPackageExceptionText = "PL/SQL: unhandled user-defined exception";

// Text layouts that Oracle does not document.
//   SHOW_SOURCE:      "<n>. <text>" per line, the number right-aligned to the widest one shown,
//                     the current line prefixed "->" and the others "  " when an arrow is asked.
//   PRINT_BACKTRACE:  "<k>: OWNER.NAME[.ENTRY] (line <n>)" or "<k>: anonymous block (line <n>)".
//   SHOW_BREAKPOINTS: "<k>: OWNER.NAME line <n>" plus " (disabled)".
inline constexpr const char* kAnonymousBlockText = "anonymous block";

// A target that sees its debugger go (detach or disconnect) runs its program in progress to the
// end without pausing; its next program, the session being still in debug mode, waits at its
// first event for a debugger (up to the timeout), as before the first attach.
// A debugger whose target's session ended is told the program terminated.

}  // namespace ruvo::engine::dbgpkg::choice
