// Collection storage and methods; see collection.h for the layout choices. Collections of
// PLS_INTEGER keep their dense elements unboxed in a realloc'd int32 array: a 2-million-element
// fill then touches 4 bytes per element instead of a 40-byte Value, and growing the array can
// move pages instead of copying them.
#include "runtime/collection.h"

#include "runtime/convert.h"
#include "runtime/errors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ruvo::engine {

namespace {
constexpr int64_t kDenseGap = 1024;  // how far past the end a key may land before going sparse
}

Record& Value::mutableRec() {
    if (p_.use_count() > 1) p_ = std::make_shared<Record>(rec());
    return *static_cast<Record*>(p_.get());
}

Collection& Value::mutableColl() {
    if (p_.use_count() > 1) p_ = std::make_shared<Collection>(coll());
    return *static_cast<Collection*>(p_.get());
}

Collection::Collection(TypePtr t)
    : type(std::move(t)),
      unboxed_(type->element && type->element->kind == TKind::Int && !type->stringKeys) {}

Collection::Collection(const Collection& o)
    : type(o.type),
      atomicNull(o.atomicNull),
      unboxed_(o.unboxed_),
      count_(o.count_),
      sparse_(o.sparse_),
      base_(o.base_),
      live_(o.live_),
      dense_(o.dense_),
      intMap_(o.intMap_),
      strMap_(o.strMap_) {
    if (o.ints_) {
        intsCap_ = o.live_.size();
        ints_ = static_cast<int32_t*>(std::malloc(std::max<size_t>(intsCap_, 1) * sizeof(int32_t)));
        if (!ints_) throw oraError(6500);
        std::memcpy(ints_, o.ints_, o.live_.size() * sizeof(int32_t));
    }
}

Collection::~Collection() { std::free(ints_); }

void Collection::checkBounds(const CollKey& k) const {
    if (kind() == CollKind::Assoc) return;
    if (k.i < 1 || (kind() == CollKind::Varray && k.i > type->limit)) throw oraError(6532);
    if (k.i > int64_t(live_.size())) throw oraError(6533);
}

int64_t Collection::denseIndex(const CollKey& k) const {
    int64_t j = k.i - base_;
    if (j < 0 || j >= int64_t(live_.size()) || !live_[size_t(j)]) return -1;
    return j;
}

bool Collection::exists(const CollKey& k) const {
    if (stringKeys()) return strMap_.count(k.s) > 0;
    if (sparse_) return intMap_.count(k.i) > 0;
    return denseIndex(k) >= 0;
}

Value Collection::get(const CollKey& k) const {
    checkBounds(k);
    if (stringKeys()) {
        auto it = strMap_.find(k.s);
        if (it == strMap_.end()) throw oraError(1403);
        return it->second;
    }
    if (sparse_) {
        auto it = intMap_.find(k.i);
        if (it == intMap_.end()) throw oraError(1403);
        return it->second;
    }
    int64_t j = denseIndex(k);
    if (j < 0) throw oraError(1403);
    return denseValue(size_t(j));
}

bool Collection::getInt(const CollKey& k, int32_t& out) const {
    if (unboxed_ && !sparse_) {
        int64_t j = k.i - base_;
        if (j >= 0 && j < int64_t(live_.size()) && live_[size_t(j)] == kPresent) {
            out = ints_[j];
            return true;
        }
    }
    Value v = get(k);
    if (v.isNull()) return false;
    out = intOf(v);
    return true;
}

bool Collection::growDense(int64_t j) {
    if (j < 0 || j >= int64_t(live_.size()) + kDenseGap) return false;
    size_t need = size_t(j) + 1;
    if (need <= live_.size()) return true;
    if (unboxed_ && need > intsCap_) {
        size_t cap = std::max<size_t>(need, intsCap_ * 2);
        cap = std::max<size_t>(cap, 16);
        auto* p = static_cast<int32_t*>(std::realloc(ints_, cap * sizeof(int32_t)));
        if (!p) throw oraError(6500);
        ints_ = p;
        intsCap_ = cap;
    }
    if (live_.capacity() < need) live_.reserve(std::max(need, live_.capacity() * 2));
    live_.resize(need, kAbsent);
    if (!unboxed_) {
        if (dense_.capacity() < need) dense_.reserve(std::max(need, dense_.capacity() * 2));
        dense_.resize(need);
    }
    return true;
}

