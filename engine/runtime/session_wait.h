// Waits of a running statement that another thread can cut short: DBMS_LOCK.SLEEP and
// DBMS_SESSION.SLEEP wait here, and the server's cancel (a client's break, the debugger's stop,
// shutdown) interrupts them, so a sleeping session never holds its server thread past a cancel.
#pragma once

#include <chrono>

namespace ruvo::engine {

struct SessionState;

// Waits up to `span`; false when interrupted (before or during the wait).
bool sleepInSession(const SessionState& session, std::chrono::duration<double> span);
// From any thread: ends the session's current sleep and every later one until cleared.
void interruptSessionSleeps(const SessionState& session);
void clearSessionSleepInterrupt(const SessionState& session);
// Forgets the session (it is ending).
void dropSessionSleeps(const SessionState& session);

}  // namespace ruvo::engine
