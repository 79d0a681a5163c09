// Registry of debug sessions and the debugger's half of the hand-off; see debug_registry.h.
// The target's half (pausing) is in target_hook.cpp.
#include "debug_registry.h"

#include "emulator_choices.h"

#include "runtime/session_state.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sys/random.h>

namespace ruvo::engine::dbgpkg {

namespace {

using Clock = std::chrono::steady_clock;

OraError interrupted() { return OraError(choice::kAbortErrorCode, choice::kAbortErrorText); }

// Unguessable, from the kernel's random source: an identifier is no way into a session that
// another account could count its way to.
std::string generateId() {
    unsigned char bytes[(choice::kSessionIdDigits + 1) / 2];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0 && errno != EINTR)
            throw OraError(6500, "PL/SQL: storage error (no random source)");
        if (n > 0) filled += size_t(n);
    }
    std::string id;
    for (unsigned char b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        id += hex;
    }
    return id.substr(0, choice::kSessionIdDigits);
}

}  // namespace

int effectiveTimeout(int seconds) { return seconds > 0 ? seconds : 3600; }

Registry& Registry::instance() {
    static Registry r;
    return r;
}

std::shared_ptr<SessionDebug> Registry::find(const SessionState& s) {
    std::lock_guard lock(m_);
    auto it = sessions_.find(&s);
    return it == sessions_.end() ? nullptr : it->second;
}

SessionDebug& Registry::session(SessionState& s) {
    std::lock_guard lock(m_);
    auto& slot = sessions_[&s];
    if (!slot) slot = std::make_shared<SessionDebug>();
    return *slot;
}

bool Registry::registerTarget(SessionState& s, const std::string& wantedId) {
    std::shared_ptr<Target> old;
    {
        std::lock_guard lock(m_);
        auto& sd = sessions_[&s];
        if (!sd) sd = std::make_shared<SessionDebug>();
        std::string id = wantedId;
        if (id.empty()) {
            do id = generateId();
            while (targets_.count(id) && !targets_[id].expired());
        } else if (auto it = targets_.find(id); it != targets_.end()) {
            auto holder = it->second.lock();
            if (holder && holder != sd->target) return false;
        }
        auto target = std::make_shared<Target>(id);
        target->user = s.user;
        target->timeoutSeconds = sd->timeoutSeconds;
        if (sd->target) {
            old = sd->target;
            targets_.erase(old->id);
        }
        targets_[id] = target;
        std::lock_guard roles(sd->roles);
        sd->target = target;
    }
    if (old) {
        // A debugger still waiting on the old identifier learns that it is gone.
        std::lock_guard lock(old->m);
        old->sessionAlive = false;
        old->debuggerCv.notify_all();
    }
    return true;
}

