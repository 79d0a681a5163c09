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

}  // namespace ruvo::engine
