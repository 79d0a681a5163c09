// Executable nodes of object types: the new instance a user-defined constructor starts from,
// and the object a member method is called on, which may not be atomically NULL.
#pragma once

#include "runtime/nodes.h"

namespace ruvo::engine {

// SELF of a constructor call: an instance whose attributes are all NULL.
struct FreshObjectExpr : XExpr {
    Value eval(Frame& f) const override;
};

// The object of obj.method(…): NULL raises SELF_IS_NULL (ORA-30625). A member procedure
// writes SELF back through it.
struct SelfArgExpr : XExpr {
    XExprPtr object;
    Value eval(Frame& f) const override;
    Value* locate(Frame& f, bool forWrite) const override { return object->locate(f, forWrite); }
    bool assignable() const override { return object->assignable(); }
    void store(Frame& f, Value v) const override { object->store(f, std::move(v)); }
};

// The signature a type's method table keys a member method by.
std::string methodKey(const Routine& r);

// The routine a dispatching call runs: the override of the method for SELF's actual type, or
// the one the call was compiled to.
const Routine& dispatchedMethod(Frame& f, const CallSpec& call);

}  // namespace ruvo::engine
