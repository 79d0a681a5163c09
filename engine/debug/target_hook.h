// The interpreter hook DEBUG_ON installs in a target session. It turns interpreter events into
// DBMS_DEBUG events: the start of each debugged call ("interpreter starting"), breakpoints,
// and the stops the break flags ask for; at a stop it pauses the session thread, serving the
// debugger's requests on this thread until it is resumed. While the program runs without
// stepping, the interpreter calls it only on lines that hold a breakpoint (in any unit) or when
// the debugger raised the target's attention flag.
#pragma once

#include "debug_registry.h"

#include "runtime/debug_hook.h"

#include <memory>
#include <vector>

namespace ruvo::engine::dbgpkg {

class TargetHook final : public DebugHook {
public:
    explicit TargetHook(std::shared_ptr<Target> target) : t_(std::move(target)) {
        attention = &t_->attention;
        listen();
    }
    const std::shared_ptr<Target>& target() const { return t_; }

    // DEBUG_ON: debug from the next top-level call on, or (immediate) from the next event.
    void arm(bool immediate);
    // DEBUG_OFF while a program runs: tell a waiting debugger that it is over.
    void disarm();

    void onLine(Frame& frame) override;
    void onCall(Frame& frame) override;
    void onReturn(Frame& frame) override;
    void onException(Frame& frame, const RaisedException& exception) override;
    void onHandler(Frame& frame, const RaisedException& exception) override;

private:
    enum class Outcome { Resume, Abort, NoDebug };

    void startProgram(Frame& frame);
    void endProgram(int reason);
    // Picks up changed flags, breakpoints or an interrupt; throws while the run is aborting.
    void attend();
    int breakpointAt(const Frame& frame) const;
    // Tells the interpreter which statements to report: all while a program starts, steps or
    // aborts, else only the lines that hold a breakpoint.
    void listen();
    void stopAt(Frame& frame, int reason, int breakpoint = 0, int oer = 0);
    Outcome pause(Frame& frame, Stop stop);
    void serve(std::unique_lock<std::mutex>& lock, SessionState& s);
    [[noreturn]] void abortRun();

    std::shared_ptr<Target> t_;
    bool armed_ = false;     // DEBUG_ON was called: top-level calls are debugged
    bool startNow_ = false;  // DEBUG_ON immediate: the next event starts debugging
    bool running_ = false;   // a debugged program runs
    bool aborting_ = false;  // it is being aborted: every event throws
    int flags_ = 0;
    int pauseDepth_ = 0;
    const Frame* fresh_ = nullptr;  // frame entered since the last stop, before its first line
    std::vector<Breakpoint> breakpoints_;
};

}  // namespace ruvo::engine::dbgpkg
