// Records and the three collection kinds at run time, with the collection methods and their
// errors (ORA-06531/06532/06533/01403). Integer-keyed collections keep a dense vector while the
// keys stay contiguous (the common FOR-loop fill costs one push_back) and switch to an ordered
// map once a key lands far away; deleted nested-table slots stay as placeholders, as Oracle
// keeps them, so EXTEND appends after the highest slot ever used. String keys use an ordered
// map in binary order, Oracle's default NLS_SORT.
#pragma once

#include "runtime/types.h"
#include "runtime/value.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::engine {

struct Record {
    TypePtr type;
    std::vector<Value> fields;
    bool atomicNull = false;  // an object instance never constructed
};

// Index of a collection element: an integer or a string key.
struct CollKey {
    bool isStr = false;
    int64_t i = 0;
    std::string s;
};

struct Collection {
    explicit Collection(TypePtr t)
        : type(std::move(t)),
          composite_(type->element && (type->element->kind == TKind::Rec || type->element->kind == TKind::Coll)) {}

    TypePtr type;
    bool atomicNull = false;

    CollKind kind() const { return type->collKind; }
    bool stringKeys() const { return type->stringKeys; }

    int64_t count() const { return count_; }
    // Element lookup; null when absent.
    const Value* find(const CollKey& k) const;
    Value* findMutable(const CollKey& k);
    // Element for assignment: creates it in associative arrays; nested tables and varrays
    // must already hold the index (ORA-06532/06533).
    Value& elementForWrite(const CollKey& k);
    // Element for reading: raises ORA-06532/06533/01403 as Oracle does.
    const Value& elementForRead(const CollKey& k) const;

    std::optional<CollKey> first() const;
    std::optional<CollKey> last() const;
    std::optional<CollKey> next(const CollKey& k) const;
    std::optional<CollKey> prior(const CollKey& k) const;
    bool exists(const CollKey& k) const { return find(k) != nullptr; }

    void deleteAll();
    void deleteKey(const CollKey& k);
    void deleteRange(const CollKey& lo, const CollKey& hi);
    void extend(int64_t n, const Value* copyOf);
    void trim(int64_t n);
    void append(Value v);  // constructor and bulk fill: next index

    // Calls fn(key, value) in key order.
    template <class F> void forEach(F&& fn) const {
        if (stringKeys()) {
            for (auto& [k, v] : strMap_) fn(CollKey{true, 0, k}, v);
        } else if (sparse_) {
            for (auto& [k, v] : intMap_) fn(CollKey{false, k, {}}, v);
        } else {
            for (size_t j = 0; j < dense_.size(); ++j)
                if (live_[j]) fn(CollKey{false, base_ + int64_t(j), {}}, dense_[j]);
        }
    }

private:
    void makeSparse();
    int64_t highestSlot() const;  // nested tables: last index ever used (placeholders included)

    bool composite_;  // elements are records or collections: new elements start initialised
    int64_t count_ = 0;
    // Integer keys, dense form: index base_ + j holds dense_[j] when live_[j].
    bool sparse_ = false;
    int64_t base_ = 1;
    std::vector<Value> dense_;
    std::vector<uint8_t> live_;
    std::map<int64_t, Value> intMap_;
    std::map<std::string, Value> strMap_;
};

// A new, empty (non-NULL) collection or a record with NULL fields (nested records built too).
Value makeEmptyCollection(const TypePtr& t);
Value makeRecord(const TypePtr& t);
// The initial value of a variable of type t: NULL scalars, atomically NULL nested tables and
// varrays, empty associative arrays, records with their fields.
Value initialValue(const TypePtr& t);

}  // namespace ruvo::engine
