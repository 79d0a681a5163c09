// The meeting point of a target session and the debug session attached to it, and the
// process-wide registry of both. A target (a session that called INITIALIZE) owns a Target;
// the debugger finds it by its debug session identifier. All hand-offs between the two session
// threads go through the Target's mutex and one condition variable: the target pauses and
// waits to be resumed or asked to run a request on its own thread; the debugger waits for the
// next event. Nothing polls. Lock order: the registry's mutex before any Target's.
#pragma once

#include "runtime/catalog.h"
#include "runtime/debug_hook.h"
#include "runtime/program.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ruvo::engine {
struct SessionState;
}

namespace ruvo::engine::dbgpkg {

// Where a frame stands.
struct Place {
    bool anonymous = true;
    std::string owner, name, entry;
    CodeNamespace ns = CodeNamespace::AnonymousBlock;
    UnitType type = UnitType::Procedure;
    int line = 0;
};

// What the target reported at its last event (a pause or the end of the program).
struct Stop {
    bool terminated = false;
    int reason = 0;
    int breakpoint = 0;
    int depth = 0;
    int oer = 0;
    Place place;
};

struct Breakpoint {
    bool used = false;
    bool enabled = true;
    bool anonymous = false;
    // An anonymous block is known by its compiled unit; the weak reference tells a later block
    // that happens to reuse the address from the one the breakpoint was set in.
    const UnitInfo* unit = nullptr;
    std::weak_ptr<const UnitInfo> unitRef;
    std::string owner, name;
    CodeNamespace ns = CodeNamespace::AnonymousBlock;
    UnitType type = UnitType::Procedure;
    int line = 0;
};

// Work the debugger hands to the paused target, run on the target's thread.
struct Request {
    std::function<void(SessionState&)> work;
    bool started = false;
    bool done = false;
};

enum class TimeoutBehaviour { Retry = 0, Continue = 1, NoDebug = 2, Abort = 3 };

struct Target {
    explicit Target(std::string debugId) : id(std::move(debugId)) {}
    std::string id;

    std::mutex m;
    // Each side waits on its own variable, so the target resuming or taking a request does not
    // wake a debugger that waits for the next event, and the other way round.
    std::condition_variable targetCv;    // resume, requests, pings, interrupts, detaching
    std::condition_variable debuggerCv;  // events, request progress, the target going away

    // Guarded by m.
    bool sessionAlive = true;
    const void* debugger = nullptr;  // the attached debug session, or null
    // The program in progress lost its debugger and runs on without pausing; the next program
    // waits at its first event for a debugger again, as a session still in debug mode does.
    bool runsOnAlone = false;
    bool paused = false;
    bool programRunning = false;
    Stop stop;
    uint64_t events = 0;    // events posted so far
    uint64_t consumed = 0;  // events the debugger has read
    bool resume = false;
    int flags = 0;  // break flags of the last CONTINUE
    std::deque<std::shared_ptr<Request>> requests;
    std::vector<Breakpoint> breakpoints;  // breakpoint number k at index k - 1
    uint64_t pings = 0;
    int timeoutSeconds = 0;  // the target session's; 0 = default
    TimeoutBehaviour behaviour = TimeoutBehaviour::Continue;
    std::string user;  // the target session's user

    // Set whenever flags, breakpoints or the attachment change, so the running target picks
    // the change up at its next event without taking the lock on every line.
    std::atomic<bool> attention{false};
    std::atomic<bool> targetInterrupted{false};
    std::atomic<bool> debuggerInterrupted{false};

    bool attached() const { return debugger != nullptr; }
};

// What one engine session has to do with debugging, in either role.
struct SessionDebug {
    int timeoutSeconds = 0;  // SET_TIMEOUT; 0 = default
    // The two role pointers are written by the session's own thread under `roles`, and read
    // under it by the thread that interrupts the session.
    std::mutex roles;
    std::shared_ptr<Target> target;       // as a target (INITIALIZE)
    std::unique_ptr<DebugHook> hook;      // installed by DEBUG_ON
    std::shared_ptr<Target> attached;     // as a debugger (ATTACH_SESSION)
    std::vector<std::string> morePieces;  // SHOW_SOURCE pieces 2..N for GET_MORE_SOURCE
};

// Seconds to wait, with 0 meaning the default.
int effectiveTimeout(int seconds);

class Registry {
public:
    static Registry& instance();

    SessionDebug& session(SessionState& s);
    // Makes `s` a target under the wanted identifier (generated when empty); false when another
    // session holds that identifier.
    bool registerTarget(SessionState& s, const std::string& wantedId);
    std::shared_ptr<Target> findTarget(const std::string& id);

    // The session is going away: a target wakes its debugger, a debugger releases its target.
    void sessionEnded(SessionState& s);
    // Wakes whatever DBMS_DEBUG wait the session is in (its client went away or the server
    // stops); the wait fails with ORA-01013. clearInterrupt undoes it for the next call.
    void interrupt(SessionState& s);
    void clearInterrupt(SessionState& s);

private:
    std::shared_ptr<SessionDebug> find(const SessionState& s);
    std::mutex m_;
    std::map<const SessionState*, std::shared_ptr<SessionDebug>> sessions_;
    std::map<std::string, std::weak_ptr<Target>> targets_;
};

// Debugger side ---------------------------------------------------------------------------------

void attach(SessionDebug& dbg, const std::shared_ptr<Target>& target);
// `release` also resumes a paused target (the debugger's session ended).
void detach(SessionDebug& dbg, bool release);

// Result codes of the waits, as DBMS_DEBUG returns them.
inline constexpr int kSuccess = 0;
inline constexpr int kErrorCommunication = 29;
inline constexpr int kErrorTimeout = 31;

// Waits for the target's next event (after resuming it with `flags` when `resumeWith` is set)
// and copies it out. Throws OraError (ORA-01013) when the wait is interrupted.
int awaitEvent(SessionDebug& dbg, const int* resumeWith, Stop& out);
// The latest event without waiting; false when no target is attached.
bool currentStop(SessionDebug& dbg, Stop& out, bool& paused);
// Runs `work` on the paused target's thread; false when the target is not paused (or goes).
bool runOnTarget(SessionDebug& dbg, std::function<void(SessionState&)> work);

}  // namespace ruvo::engine::dbgpkg
