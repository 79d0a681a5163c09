#include "runtime/qualified_nodes.h"

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/errors.h"

namespace ruvo::engine {

Value RecordQualifiedExpr::eval(Frame& f) const {
    Value v = makeRecord(made);
    Record& r = v.mutableRec();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i]) r.fields[i] = coerce(fields[i]->eval(f), *made->fields[i].type);
    return v;
}

// A later choice for the same index replaces an earlier one, as assignments would.
Value AssocQualifiedExpr::eval(Frame& f) const {
    Value v = makeEmptyCollection(made);
    Collection& c = v.mutableColl();
    for (auto& [index, value] : elements) {
        Value k = index->eval(f);
        if (k.isNull()) throw valueError("NULL index table key value");
        CollKey key = made->stringKeys ? CollKey{true, 0, strOf(k)} : CollKey{false, intOf(k), {}};
        c.set(key, coerce(value->eval(f), *made->element));
    }
    return v;
}

}  // namespace ruvo::engine
