#include "runtime/multiset_nodes.h"

namespace ruvo::engine {

Value MultisetOperationExpr::eval(Frame& f) const {
    Value t1, t2;
    const Value& x = a->evalRef(f, t1);
    const Value& y = b->evalRef(f, t2);
    return combineMultisets(op, distinct, type, x, y);
}

Value CollectionFunctionExpr::eval(Frame& f) const {
    Value t;
    return fn(a->evalRef(f, t));
}

int IsASetExpr::evalCond(Frame& f) const {
    Value t;
    const int c = isASet(a->evalRef(f, t));
    return c < 0 || !negated ? c : 1 - c;
}

Value IsASetExpr::eval(Frame& f) const {
    const int c = evalCond(f);
    return c < 0 ? Value() : Value::ofBool(c == 1);
}

}  // namespace ruvo::engine
