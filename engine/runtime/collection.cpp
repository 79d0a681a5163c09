// Collection storage and methods; see collection.h for the layout choices.
#include "runtime/collection.h"

#include "runtime/errors.h"

#include <algorithm>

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

const Value* Collection::find(const CollKey& k) const {
    return const_cast<Collection*>(this)->findMutable(k);
}

Value* Collection::findMutable(const CollKey& k) {
    if (stringKeys()) {
        auto it = strMap_.find(k.s);
        return it == strMap_.end() ? nullptr : &it->second;
    }
    if (sparse_) {
        auto it = intMap_.find(k.i);
        return it == intMap_.end() ? nullptr : &it->second;
    }
    int64_t j = k.i - base_;
    if (j < 0 || j >= int64_t(dense_.size()) || !live_[size_t(j)]) return nullptr;
    return &dense_[size_t(j)];
}

void Collection::makeSparse() {
    for (size_t j = 0; j < dense_.size(); ++j)
        if (live_[j]) intMap_.emplace(base_ + int64_t(j), std::move(dense_[j]));
    dense_.clear();
    live_.clear();
    sparse_ = true;
}

Value& Collection::elementForWrite(const CollKey& k) {
    if (kind() != CollKind::Assoc) {
        if (k.i < 1 || (kind() == CollKind::Varray && k.i > type->limit))
            throw oraError(6532);
        int64_t j = k.i - 1;
        if (j >= int64_t(dense_.size())) throw oraError(6533);
        if (!live_[size_t(j)]) { live_[size_t(j)] = 1; ++count_; }
        return dense_[size_t(j)];
    }
    if (stringKeys()) {
        auto [it, inserted] = strMap_.try_emplace(k.s);
        if (inserted) {
            ++count_;
            it->second = initialValue(type->element);
        }
        return it->second;
    }
    if (!sparse_) {
        if (dense_.empty()) { base_ = k.i; }
        int64_t j = k.i - base_;
        if (j >= 0 && j < int64_t(dense_.size())) {
            if (!live_[size_t(j)]) {
                live_[size_t(j)] = 1;
                ++count_;
                if (composite_) dense_[size_t(j)] = initialValue(type->element);
            }
            return dense_[size_t(j)];
        }
        if (j >= 0 && j < int64_t(dense_.size()) + kDenseGap) {
            // Geometric growth: a fill loop appends one element at a time.
            if (dense_.capacity() <= size_t(j)) {
                dense_.reserve(std::max(size_t(j) + 1, dense_.capacity() * 2));
                live_.reserve(dense_.capacity());
            }
            dense_.resize(size_t(j) + 1);
            live_.resize(size_t(j) + 1, 0);
            live_[size_t(j)] = 1;
            ++count_;
            if (composite_) dense_[size_t(j)] = initialValue(type->element);
            return dense_[size_t(j)];
        }
        makeSparse();
    }
    auto [it, inserted] = intMap_.try_emplace(k.i);
    if (inserted) {
        ++count_;
        it->second = initialValue(type->element);
    }
    return it->second;
}

const Value& Collection::elementForRead(const CollKey& k) const {
    if (kind() != CollKind::Assoc) {
        if (k.i < 1 || (kind() == CollKind::Varray && k.i > type->limit)) throw oraError(6532);
        if (k.i > int64_t(dense_.size())) throw oraError(6533);
    }
    const Value* v = find(k);
    if (!v) throw oraError(1403);
    return *v;
}

std::optional<CollKey> Collection::first() const {
    if (count_ == 0) return std::nullopt;
    if (stringKeys()) return CollKey{true, 0, strMap_.begin()->first};
    if (sparse_) return CollKey{false, intMap_.begin()->first, {}};
    for (size_t j = 0; j < dense_.size(); ++j)
        if (live_[j]) return CollKey{false, base_ + int64_t(j), {}};
    return std::nullopt;
}

