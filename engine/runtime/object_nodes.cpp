// Executable nodes of object types; see object_nodes.h.
#include "runtime/object_nodes.h"

#include "runtime/collection.h"
#include "runtime/errors.h"

namespace ruvo::engine {

Value FreshObjectExpr::eval(Frame&) const { return makeRecord(type); }

Value SelfArgExpr::eval(Frame& f) const {
    Value v = object->eval(f);
    if (v.isNull() || (v.kind() == VKind::Rec && v.rec().atomicNull)) throw oraError(30625);
    return v;
}

std::string methodKey(const Routine& r) {
    std::string key = r.name + "(";
    for (auto& p : r.params) key += p.name + ",";
    return key + ")";
}

const Routine& dispatchedMethod(Frame& f, const CallSpec& call) {
    const Routine& fallback = *call.routine;
    const Value* self = call.args[0].value->locate(f, false);
    if (!self || self->kind() != VKind::Rec) return fallback;
    const auto& table = self->rec().type->methods;
    auto it = table.find(call.dispatchKey);
    if (it == table.end()) return fallback;
    std::shared_ptr<const Routine> target = it->second.lock();
    return target ? *target : fallback;
}

}  // namespace ruvo::engine
