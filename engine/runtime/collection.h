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
    explicit Collection(TypePtr t);

    TypePtr type;
    bool atomicNull = false;

    CollKind kind() const { return type->collKind; }
    bool stringKeys() const { return type->stringKeys; }

    int64_t count() const { return count_; }
    bool exists(const CollKey& k) const;
    // Element value; raises ORA-06532/06533/01403 as Oracle does for a missing element.
    Value get(const CollKey& k) const;
    // PLS_INTEGER element without building a Value; false when it is NULL. Raises like get.
    bool getInt(const CollKey& k, int32_t& out) const;
    // Assignment: creates the element in associative arrays; nested tables and varrays must
    // already hold the index (ORA-06532/06533).
    void set(const CollKey& k, Value v);
    // Storage of an element holding a record or collection, for in-place updates of its parts
    // (a(i).f := x); raises like get/set. Null for collections of PLS_INTEGER, which keep
    // their elements unboxed.
    Value* slot(const CollKey& k, bool forWrite);

    std::optional<CollKey> first() const;
    std::optional<CollKey> last() const;
    std::optional<CollKey> next(const CollKey& k) const;
    std::optional<CollKey> prior(const CollKey& k) const;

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
            for (size_t j = 0; j < live_.size(); ++j)
                if (live_[j]) fn(CollKey{false, base_ + int64_t(j), {}}, denseValue(j));
        }
    }

private:
    // live_ states of a dense slot.
    static constexpr uint8_t kAbsent = 0, kPresent = 1, kNullInt = 2;

    Value denseValue(size_t j) const {
        if (!unboxed_) return dense_[j];
        return live_[j] == kNullInt ? Value() : Value::ofInt(ints_[j]);
    }
    void checkBounds(const CollKey& k) const;    // nested tables and varrays: 06532/06533
    int64_t denseIndex(const CollKey& k) const;  // -1 when not a live dense slot
    // Makes room for dense slot j (possibly growing); false when the key is too far away.
    bool growDense(int64_t j);
    void setDense(size_t j, Value&& v);
    void makeSparse();

    bool unboxed_;  // PLS_INTEGER elements in the dense form live in ints_, not dense_
    int64_t count_ = 0;
    // Integer keys, dense form: index base_ + j is slot j when live_[j] != kAbsent.
    bool sparse_ = false;
    int64_t base_ = 1;
    std::vector<uint8_t> live_;
    std::vector<Value> dense_;  // boxed elements
    int32_t* ints_ = nullptr;   // unboxed elements (realloc'd: growth needs no copy)
    size_t intsCap_ = 0;
    std::map<int64_t, Value> intMap_;
    std::map<std::string, Value> strMap_;

public:
    Collection(const Collection& o);
    Collection& operator=(const Collection&) = delete;
    ~Collection();
};

// Multiset conditions over nested tables in three-valued logic (1 true, 0 false, -1 NULL):
// a NULL element may stand for any value, so an answer it could change is NULL.
int multisetEqual(const Collection& a, const Collection& b);
int multisetIncluded(const Collection& a, const Collection& b);  // a SUBMULTISET OF b
int multisetMember(const Value& e, const Collection& c);

// The collection methods called as statements: args[0] is the collection (written back),
// then the `argCount` arguments given after the method's name. An atomically NULL collection
// raises ORA-06531; NULL arguments change nothing.
void collectionDelete(std::vector<Value>& args,
                      size_t argCount);  // DELETE, DELETE(i), DELETE(i, j)
void collectionExtend(std::vector<Value>& args,
                      size_t argCount);                          // EXTEND, EXTEND(n), EXTEND(n, i)
void collectionTrim(std::vector<Value>& args, size_t argCount);  // TRIM, TRIM(n)

// A new, empty (non-NULL) collection or a record with NULL fields (nested records built too).
Value makeEmptyCollection(const TypePtr& t);
Value makeRecord(const TypePtr& t);
// The initial value of a variable of type t: NULL scalars, atomically NULL nested tables and
// varrays, empty associative arrays, records with their fields.
Value initialValue(const TypePtr& t);

}  // namespace ruvo::engine
