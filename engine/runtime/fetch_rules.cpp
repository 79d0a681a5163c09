#include "runtime/fetch_rules.h"

#include "runtime/convert.h"
#include "runtime/errors.h"

#include <string>

namespace ruvo::engine {

OraError fetchCountCompileError() {
    return OraError(394, "wrong number of values in the INTO list of a FETCH statement",
                    OraError::Facility::PLS);
}

std::optional<OraError> fetchWidthError(std::size_t targets, bool record, std::size_t columns) {
    if (targets == columns) return std::nullopt;
    if (!record && targets > columns) return OraError(1007, "variable not in select list");
    return oraError(6504);
}

namespace {

bool isNumberValue(const Value& v) { return v.kind() == VKind::Num || v.kind() == VKind::Int; }

[[noreturn]] void inconsistent(const char* expected, const char* got) {
    throw OraError(932,
                   std::string("inconsistent datatypes: expected ") + expected + " got " + got);
}

}  // namespace

Value fetchedValue(const Value& column, const TypeInfo& target) {
    if (target.kind == TKind::Date && isNumberValue(column)) inconsistent("DATE", "NUMBER");
    if ((target.kind == TKind::Num || target.kind == TKind::Int) && column.kind() == VKind::Date)
        inconsistent("NUMBER", "DATE");
    return coerce(column, target);
}

}  // namespace ruvo::engine
