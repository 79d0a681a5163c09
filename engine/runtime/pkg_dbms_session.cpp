// DBMS_SESSION and DBMS_LOCK: the sleeps, cut short by a cancel of the running statement.
#include "runtime/supplied_packages.h"

#include "runtime/session_wait.h"
#include "runtime/supplied_support.h"

namespace ruvo::engine {

namespace {

constexpr const char* kSessionSpec = R"(PACKAGE dbms_session IS
  PROCEDURE sleep(seconds IN NUMBER);
END dbms_session;)";

constexpr const char* kLockSpec = R"(PACKAGE dbms_lock IS
  PROCEDURE sleep(seconds IN NUMBER);
END dbms_lock;)";

void sleep(Frame& f, Value* p, Value&) { supplied::sleep(f, p[0]); }

}  // namespace

void registerDbmsSessionAndLock() {
    NativePackage session;
    session.specSource = kSessionSpec;
    session.bodies = {{"SLEEP", sleep}};
    session.sessionEnded = [](SessionState& s) { dropSessionSleeps(s); };
    registerNativePackage("DBMS_SESSION", std::move(session));
    NativePackage lock;
    lock.specSource = kLockSpec;
    lock.bodies = {{"SLEEP", sleep}};
    registerNativePackage("DBMS_LOCK", std::move(lock));
}

}  // namespace ruvo::engine