void Collection::setDense(size_t j, Value&& v) {
    if (!live_[j]) ++count_;
    if (unboxed_) {
        if (v.isNull()) {
            live_[j] = kNullInt;
        } else {
            ints_[j] = v.kind() == VKind::Int ? v.asInt() : intOf(v);
            live_[j] = kPresent;
        }
        return;
    }
    live_[j] = kPresent;
    dense_[j] = std::move(v);
}

void Collection::set(const CollKey& k, Value v) {
    if (kind() != CollKind::Assoc) {
        checkBounds(k);
        setDense(size_t(k.i - 1), std::move(v));
        return;
    }
    if (stringKeys()) {
        auto [it, inserted] = strMap_.try_emplace(k.s);
        if (inserted) ++count_;
        it->second = std::move(v);
        return;
    }
    if (!sparse_) {
        if (live_.empty()) base_ = k.i;
        if (growDense(k.i - base_)) {
            setDense(size_t(k.i - base_), std::move(v));
            return;
        }
        makeSparse();
    }
    auto [it, inserted] = intMap_.try_emplace(k.i);
    if (inserted) ++count_;
    it->second = std::move(v);
}

Value* Collection::slot(const CollKey& k, bool forWrite) {
    if (unboxed_) return nullptr;
    if (kind() != CollKind::Assoc) checkBounds(k);
    Value* v = nullptr;
    if (stringKeys()) {
        auto it = strMap_.find(k.s);
        if (it != strMap_.end()) v = &it->second;
    } else if (sparse_) {
        auto it = intMap_.find(k.i);
        if (it != intMap_.end()) v = &it->second;
    } else if (int64_t j = denseIndex(k); j >= 0) {
        v = &dense_[size_t(j)];
    }
    if (v) return v;
    if (!forWrite || kind() != CollKind::Assoc) {
        if (forWrite && kind() != CollKind::Assoc) {
            // A deleted nested-table slot comes back on assignment.
            setDense(size_t(k.i - 1), initialValue(type->element));
            return &dense_[size_t(k.i - 1)];
        }
        throw oraError(1403);
    }
    set(k, initialValue(type->element));
    return slot(k, false);
}

void Collection::makeSparse() {
    for (size_t j = 0; j < live_.size(); ++j)
        if (live_[j]) intMap_.emplace(base_ + int64_t(j), denseValue(j));
    dense_.clear();
    live_.clear();
    std::free(ints_);
    ints_ = nullptr;
    intsCap_ = 0;
    sparse_ = true;
}

std::optional<CollKey> Collection::first() const {
    if (count_ == 0) return std::nullopt;
    if (stringKeys()) return CollKey{true, 0, strMap_.begin()->first};
    if (sparse_) return CollKey{false, intMap_.begin()->first, {}};
    for (size_t j = 0; j < live_.size(); ++j)
        if (live_[j]) return CollKey{false, base_ + int64_t(j), {}};
    return std::nullopt;
}

std::optional<CollKey> Collection::last() const {
    if (count_ == 0) return std::nullopt;
    if (stringKeys()) return CollKey{true, 0, strMap_.rbegin()->first};
    if (sparse_) return CollKey{false, intMap_.rbegin()->first, {}};
    for (size_t j = live_.size(); j-- > 0;)
        if (live_[j]) return CollKey{false, base_ + int64_t(j), {}};
    return std::nullopt;
}

std::optional<CollKey> Collection::next(const CollKey& k) const {
    if (stringKeys()) {
        auto it = strMap_.upper_bound(k.s);
        if (it == strMap_.end()) return std::nullopt;
        return CollKey{true, 0, it->first};
    }
    if (sparse_) {
        auto it = intMap_.upper_bound(k.i);
        if (it == intMap_.end()) return std::nullopt;
        return CollKey{false, it->first, {}};
    }
    int64_t j = k.i - base_ + 1;
    if (j < 0) j = 0;
    for (; j < int64_t(live_.size()); ++j)
        if (live_[size_t(j)]) return CollKey{false, base_ + j, {}};
    return std::nullopt;
}

