// The agent's one database session: the session object (transactions) and the database object
// (statements, bind parameters) that SSN_BEGIN opens and SSN_END releases. Every handler runs its
// statements on this pair. Sessions come from a replaceable factory so the handlers can be driven
// against a recording driver in tests; the programs use the default driver of common/oracle.
#pragma once

#include "oracle/database.h"

#include <functional>
#include <memory>

namespace ruvo::agent {

struct DatabaseSession {
    std::unique_ptr<oracle::Session> session;  // created by the first SSN_BEGIN
    // Present only while connected. Replaced through ReplaceDatabase only, as the front-end watch
    // reads it from its own thread.
    std::shared_ptr<oracle::Database> database;
    // "DC_PLSQL" from PLSQL_BEGIN until the block has run; empty otherwise. Kept here so that
    // everything a command sequence leaves behind is in one place.
    QString blockState;
};

// The program-wide session of this agent.
DatabaseSession& CurrentSession();

using SessionFactory = std::function<std::unique_ptr<oracle::Session>()>;
// Replaces the factory; an empty one restores the default driver.
void SetSessionFactory(SessionFactory factory);
std::unique_ptr<oracle::Session> CreateAgentSession();

// Sets or clears the session's database object (SSN_BEGIN, SSN_END).
void ReplaceDatabase(std::shared_ptr<oracle::Database> database);
// Safe from any thread: asks the database to stop the call the session is waiting on, if any.
void CancelDatabaseCall();

// The open database object, shared so that a nested command closing the session cannot pull it
// from under a running handler. Throws the platform's error 91 when no session is open.
std::shared_ptr<oracle::Database> RequireDatabase();
// The session object; the same error when it does not exist.
oracle::Session& RequireSession();

}  // namespace ruvo::agent