std::optional<CollKey> Collection::last() const {
    if (count_ == 0) return std::nullopt;
    if (stringKeys()) return CollKey{true, 0, strMap_.rbegin()->first};
    if (sparse_) return CollKey{false, intMap_.rbegin()->first, {}};
    for (size_t j = dense_.size(); j-- > 0;)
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
    for (; j < int64_t(dense_.size()); ++j)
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
    if (j >= int64_t(dense_.size())) j = int64_t(dense_.size()) - 1;
    for (; j >= 0; --j)
        if (live_[size_t(j)]) return CollKey{false, base_ + j, {}};
    return std::nullopt;
}

void Collection::deleteAll() {
    dense_.clear();
    live_.clear();
    intMap_.clear();
    strMap_.clear();
    sparse_ = false;
    count_ = 0;
}

void Collection::deleteKey(const CollKey& k) {
    if (stringKeys()) { count_ -= int64_t(strMap_.erase(k.s)); return; }
    if (sparse_) { count_ -= int64_t(intMap_.erase(k.i)); return; }
    int64_t j = k.i - base_;
    if (j >= 0 && j < int64_t(dense_.size()) && live_[size_t(j)]) {
        live_[size_t(j)] = 0;
        dense_[size_t(j)].reset();
        --count_;
    }
}

void Collection::deleteRange(const CollKey& lo, const CollKey& hi) {
    if (stringKeys()) {
        if (lo.s > hi.s) return;
        auto a = strMap_.lower_bound(lo.s), b = strMap_.upper_bound(hi.s);
        for (auto it = a; it != b;) { it = strMap_.erase(it); --count_; }
        return;
    }
    if (lo.i > hi.i) return;
    if (sparse_) {
        auto a = intMap_.lower_bound(lo.i), b = intMap_.upper_bound(hi.i);
        for (auto it = a; it != b;) { it = intMap_.erase(it); --count_; }
        return;
    }
    int64_t from = std::max<int64_t>(lo.i - base_, 0);
    int64_t to = std::min<int64_t>(hi.i - base_, int64_t(dense_.size()) - 1);
    for (int64_t j = from; j <= to; ++j) deleteKey(CollKey{false, base_ + j, {}});
}

void Collection::extend(int64_t n, const Value* copyOf) {
    if (n < 0) throw oraError(6502);
    if (kind() == CollKind::Varray && int64_t(dense_.size()) + n > type->limit)
        throw oraError(6532);
    Value fill = copyOf ? *copyOf : initialValue(type->element);
    for (int64_t j = 0; j < n; ++j) {
        dense_.push_back(fill);
        live_.push_back(1);
        ++count_;
    }
}

void Collection::trim(int64_t n) {
    if (n < 0) throw oraError(6502);
    if (n > int64_t(dense_.size())) throw oraError(6533);
    for (int64_t j = 0; j < n; ++j) {
        if (live_.back()) --count_;
        dense_.pop_back();
        live_.pop_back();
    }
}

void Collection::append(Value v) {
    if (kind() == CollKind::Varray && int64_t(dense_.size()) >= type->limit) throw oraError(6532);
    if (!sparse_ && dense_.empty()) base_ = 1;
    if (sparse_) {
        int64_t k = intMap_.empty() ? 1 : intMap_.rbegin()->first + 1;
        intMap_.emplace(k, std::move(v));
    } else {
        dense_.push_back(std::move(v));
        live_.push_back(1);
    }
    ++count_;
}

Value makeEmptyCollection(const TypePtr& t) { return Value::ofColl(std::make_shared<Collection>(t)); }

Value makeRecord(const TypePtr& t) {
    auto r = std::make_shared<Record>();
    r->type = t;
    r->fields.reserve(t->fields.size());
    for (auto& f : t->fields) r->fields.push_back(f.initial.isNull() ? initialValue(f.type) : f.initial);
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

}  // namespace ruvo::engine
