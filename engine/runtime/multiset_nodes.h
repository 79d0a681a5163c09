// Executable nodes of the multiset operators and functions over nested tables.
#pragma once

#include "runtime/multiset_operations.h"
#include "runtime/program.h"

namespace ruvo::engine {

// a MULTISET UNION|INTERSECT|EXCEPT [ALL|DISTINCT] b
struct MultisetOperationExpr : XExpr {
    MultisetCombine op = MultisetCombine::Union;
    bool distinct = false;
    XExprPtr a, b;
    Value eval(Frame& f) const override;
};

// SET(a) and CARDINALITY(a)
struct CollectionFunctionExpr : XExpr {
    Value (*fn)(const Value&) = nullptr;
    XExprPtr a;
    Value eval(Frame& f) const override;
};

// a IS [NOT] A SET
struct IsASetExpr : XExpr {
    bool negated = false;
    XExprPtr a;
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

}  // namespace ruvo::engine
