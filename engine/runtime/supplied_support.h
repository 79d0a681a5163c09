// What the native bodies of the supplied packages (DBMS_UTILITY, DBMS_RANDOM, UTL_RAW …) share:
// reading arguments, OUT collections, state kept per session, queries over the session's own
// SQL, and the cancellable sleep.
#pragma once

#include "runtime/collection.h"
#include "runtime/native_packages.h"
#include "runtime/program.h"
#include "runtime/sql_executor.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ruvo::engine::supplied {

// Text of an argument; NULL reads as the empty string.
std::string textArg(const Value& v);
// The declared type of parameter `index` of the running subprogram.
const TypePtr& paramType(const Frame& frame, size_t index);
// An OUT collection parameter, emptied, ready for elements.
Collection& outCollection(const Frame& frame, Value* params, size_t index);
// A query with positional binds (:1, :2 …) run over the session's SQL, as the current user.
SqlResult query(Frame& frame, const std::string& text, std::vector<Value> binds = {});
// Sleeps `seconds` (NULL or negative: ORA-06502 as Oracle); ORA-01013 when cancelled.
void sleep(Frame& frame, const Value& seconds);

// Native state of one package, one T per session, dropped when the session ends.
template <class T> class PerSession {
public:
    T& of(const Frame& frame) { return of(*frame.session); }
    T& of(const SessionState& session) {
        std::lock_guard lock(mutex_);
        return states_[&session];
    }
    // A copy of the session's state (a default one when it has none).
    T copyOf(const SessionState& session) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(&session);
        return it == states_.end() ? T() : it->second;
    }
    void drop(const SessionState& session) {
        std::lock_guard lock(mutex_);
        states_.erase(&session);
    }

private:
    std::mutex mutex_;
    std::map<const SessionState*, T> states_;
};

}  // namespace ruvo::engine::supplied
