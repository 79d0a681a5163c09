// Shared pieces of the supplied packages' native bodies; see supplied_support.h.
#include "runtime/supplied_support.h"

#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/session_state.h"
#include "runtime/session_wait.h"
#include "runtime/sql_nodes.h"

#include <algorithm>

namespace ruvo::engine::supplied {

std::string textArg(const Value& v) { return v.isNull() ? std::string() : strOf(v); }

const TypePtr& paramType(const Frame& frame, size_t index) {
    return frame.routine->params[index].type;
}

Collection& outCollection(const Frame& frame, Value* params, size_t index) {
    Value& v = params[index];
    if (v.kind() != VKind::Coll)
        v = Value::ofColl(std::make_shared<Collection>(paramType(frame, index)));
    Collection& c = v.mutableColl();
    c.deleteAll();
    c.atomicNull = false;
    return c;
}

SqlResult query(Frame& frame, const std::string& text, std::vector<Value> binds) {
    SessionState& s = *frame.session;
    if (!s.sql) throw OraError(942, "table or view does not exist");
    auto parsed = parseDynamicSql(text, false);
    SqlBindValues values;
    values.names = parsed->binds.names;
    values.values = std::move(binds);
    if (values.values.size() != values.names.size())
        throw OraError(1008, "not all variables bound");
    const auto& sql = parsed->unit->as<ast::SqlUnit>().sql;
    return s.sql->execute(sql, values);
}

void sleep(Frame& frame, const Value& seconds) {
    if (seconds.isNull()) throw valueError();
    // Beyond a few years a sleep is endless; the bound keeps the clock arithmetic in range.
    constexpr double kLongestSleep = 1e8;
    const double secs = std::min(numOf(seconds).toDouble(), kLongestSleep);
    if (!(secs >= 0)) throw valueError();
    if (!sleepInSession(*frame.session, std::chrono::duration<double>(secs)))
        throw OraError(1013, "user requested cancel of current operation");
}

}  // namespace ruvo::engine::supplied
