// The target's half of the hand-off: events, stops and the pause loop; see target_hook.h.
#include "target_hook.h"

#include "break_rules.h"
#include "emulator_choices.h"
#include "frame_view.h"

#include "runtime/debug_access.h"
#include "runtime/session_state.h"

#include <chrono>

namespace ruvo::engine::dbgpkg {

namespace {
bool isNative(const Frame& f) { return f.routine && f.routine->native; }
// A package's initialisation (its variables' defaults and BEGIN section) runs in the package's
// instance frame, whose lines the compiled code does not tell apart between specification and
// body; the debugger passes over it rather than show a line of the wrong unit.
bool isInstantiation(const Frame& f) {
    const UnitInfo& u = *f.routine->unit;
    return f.routine->name.empty() && !u.anonymous &&
           (u.type == UnitType::Package || u.type == UnitType::PackageBody);
}
}  // namespace

void TargetHook::arm(bool immediate) {
    armed_ = true;
    startNow_ = immediate;
    listen();
}

void TargetHook::disarm() {
    if (running_) endProgram(choice::kReasonTerminated);
    armed_ = startNow_ = false;
    listen();
}

void TargetHook::listen() {
    everyLine = aborting_ || (running_ ? (flags_ & rules::kLineFlags) != 0 : startNow_);
    watchedLines.clear();
    if (everyLine || !running_) return;
    for (const Breakpoint& b : breakpoints_) {
        if (!b.used || !b.enabled || b.line < 0) continue;
        if (size_t(b.line) >= watchedLines.size()) watchedLines.resize(size_t(b.line) + 1);
        watchedLines[size_t(b.line)] = 1;
    }
}

void TargetHook::startProgram(Frame& frame) {
    running_ = true;
    aborting_ = false;
    startNow_ = false;
    flags_ = 0;
    fresh_ = nullptr;
    {
        std::lock_guard lock(t_->m);
        t_->programRunning = true;
        t_->runsOnAlone = false;
    }
    listen();
    stopAt(frame, rules::kReasonInterpreterStarting);
}

void TargetHook::endProgram(int reason) {
    running_ = false;
    listen();
    std::lock_guard lock(t_->m);
    t_->programRunning = false;
    t_->paused = false;
    t_->stop = Stop{};
    t_->stop.terminated = true;
    t_->stop.reason = reason;
    ++t_->events;
    t_->debuggerCv.notify_all();
}

void TargetHook::abortRun() {
    if (!aborting_) {
        aborting_ = true;
        endProgram(choice::kReasonAborted);
        running_ = true;  // keep throwing until the run has unwound
        listen();
    }
    throw OraError(choice::kAbortErrorCode, choice::kAbortErrorText);
}

void TargetHook::attend() {
    if (aborting_) abortRun();
    if (!t_->attention.load(std::memory_order_relaxed)) return;
    bool interrupted;
    {
        std::lock_guard lock(t_->m);
        t_->attention = false;
        flags_ = t_->flags;
        breakpoints_ = t_->breakpoints;
        interrupted = t_->targetInterrupted;
    }
    listen();
    if (interrupted) abortRun();
}

int TargetHook::breakpointAt(const Frame& f) const {
    for (size_t k = 0; k < breakpoints_.size(); ++k) {
        const Breakpoint& b = breakpoints_[k];
        if (!b.used || !b.enabled || b.line != f.line) continue;
        const UnitInfo& u = *f.routine->unit;
        bool same = b.anonymous
                        ? (u.anonymous && &u == b.unit && !b.unitRef.expired())
                        : (!u.anonymous && u.ns == b.ns && u.name == b.name && u.owner == b.owner);
        if (same) return int(k) + 1;
    }
    return 0;
}

void TargetHook::onCall(Frame& frame) {
    if (isNative(frame)) return;
    if (!frame.caller) {
        if (armed_) startProgram(frame);
        return;
    }
    if (!running_) return;
    attend();
    fresh_ = &frame;
}

void TargetHook::onLine(Frame& frame) {
    if (!running_) {
        if (!startNow_) return;
        startProgram(frame);
    }
    attend();
    if (isInstantiation(frame)) return;
    if (flags_ == 0 && breakpoints_.empty()) return;
    if (int bp = breakpointAt(frame)) return stopAt(frame, rules::kReasonBreakpoint, bp);
    if (int reason = rules::lineStop(flags_, debug::stackDepth(*frame.session), pauseDepth_,
                                     &frame == fresh_))
        stopAt(frame, reason);
    if (&frame == fresh_) fresh_ = nullptr;
}

void TargetHook::onReturn(Frame& frame) {
    if (isNative(frame) || !running_) return;
    attend();
    if (!frame.caller) return endProgram(choice::kReasonTerminated);
    fresh_ = nullptr;
    if (int reason = rules::returnStop(flags_)) stopAt(frame, reason);
}

void TargetHook::onException(Frame& frame, const RaisedException& exception) {
    if (isNative(frame) || !running_) return;
    attend();
    if (int reason = rules::exceptionStop(flags_)) stopAt(frame, reason, 0, exception.code);
}

void TargetHook::onHandler(Frame& frame, const RaisedException&) {
    if (!running_) return;
    attend();
    if (int reason = rules::handlerStop(flags_)) stopAt(frame, reason);
}

void TargetHook::stopAt(Frame& frame, int reason, int breakpoint, int oer) {
    Stop stop;
    stop.reason = reason;
    stop.breakpoint = breakpoint;
    stop.oer = oer;
    stop.depth = debug::stackDepth(*frame.session);
    stop.place = placeOf(frame);
    switch (pause(frame, std::move(stop))) {
    case Outcome::Abort: abortRun();
    case Outcome::NoDebug:
        endProgram(choice::kReasonTerminated);
        armed_ = false;
        frame.session->hook.store(nullptr);
        return;
    case Outcome::Resume: break;
    }
    pauseDepth_ = debug::stackDepth(*frame.session);
    fresh_ = nullptr;
}

TargetHook::Outcome TargetHook::pause(Frame& frame, Stop stop) {
    using Clock = std::chrono::steady_clock;
    SessionState& s = *frame.session;
    std::unique_lock lock(t_->m);
    // A program whose debugger went runs to its end; any other waits for a debugger to arrive.
    if (!t_->attached() && t_->runsOnAlone) return Outcome::Resume;
    t_->paused = true;
    t_->stop = std::move(stop);
    ++t_->events;
    t_->resume = false;
    t_->debuggerCv.notify_all();
    auto timeout = [&] {
        return Clock::now() + std::chrono::seconds(effectiveTimeout(t_->timeoutSeconds));
    };
    auto deadline = timeout();
    uint64_t pings = t_->pings;
    Outcome outcome = Outcome::Resume;
    while (true) {
        bool woken = t_->targetCv.wait_until(lock, deadline, [&] {
            return t_->resume || !t_->requests.empty() || t_->targetInterrupted ||
                   t_->pings != pings;
        });
        if (t_->targetInterrupted) {
            outcome = Outcome::Abort;
            break;
        }
        if (!t_->requests.empty()) {
            serve(lock, s);
            continue;
        }
        if (t_->resume) break;
        if (woken) {  // a ping
            pings = t_->pings;
            deadline = timeout();
            continue;
        }
        if (t_->behaviour == TimeoutBehaviour::Retry) {
            deadline = timeout();
            continue;
        }
        if (t_->behaviour == TimeoutBehaviour::Abort) outcome = Outcome::Abort;
        if (t_->behaviour == TimeoutBehaviour::NoDebug) outcome = Outcome::NoDebug;
        break;
    }
    t_->paused = false;
    t_->resume = false;
    t_->attention = false;
    flags_ = t_->flags;
    breakpoints_ = t_->breakpoints;
    if (t_->flags & rules::kAbortExecution) {
        outcome = Outcome::Abort;
        t_->flags = 0;
    }
    // A debugger waits on this only with a request this pause will not serve any more.
    if (!t_->requests.empty()) t_->debuggerCv.notify_all();
    listen();
    return outcome;
}

void TargetHook::serve(std::unique_lock<std::mutex>& lock, SessionState& s) {
    std::shared_ptr<Request> r = t_->requests.front();
    t_->requests.pop_front();
    r->started = true;
    t_->debuggerCv.notify_all();
    lock.unlock();
    // The debugger's work must leave the program as it found it: its own errors stay its own.
    RaisedException pending = s.pending;
    try {
        r->work(s);
    } catch (...) {
    }
    s.pending = std::move(pending);
    lock.lock();
    r->done = true;
    t_->debuggerCv.notify_all();
}

}  // namespace ruvo::engine::dbgpkg