std::optional<CollKey> Collection::prior(const CollKey& k) const {
    if (stringKeys()) {
        auto it = strMap_.lower_bound(k.s);
        if (it == strMap_.begin()) return std::nullopt;
        --it;
        return CollKey{true, 0, it->first};
    }
    if (sparse_) {
        auto it = intMap_.lower_bound(k.i);
        if (it == intMap_.begin()) return std::nullopt;
        --it;
        return CollKey{false, it->first, {}};
    }
    int64_t j = k.i - base_ - 1;
    if (j >= int64_t(live_.size())) j = int64_t(live_.size()) - 1;
    for (; j >= 0; --j)
        if (live_[size_t(j)]) return CollKey{false, base_ + j, {}};
    return std::nullopt;
}

void Collection::deleteAll() {
    dense_.clear();
    live_.clear();
    intMap_.clear();
    strMap_.clear();
    std::free(ints_);
    ints_ = nullptr;
    intsCap_ = 0;
    sparse_ = false;
    count_ = 0;
}

void Collection::deleteKey(const CollKey& k) {
    if (stringKeys()) {
        count_ -= int64_t(strMap_.erase(k.s));
        return;
    }
    if (sparse_) {
        count_ -= int64_t(intMap_.erase(k.i));
        return;
    }
    int64_t j = denseIndex(k);
    if (j < 0) return;
    live_[size_t(j)] = kAbsent;
    if (!unboxed_) dense_[size_t(j)].reset();
    --count_;
}

void Collection::deleteRange(const CollKey& lo, const CollKey& hi) {
    if (stringKeys()) {
        if (lo.s > hi.s) return;
        auto a = strMap_.lower_bound(lo.s), b = strMap_.upper_bound(hi.s);
        for (auto it = a; it != b;) {
            it = strMap_.erase(it);
            --count_;
        }
        return;
    }
    if (lo.i > hi.i) return;
    if (sparse_) {
        auto a = intMap_.lower_bound(lo.i), b = intMap_.upper_bound(hi.i);
        for (auto it = a; it != b;) {
            it = intMap_.erase(it);
            --count_;
        }
        return;
    }
    int64_t from = std::max<int64_t>(lo.i - base_, 0);
    int64_t to = std::min<int64_t>(hi.i - base_, int64_t(live_.size()) - 1);
    for (int64_t j = from; j <= to; ++j) deleteKey(CollKey{false, base_ + j, {}});
}

void Collection::extend(int64_t n, const Value* copyOf) {
    if (n < 0) throw oraError(6502);
    if (kind() == CollKind::Varray && int64_t(live_.size()) + n > type->limit) throw oraError(6532);
    Value fill = copyOf ? *copyOf : initialValue(type->element);
    for (int64_t j = 0; j < n; ++j) {
        size_t at = live_.size();
        growDense(int64_t(at));
        setDense(at, Value(fill));
    }
}

void Collection::trim(int64_t n) {
    if (n < 0) throw oraError(6502);
    if (n > int64_t(live_.size())) throw oraError(6533);
    for (int64_t j = 0; j < n; ++j) {
        if (live_.back()) --count_;
        live_.pop_back();
        if (!unboxed_) dense_.pop_back();
    }
}

void Collection::append(Value v) {
    if (kind() == CollKind::Varray && int64_t(live_.size()) >= type->limit) throw oraError(6532);
    if (sparse_) {
        int64_t k = intMap_.empty() ? 1 : intMap_.rbegin()->first + 1;
        intMap_.emplace(k, std::move(v));
        ++count_;
        return;
    }
    if (live_.empty()) base_ = 1;
    size_t at = live_.size();
    growDense(int64_t(at));
    setDense(at, std::move(v));
}

Value makeEmptyCollection(const TypePtr& t) {
    return Value::ofColl(std::make_shared<Collection>(t));
}

Value makeRecord(const TypePtr& t) {
    auto r = std::make_shared<Record>();
    r->type = t;
    r->fields.reserve(t->fields.size());
    for (auto& f : t->fields)
        r->fields.push_back(f.initial.isNull() ? initialValue(f.type) : f.initial);
    return Value::ofRec(std::move(r));
}

