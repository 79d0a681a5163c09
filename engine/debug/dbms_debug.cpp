// Registration of DBMS_DEBUG and the server's interruption hooks; see dbms_debug.h.
#include "debug/dbms_debug.h"

#include "body_support.h"
#include "debug_registry.h"
#include "package_spec.h"

#include "runtime/native_packages.h"
#include "runtime/session_wait.h"

#include <mutex>

namespace ruvo::engine {

void registerDbmsDebug() {
    static std::once_flag once;
    std::call_once(once, [] {
        NativePackage pkg;
        pkg.specSource = dbgpkg::packageSpecification();
        dbgpkg::addControlBodies(pkg);
        dbgpkg::addInspectionBodies(pkg);
        dbgpkg::addBreakpointBodies(pkg);
        pkg.sessionEnded = [](SessionState& s) { dbgpkg::Registry::instance().sessionEnded(s); };
        registerNativePackage("DBMS_DEBUG", std::move(pkg));
    });
}

void interruptDebugWaits(SessionState& session) {
    dbgpkg::Registry::instance().interrupt(session);
    interruptSessionSleeps(session);
}

void clearDebugInterrupt(SessionState& session) {
    dbgpkg::Registry::instance().clearInterrupt(session);
    clearSessionSleepInterrupt(session);
}

}  // namespace ruvo::engine