std::shared_ptr<Target> Registry::findTarget(const std::string& id) {
    std::lock_guard lock(m_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second.lock();
}

void Registry::sessionEnded(SessionState& s) {
    std::shared_ptr<SessionDebug> sd;
    {
        std::lock_guard lock(m_);
        auto it = sessions_.find(&s);
        if (it == sessions_.end()) return;
        sd = it->second;
        sessions_.erase(it);
        if (sd->target) targets_.erase(sd->target->id);
    }
    if (sd->attached) detach(*sd, true);
    if (sd->target) {
        std::lock_guard lock(sd->target->m);
        sd->target->sessionAlive = false;
        sd->target->paused = false;
        sd->target->programRunning = false;
        sd->target->debuggerCv.notify_all();
    }
    DebugHook* mine = sd->hook.get();
    if (mine) s.hook.compare_exchange_strong(mine, nullptr);
}

void Registry::interrupt(SessionState& s) {
    std::shared_ptr<SessionDebug> sd = find(s);
    if (!sd) return;
    std::shared_ptr<Target> own, other;
    {
        std::lock_guard lock(sd->roles);
        own = sd->target;
        other = sd->attached;
    }
    if (own) {
        own->targetInterrupted = true;
        own->attention = true;
        std::lock_guard lock(own->m);
        own->targetCv.notify_all();
        own->debuggerCv.notify_all();
    }
    if (other) {
        other->debuggerInterrupted = true;
        std::lock_guard lock(other->m);
        other->debuggerCv.notify_all();
    }
}

void Registry::clearInterrupt(SessionState& s) {
    std::shared_ptr<SessionDebug> sd = find(s);
    if (!sd) return;
    std::lock_guard lock(sd->roles);
    if (sd->target) sd->target->targetInterrupted = false;
    if (sd->attached) sd->attached->debuggerInterrupted = false;
}

// ---------------------------------------------------------------------------------------------

void attach(SessionDebug& dbg, const std::shared_ptr<Target>& target) {
    if (dbg.attached && dbg.attached != target) detach(dbg, false);
    std::lock_guard lock(target->m);
    target->debugger = &dbg;
    target->runsOnAlone = false;
    target->breakpoints.clear();
    // A pause the target is already in is this debugger's first event.
    target->consumed = target->paused ? target->events - 1 : target->events;
    target->debuggerInterrupted = false;
    target->attention = true;
    std::lock_guard roles(dbg.roles);
    dbg.attached = target;
}

void detach(SessionDebug& dbg, bool release) {
    std::shared_ptr<Target> t;
    {
        std::lock_guard roles(dbg.roles);
        t = std::move(dbg.attached);
        dbg.attached.reset();
    }
    if (!t) return;
    std::lock_guard lock(t->m);
    if (t->debugger != &dbg) return;
    t->debugger = nullptr;
    t->runsOnAlone = t->programRunning;
    t->breakpoints.clear();
    t->flags = 0;
    t->attention = true;
    if (release && t->paused) t->resume = true;
    t->targetCv.notify_all();
    t->debuggerCv.notify_all();
}

int awaitEvent(SessionDebug& dbg, const int* resumeWith, Stop& out) {
    std::shared_ptr<Target> t = dbg.attached;
    if (!t) return kErrorCommunication;
    std::unique_lock lock(t->m);
    if (t->debugger != &dbg) return kErrorCommunication;
    if (resumeWith) {
        t->flags = *resumeWith;
        t->attention = true;
        if (t->paused) {
            t->consumed = t->events;
            t->resume = true;
            t->targetCv.notify_all();
        }
    }
    const auto deadline = Clock::now() + std::chrono::seconds(effectiveTimeout(dbg.timeoutSeconds));
    bool woken = t->debuggerCv.wait_until(lock, deadline, [&] {
        return t->events > t->consumed || !t->sessionAlive || t->debugger != &dbg ||
               t->debuggerInterrupted;
    });
    if (t->debuggerInterrupted) throw interrupted();
    if (t->events > t->consumed) {
        t->consumed = t->events;
        out = t->stop;
        return kSuccess;
    }
    if (!t->sessionAlive) {
        out = Stop{};
        out.terminated = true;
        out.reason = choice::kReasonTerminated;
        return kSuccess;
    }
    return woken ? kErrorCommunication : kErrorTimeout;
}

bool currentStop(SessionDebug& dbg, Stop& out, bool& paused) {
    std::shared_ptr<Target> t = dbg.attached;
    if (!t) return false;
    std::lock_guard lock(t->m);
    if (t->debugger != &dbg) return false;
    out = t->stop;
    paused = t->paused;
    if (!t->sessionAlive) {
        out = Stop{};
        out.terminated = true;
        out.reason = choice::kReasonTerminated;
    }
    return true;
}

bool runOnTarget(SessionDebug& dbg, std::function<void(SessionState&)> work) {
    std::shared_ptr<Target> t = dbg.attached;
    if (!t) return false;
    auto request = std::make_shared<Request>();
    request->work = std::move(work);
    std::unique_lock lock(t->m);
    if (t->debugger != &dbg || !t->paused) return false;
    t->requests.push_back(request);
    t->targetCv.notify_all();
    const auto deadline = Clock::now() + std::chrono::seconds(effectiveTimeout(dbg.timeoutSeconds));
    t->debuggerCv.wait_until(lock, deadline, [&] {
        return request->started || !t->paused || t->debuggerInterrupted;
    });
    if (!request->started) {
        for (auto it = t->requests.begin(); it != t->requests.end(); ++it)
            if (*it == request) {
                t->requests.erase(it);
                break;
            }
        if (t->debuggerInterrupted) throw interrupted();
        return false;
    }
    // Once the target has taken it, the work refers to our stack: wait for it to finish.
    t->debuggerCv.wait(lock, [&] { return request->done; });
    return true;
}

}  // namespace ruvo::engine::dbgpkg