Value initialValue(const TypePtr& t) {
    if (!t) return Value();
    if (t->kind == TKind::Rec) {
        Value v = makeRecord(t);
        if (t->isObject) v.mutableRec().atomicNull = true;
        return v;
    }
    if (t->kind == TKind::Coll) {
        Value v = makeEmptyCollection(t);
        if (t->collKind != CollKind::Assoc) v.mutableColl().atomicNull = true;
        return v;
    }
    return Value();
}

namespace {

// Pairs equal non-NULL elements of a and b; what stays unpaired decides the multiset conditions.
struct MultisetMatch {
    int64_t unpairedA = 0, unpairedB = 0, nullsA = 0, nullsB = 0;
};

MultisetMatch matchMultisets(const Collection& a, const Collection& b) {
    MultisetMatch m;
    std::vector<Value> rest;
    b.forEach([&](const CollKey&, const Value& v) {
        if (v.isNull()) ++m.nullsB;
        else rest.push_back(v);
    });
    a.forEach([&](const CollKey&, const Value& v) {
        if (v.isNull()) {
            ++m.nullsA;
            return;
        }
        auto hit = std::find_if(rest.begin(), rest.end(),
                                [&](const Value& r) { return compareValues(v, r) == 0; });
        if (hit == rest.end()) ++m.unpairedA;
        else rest.erase(hit);
    });
    m.unpairedB = int64_t(rest.size());
    return m;
}

}  // namespace

int multisetEqual(const Collection& a, const Collection& b) {
    if (a.atomicNull || b.atomicNull) return -1;
    if (a.count() != b.count()) return 0;
    const MultisetMatch m = matchMultisets(a, b);
    if (m.unpairedA == 0 && m.nullsA == 0 && m.nullsB == 0) return 1;
    return m.unpairedA <= m.nullsB && m.unpairedB <= m.nullsA ? -1 : 0;
}

int multisetIncluded(const Collection& a, const Collection& b) {
    if (a.atomicNull || b.atomicNull) return -1;
    if (a.count() == 0) return 1;
    if (a.count() > b.count()) return 0;
    const MultisetMatch m = matchMultisets(a, b);
    if (m.unpairedA == 0 && m.nullsA == 0) return 1;
    return m.unpairedA <= m.nullsB ? -1 : 0;
}

int multisetMember(const Value& e, const Collection& c) {
    if (c.atomicNull) return -1;
    if (c.count() == 0) return 0;
    if (e.isNull()) return -1;
    bool found = false, nulls = false;
    c.forEach([&](const CollKey&, const Value& v) {
        if (v.isNull()) nulls = true;
        else if (!found && compareValues(e, v) == 0) found = true;
    });
    return found ? 1 : nulls ? -1 : 0;
}

namespace {

// The collection a method statement works on; ORA-06531 when it is atomically NULL.
Collection& methodTarget(Value& c) {
    if (c.kind() != VKind::Coll || c.coll().atomicNull) throw oraError(6531);
    return c.mutableColl();
}

}  // namespace

void collectionDelete(std::vector<Value>& a, size_t n) {
    Collection& col = methodTarget(a[0]);
    auto key = [&](const Value& k) {
        return col.stringKeys() ? CollKey{true, 0, strOf(k)}
                                : CollKey{false, numOf(k).truncToInt64Clamped(), {}};
    };
    if (n == 0) col.deleteAll();
    else if (n == 1) {
        if (!a[1].isNull()) col.deleteKey(key(a[1]));
    } else if (!a[1].isNull() && !a[2].isNull()) {
        col.deleteRange(key(a[1]), key(a[2]));
    }
}

void collectionExtend(std::vector<Value>& a, size_t n) {
    Collection& col = methodTarget(a[0]);
    int64_t count = n >= 1 ? (a[1].isNull() ? 0 : numOf(a[1]).truncToInt64Clamped()) : 1;
    Value copied;
    if (n == 2) copied = col.get(CollKey{false, numOf(a[2]).truncToInt64Clamped(), {}});
    col.extend(count, n == 2 ? &copied : nullptr);
}

void collectionTrim(std::vector<Value>& a, size_t n) {
    Collection& col = methodTarget(a[0]);
    int64_t count = n == 1 ? (a[1].isNull() ? 0 : numOf(a[1]).truncToInt64Clamped()) : 1;
    col.trim(count);
}

}  // namespace ruvo::engine
