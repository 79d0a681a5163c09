// Which interpreter events stop a debugged program, for the break flags of the last CONTINUE.
// Pure functions of the flags and the call depths, so stepping can be tested without sessions.
//   any call (4|8)   step in:  the next line anywhere
//   next line (32)   step over: the next line in the same frame or a caller
//   any return (512) step out: the next line after the current frame has returned
//   return (16)      a frame about to return, called ones included
//   exception (2), handler (2048)
#pragma once

namespace ruvo::engine::dbgpkg::rules {

inline constexpr int kBreakException = 2;
inline constexpr int kBreakAnyCall = 4 | 8;
inline constexpr int kBreakReturn = 16;
inline constexpr int kBreakNextLine = 32;
inline constexpr int kBreakAnyReturn = 512;
inline constexpr int kBreakHandler = 2048;
inline constexpr int kAbortExecution = 8192;
// The flags lineStop looks at: with none of them a line stops only at a breakpoint.
inline constexpr int kLineFlags = kBreakAnyCall | kBreakNextLine | kBreakAnyReturn;

inline constexpr int kReasonBreakpoint = 3;
inline constexpr int kReasonReturn = 7;
inline constexpr int kReasonException = 11;
inline constexpr int kReasonHandler = 16;
inline constexpr int kReasonInterpreterStarting = 2;

// Reason a new line stops at, or 0. `depth` is the frame's call depth now, `pauseDepth` the
// depth where the program was resumed, `firstLineOfNewFrame` whether the frame was entered
// since then and this is its first line.
int lineStop(int flags, int depth, int pauseDepth, bool firstLineOfNewFrame);
int exceptionStop(int flags);
int handlerStop(int flags);
int returnStop(int flags);

}  // namespace ruvo::engine::dbgpkg::rules
