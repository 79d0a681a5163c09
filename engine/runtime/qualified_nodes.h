// Qualified expressions of records and associative arrays: type_name(choice => value, …).
// Each builds a fresh value of the named type; choices not written keep the type's initial value.
#pragma once

#include "runtime/program.h"

#include <utility>
#include <vector>

namespace ruvo::engine {

struct RecordQualifiedExpr : XExpr {
    TypePtr made;
    std::vector<XExprPtr> fields;  // in field order; null where no choice names the field
    Value eval(Frame& f) const override;
};

struct AssocQualifiedExpr : XExpr {
    TypePtr made;
    std::vector<std::pair<XExprPtr, XExprPtr>> elements;  // index and value, in written order
    Value eval(Frame& f) const override;
};

}  // namespace ruvo::engine
