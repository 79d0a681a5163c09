// Public API of the PL/SQL engine: a session of one user over a catalog of stored units. A
// client runs one unit text at a time (an anonymous block, a CREATE of a PL/SQL unit, or — once
// the SQL layer exists — a SQL statement) with optional binds, gets back what a client of
// Oracle would see, and drains DBMS_OUTPUT. A session is used by one thread at a time but not
// tied to one; the debugger attaches through setDebugHook.
#pragma once

#include "runtime/catalog.h"
#include "runtime/debug_hook.h"
#include "runtime/sql_executor.h"
#include "runtime/value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

struct SessionState;
class BlockCache;

// A bind variable of a call: name without the colon ("X", or "1" for :1); its value is read
// before the call and holds the OUT value after it.
struct Bind {
    std::string name;
    Value value;
};

struct RunResult {
    bool ok = true;
    std::string error;  // the client's error text (lines joined by LF) when !ok
    long long rowsAffected = 0;
    // CREATE of a PL/SQL unit: its kind as SQL*Plus names it ("Procedure", "Package Body" ...)
    // and, when it compiled with errors, those errors (ORA-24344, success with info).
    std::string createdKind;
    std::vector<StoredError> compileErrors;
};

class Session {
public:
    Session(std::string user, Catalog& catalog, SqlExecutor* sql = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    RunResult run(std::string_view unitText, std::vector<Bind>* binds = nullptr);

    // DBMS_OUTPUT: ENABLE(NULL) when limit is empty; the oldest complete line, if any.
    void enableOutput(std::optional<long long> limit = std::nullopt);
    std::optional<std::string> nextOutputLine();

    // The hook may be swapped from another thread; the running program sees it at its next event.
    void setDebugHook(DebugHook* hook);

    const std::string& user() const;
    SessionState& state() { return *state_; }

private:
    std::unique_ptr<SessionState> state_;
    std::unique_ptr<BlockCache> blocks_;
};

}  // namespace ruvo::engine
