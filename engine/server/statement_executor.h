// What a server session needs from the database engine, and nothing more: run one statement with
// its binds, hand out query rows in batches, commit and roll back. The session thread owns one
// executor per logged-on client; the engine behind it is reached through engine_bridge.cpp only,
// so the protocol side and the engine can change without touching each other, and the session
// logic can be tested with a double.
#pragma once

#include "cancel_signal.h"
#include "wire/messages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::server {

// A forward-only query result.
class QueryCursor {
public:
    virtual ~QueryCursor() = default;
    virtual const std::vector<std::string>& columns() const = 0;
    // Up to maxRows rows; fewer only when the result is exhausted (then atEnd() is true).
    virtual std::vector<std::vector<dbwire::Text>> fetch(uint32_t maxRows) = 0;
    virtual bool atEnd() const = 0;
};

struct ExecutionResult {
    uint64_t rowCount = 0;
    std::unique_ptr<QueryCursor> cursor;  // set for queries
};

class StatementExecutor {
public:
    virtual ~StatementExecutor() = default;

    // Runs one SQL statement or anonymous PL/SQL block. Out and InOut binds come back with their
    // new values (arrays and collections with their elements). A running statement stops with
    // ORA-01013 once `cancel` is raised (the client cancelled, went away, or the server is
    // shutting down). Failures throw dbwire::OraFailure.
    virtual ExecutionResult execute(const std::string& text, std::vector<dbwire::Bind>& binds,
                                    CancelSignal& cancel) = 0;
    virtual void commit() = 0;
    // Never throws: it also runs when a client has vanished.
    virtual void rollback() noexcept = 0;
};

class ExecutorFactory {
public:
    virtual ~ExecutorFactory() = default;
    // A fresh engine session for a logged-on user (upper-case account name).
    virtual std::unique_ptr<StatementExecutor> openSession(const std::string& user,
                                                           uint64_t sessionId) = 0;
};

}  // namespace ruvo::server
