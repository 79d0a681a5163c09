// Argument and record helpers of the native bodies; see body_support.h.
#include "body_support.h"

#include "emulator_choices.h"

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/program.h"
#include "runtime/session_state.h"

namespace ruvo::engine::dbgpkg {

SessionDebug& debugOf(const Frame& frame) { return Registry::instance().session(*frame.session); }

std::optional<int> intArg(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return intOf(v);
}

std::string textArg(const Value& v) { return v.isNull() ? std::string() : strOf(v); }

Value textValue(const std::optional<std::string>& text) {
    return text ? Value::ofStr(*text) : Value();
}

Value intValue(std::optional<int> v) { return v ? Value::ofInt(*v) : Value(); }

const TypePtr& paramType(const Frame& frame, size_t index) {
    return frame.routine->params[index].type;
}

bool paramIsRecord(const Frame& frame, size_t index) {
    return paramType(frame, index)->kind == TKind::Rec;
}

void raisePackageException() {
    throw OraError(choice::kPackageExceptionCode, choice::kPackageExceptionText);
}

void setField(Value& record, const char* name, Value v) {
    Record& r = record.mutableRec();
    int idx = r.type->fieldIndex(name);
    if (idx < 0) return;
    const TypePtr& t = r.type->fields[size_t(idx)].type;
    r.fields[size_t(idx)] = t ? coerce(std::move(v), *t) : std::move(v);
}

Value field(const Value& record, const char* name) {
    if (record.kind() != VKind::Rec) return Value();
    const Record& r = record.rec();
    int idx = r.type->fieldIndex(name);
    return idx < 0 ? Value() : r.fields[size_t(idx)];
}

Value programInfo(const TypePtr& type, const Place& p) {
    Value v = makeRecord(type);
    setField(v, "NAMESPACE", intValue(choice::reportedNamespace(p.ns)));
    if (!p.anonymous) {
        setField(v, "NAME", Value::ofStr(p.name));
        setField(v, "OWNER", Value::ofStr(p.owner));
    }
    setField(v, "LINE#", Value::ofInt(p.line));
    setField(v, "LIBUNITTYPE", Value::ofInt(choice::libunitType(p.anonymous, p.type)));
    setField(v, "ENTRYPOINTNAME", Value::ofStr(p.entry));
    return v;
}

Value runtimeInfo(const TypePtr& type, const Stop& stop, std::optional<int> info) {
    const int bits = info.value_or(2 + 8);
    Value v = makeRecord(type);
    if (info && *info == 0) return v;
    setField(v, "TERMINATED", Value::ofInt(stop.terminated ? 1 : 0));
    setField(v, "REASON", Value::ofInt(stop.reason));
    if (bits & 2) setField(v, "STACKDEPTH", Value::ofInt(stop.terminated ? 0 : stop.depth));
    if (bits & 4) setField(v, "BREAKPOINT", Value::ofInt(stop.breakpoint));
    if (bits & 32) setField(v, "OER", Value::ofInt(stop.oer));
    if (bits & 8) {
        setField(v, "LINE#", Value::ofInt(stop.terminated ? 0 : stop.place.line));
        Record& r = v.mutableRec();
        int idx = r.type->fieldIndex("PROGRAM");
        if (idx >= 0) {
            const TypePtr& pt = r.type->fields[size_t(idx)].type;
            r.fields[size_t(idx)] = stop.terminated ? makeRecord(pt) : programInfo(pt, stop.place);
        }
    }
    return v;
}

}  // namespace ruvo::engine::dbgpkg
