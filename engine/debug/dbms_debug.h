// DBMS_DEBUG for the embedded database: registration and the hooks a server needs. Every
// program that creates engine sessions registers the package once before they run PL/SQL
// (static libraries keep no self-registering objects, so it is an explicit call).
#pragma once

namespace ruvo::engine {

struct SessionState;

// Makes DBMS_DEBUG visible to every session; safe to call any number of times.
void registerDbmsDebug();

// The session's client went away or the server is stopping: a DBMS_DEBUG wait the session is
// in (a paused target, a debugger in SYNCHRONIZE or CONTINUE), or a sleep, ends with ORA-01013.
// Safe from any thread. clearDebugInterrupt re-arms the session for its next call.
void interruptDebugWaits(SessionState& session);
void clearDebugInterrupt(SessionState& session);

}  // namespace ruvo::engine
