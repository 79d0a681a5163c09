// Native bodies of the session-control half of DBMS_DEBUG: versions and timeouts, the target's
// INITIALIZE / DEBUG_ON / DEBUG_OFF, and the debugger's ATTACH, DETACH, SYNCHRONIZE, CONTINUE,
// GET_RUNTIME_INFO, TARGET_PROGRAM_RUNNING and PING.
#include "body_support.h"
#include "emulator_choices.h"
#include "target_hook.h"

#include "runtime/program.h"
#include "runtime/session_state.h"

namespace ruvo::engine::dbgpkg {

namespace {

void probeVersion(Frame&, Value* p, Value&) {
    p[0] = Value::ofInt(choice::kProbeMajor);
    p[1] = Value::ofInt(choice::kProbeMinor);
}

// Both sessions live in this process: there is no pipe to check.
void selfCheck(Frame&, Value*, Value&) {}

void setTimeout(Frame& f, Value* p, Value& result) {
    SessionDebug& sd = debugOf(f);
    sd.timeoutSeconds = std::max(intArg(p[0]).value_or(0), 0);
    if (sd.target) {
        std::lock_guard lock(sd.target->m);
        sd.target->timeoutSeconds = sd.timeoutSeconds;
    }
    result = Value::ofInt(effectiveTimeout(sd.timeoutSeconds));
}

// DBMS_DEBUG's sessions, target and debugger alike, need DEBUG CONNECT SESSION.
void requireDebugConnect(Frame& f) {
    const SessionState& s = *f.session;
    if (!s.catalog->hasSystemPrivilege(s.currentUser, "DEBUG CONNECT SESSION"))
        throw OraError(1031, "insufficient privileges");
}

void initialize(Frame& f, Value* p, Value& result) {
    requireDebugConnect(f);
    Registry& registry = Registry::instance();
    if (!registry.registerTarget(*f.session, textArg(p[0]))) raisePackageException();
    result = Value::ofStr(debugOf(f).target->id);
}

void debugOn(Frame& f, Value* p, Value&) {
    SessionDebug& sd = debugOf(f);
    if (!sd.target) raisePackageException();  // illegal_init
    if (!sd.hook || static_cast<TargetHook*>(sd.hook.get())->target() != sd.target)
        sd.hook = std::make_unique<TargetHook>(sd.target);
    const bool immediate = p[1].kind() == VKind::Bool && p[1].asBool();
    static_cast<TargetHook*>(sd.hook.get())->arm(immediate);
    f.session->hook.store(sd.hook.get());
}

void debugOff(Frame& f, Value*, Value&) {
    SessionDebug& sd = debugOf(f);
    if (!sd.hook) return;
    static_cast<TargetHook*>(sd.hook.get())->disarm();
    DebugHook* mine = sd.hook.get();
    f.session->hook.compare_exchange_strong(mine, nullptr);
}

void setTimeoutBehaviour(Frame& f, Value* p, Value&) {
    std::optional<int> b = intArg(p[0]);
    if (!b || *b < 0 || *b > 3) raisePackageException();  // unimplemented
    SessionDebug& sd = debugOf(f);
    if (!sd.target) return;
    std::lock_guard lock(sd.target->m);
    sd.target->behaviour = TimeoutBehaviour(*b);
}

void getTimeoutBehaviour(Frame& f, Value*, Value& result) {
    SessionDebug& sd = debugOf(f);
    int b = int(TimeoutBehaviour::Continue);
    if (sd.target) {
        std::lock_guard lock(sd.target->m);
        b = int(sd.target->behaviour);
    }
    result = Value::ofInt(b);
}

void attachSession(Frame& f, Value* p, Value&) {
    requireDebugConnect(f);
    std::shared_ptr<Target> t = Registry::instance().findTarget(textArg(p[0]));
    if (!t) raisePackageException();  // target_error
    std::string targetUser;
    {
        std::lock_guard lock(t->m);
        targetUser = t->user;
    }
    // One's own sessions, or anyone's with DEBUG CONNECT ANY.
    const SessionState& s = *f.session;
    if (targetUser != s.user && !s.catalog->hasSystemPrivilege(s.currentUser, "DEBUG CONNECT ANY"))
        throw OraError(1031, "insufficient privileges");
    attach(debugOf(f), t);
}

void detachSession(Frame& f, Value*, Value&) { detach(debugOf(f), false); }

void synchronize(Frame& f, Value* p, Value& result) {
    Stop stop;
    int rc = awaitEvent(debugOf(f), nullptr, stop);
    if (rc == kSuccess) p[0] = runtimeInfo(paramType(f, 0), stop, intArg(p[1]));
    result = Value::ofInt(rc);
}

void continueRun(Frame& f, Value* p, Value& result) {
    Stop stop;
    const int flags = intArg(p[1]).value_or(0);
    int rc = awaitEvent(debugOf(f), &flags, stop);
    std::optional<int> info = intArg(p[2]);
    if (rc == kSuccess && !(info && *info == 0)) p[0] = runtimeInfo(paramType(f, 0), stop, info);
    result = Value::ofInt(rc);
}

void getRuntimeInfo(Frame& f, Value* p, Value& result) {
    Stop stop;
    bool paused = false;
    if (!currentStop(debugOf(f), stop, paused)) {
        result = Value::ofInt(kErrorCommunication);
        return;
    }
    p[1] = runtimeInfo(paramType(f, 1), stop, intArg(p[0]));
    result = Value::ofInt(kSuccess);
}

void targetProgramRunning(Frame& f, Value*, Value& result) {
    bool running = false;
    if (std::shared_ptr<Target> t = debugOf(f).attached) {
        std::lock_guard lock(t->m);
        running = t->programRunning && t->sessionAlive;
    }
    result = Value::ofBool(running);
}

void ping(Frame& f, Value*, Value&) {
    std::shared_ptr<Target> t = debugOf(f).attached;
    if (!t) raisePackageException();  // no_target_program
    std::lock_guard lock(t->m);
    if (!t->paused) raisePackageException();
    ++t->pings;
    t->targetCv.notify_all();
}

}  // namespace

void addControlBodies(NativePackage& pkg) {
    pkg.bodies["PROBE_VERSION"] = probeVersion;
    pkg.bodies["SELF_CHECK"] = selfCheck;
    pkg.bodies["SET_TIMEOUT"] = setTimeout;
    pkg.bodies["INITIALIZE"] = initialize;
    pkg.bodies["DEBUG_ON"] = debugOn;
    pkg.bodies["DEBUG_OFF"] = debugOff;
    pkg.bodies["SET_TIMEOUT_BEHAVIOUR"] = setTimeoutBehaviour;
    pkg.bodies["GET_TIMEOUT_BEHAVIOUR"] = getTimeoutBehaviour;
    pkg.bodies["ATTACH_SESSION"] = attachSession;
    pkg.bodies["DETACH_SESSION"] = detachSession;
    pkg.bodies["SYNCHRONIZE"] = synchronize;
    pkg.bodies["CONTINUE"] = continueRun;
    pkg.bodies["GET_RUNTIME_INFO"] = getRuntimeInfo;
    pkg.bodies["TARGET_PROGRAM_RUNNING"] = targetProgramRunning;
    pkg.bodies["PING"] = ping;
}

}  // namespace ruvo::engine::dbgpkg
