#include "runtime/multiset_operations.h"

#include "runtime/convert.h"

#include <algorithm>

namespace ruvo::engine {

namespace {

bool sameElement(const Value& x, const Value& y) {
    if (x.isNull() || y.isNull()) return x.isNull() && y.isNull();
    return compareValues(x, y) == 0;
}

std::vector<Value> elementsOf(const Collection& c) {
    std::vector<Value> out;
    out.reserve(size_t(c.count()));
    c.forEach([&](const CollKey&, const Value& v) { out.push_back(v); });
    return out;
}

// Removes one element equal to x from pool; false when there is none.
bool takeOne(std::vector<Value>& pool, const Value& x) {
    auto hit =
        std::find_if(pool.begin(), pool.end(), [&](const Value& v) { return sameElement(v, x); });
    if (hit == pool.end()) return false;
    pool.erase(hit);
    return true;
}

bool contains(const std::vector<Value>& pool, const Value& x) {
    return std::any_of(pool.begin(), pool.end(), [&](const Value& v) { return sameElement(v, x); });
}

std::vector<Value> withoutDuplicates(const std::vector<Value>& in) {
    std::vector<Value> out;
    for (const Value& v : in)
        if (!contains(out, v)) out.push_back(v);
    return out;
}

Value collectionOf(const TypePtr& type, const std::vector<Value>& elements) {
    Value result = makeEmptyCollection(type);
    Collection& c = result.mutableColl();
    for (const Value& v : elements) c.append(v);
    return result;
}

Value nullCollection(const TypePtr& type) {
    Value v = makeEmptyCollection(type);
    v.mutableColl().atomicNull = true;
    return v;
}

}  // namespace

bool isNullCollection(const Value& v) {
    return v.isNull() || (v.kind() == VKind::Coll && v.coll().atomicNull);
}

Value combineMultisets(MultisetCombine op, bool distinct, const TypePtr& type, const Value& a,
                       const Value& b) {
    if (isNullCollection(a) || isNullCollection(b)) return nullCollection(type);
    const std::vector<Value> left = elementsOf(a.coll());
    std::vector<Value> right = elementsOf(b.coll());
    std::vector<Value> out;
    switch (op) {
    case MultisetCombine::Union:
        out = left;
        out.insert(out.end(), right.begin(), right.end());
        break;
    case MultisetCombine::Intersect:
        for (const Value& v : left)
            if (takeOne(right, v)) out.push_back(v);
        break;
    case MultisetCombine::Except:
        for (const Value& v : left) {
            // DISTINCT drops every occurrence of an element found on the right at all.
            if (distinct ? !contains(right, v) : !takeOne(right, v)) out.push_back(v);
        }
        break;
    }
    return collectionOf(type, distinct ? withoutDuplicates(out) : out);
}

Value distinctElements(const Value& a) {
    if (isNullCollection(a)) return a;
    return collectionOf(a.coll().type, withoutDuplicates(elementsOf(a.coll())));
}

int isASet(const Value& a) {
    if (isNullCollection(a)) return -1;
    const std::vector<Value> all = elementsOf(a.coll());
    return withoutDuplicates(all).size() == all.size();
}

Value cardinality(const Value& a) {
    if (isNullCollection(a) || a.coll().count() == 0) return Value();
    return Value::ofNum(Number(a.coll().count()));
}

}  // namespace ruvo::engine
