// Run-time values of the interpreter. A Value is a small tagged union: PLS_INTEGER as a native
// int32, NUMBER and DATE inline (both allocation-free), VARCHAR2/CHAR text as a std::string
// (appends grow in place), BOOLEAN, and records and collections behind shared pointers that are
// copied on first write, so passing a collection as an IN parameter or returning a record costs
// one reference count, while PL/SQL still sees value semantics.
//
// NULL is untyped here: the declared type of the variable or expression that holds it lives in
// the compiled program, which is where Oracle's typed NULL matters.
#pragma once

#include "values/datetime.h"
#include "values/number.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace ruvo::engine {

struct Record;
struct Collection;
struct CursorState;

enum class VKind : uint8_t { Null, Int, Num, Str, Date, Bool, Rec, Coll, Cursor };

class Value {
public:
    Value() noexcept : kind_(VKind::Null) {}
    ~Value() { reset(); }
    Value(const Value& o) { copyFrom(o); }
    Value(Value&& o) noexcept { moveFrom(std::move(o)); }
    Value& operator=(const Value& o) {
        if (this != &o) {
            reset();
            copyFrom(o);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            reset();
            moveFrom(std::move(o));
        }
        return *this;
    }

    static Value ofInt(int32_t v) noexcept {
        Value r;
        r.kind_ = VKind::Int;
        r.i_ = v;
        return r;
    }
    static Value ofNum(const Number& n) noexcept {
        Value r;
        r.kind_ = VKind::Num;
        new (&r.n_) Number(n);
        return r;
    }
    static Value ofBool(bool b) noexcept {
        Value r;
        r.kind_ = VKind::Bool;
        r.b_ = b;
        return r;
    }
    static Value ofDate(const Date& d) noexcept {
        Value r;
        r.kind_ = VKind::Date;
        new (&r.d_) Date(d);
        return r;
    }
    // The empty string is NULL in Oracle; every producer of text goes through here.
    static Value ofStr(std::string s) {
        Value r;
        if (!s.empty()) {
            r.kind_ = VKind::Str;
            new (&r.s_) std::string(std::move(s));
        }
        return r;
    }
    static Value ofRec(std::shared_ptr<Record> rec) {
        Value r;
        r.kind_ = VKind::Rec;
        new (&r.p_) std::shared_ptr<void>(std::move(rec));
        return r;
    }
    static Value ofColl(std::shared_ptr<Collection> c) {
        Value r;
        r.kind_ = VKind::Coll;
        new (&r.p_) std::shared_ptr<void>(std::move(c));
        return r;
    }
    static Value ofCursor(std::shared_ptr<CursorState> c) {
        Value r;
        r.kind_ = VKind::Cursor;
        new (&r.p_) std::shared_ptr<void>(std::move(c));
        return r;
    }

    // Stores a PLS_INTEGER in place (loop counters, integer assignments).
    void setInt(int32_t v) noexcept {
        if (kind_ != VKind::Int) {
            reset();
            kind_ = VKind::Int;
        }
        i_ = v;
    }

    VKind kind() const noexcept { return kind_; }
    bool isNull() const noexcept { return kind_ == VKind::Null; }

    int32_t asInt() const noexcept { return i_; }
    const Number& asNum() const noexcept { return n_; }
    bool asBool() const noexcept { return b_; }
    const Date& asDate() const noexcept { return d_; }
    const std::string& asStr() const noexcept { return s_; }
    std::string& strRef() noexcept { return s_; }

    // Records and collections: shared for reading; `mutable*` clones a shared one first.
    const Record& rec() const noexcept { return *static_cast<const Record*>(p_.get()); }
    const Collection& coll() const noexcept { return *static_cast<const Collection*>(p_.get()); }
    Record& mutableRec();
    Collection& mutableColl();
    CursorState& cursor() const noexcept { return *static_cast<CursorState*>(p_.get()); }

    // Int or Num as a Number.
    Number toNumber() const noexcept { return kind_ == VKind::Int ? Number(i_) : n_; }

    // Appends text in place (NULL || x = x); the caller checks length limits.
    void appendStr(std::string_view t) {
        if (t.empty()) return;
        if (kind_ != VKind::Str) {
            *this = ofStr(std::string(t));
            return;
        }
        s_.append(t);
    }

    [[gnu::always_inline]] void reset() noexcept {
        if (ownsPayload(kind_)) [[unlikely]]
            dropPayload();
        kind_ = VKind::Null;
    }

private:
    // Text, records, collections and cursors own memory; every other payload is plain bytes,
    // which the hot paths (integers, numbers in loops and calls) copy without a switch.
    static constexpr bool ownsPayload(VKind k) noexcept {
        return k == VKind::Str || k == VKind::Rec || k == VKind::Coll || k == VKind::Cursor;
    }
    [[gnu::noinline]] void dropPayload() noexcept {
        if (kind_ == VKind::Str) s_.~basic_string();
        else p_.~shared_ptr();
    }
    // A NULL's payload bytes are indeterminate; copying them as bytes is well defined, and
    // cheaper than a branch on the kind.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    [[gnu::always_inline]] void copyBytes(const Value& o) noexcept {
        kind_ = o.kind_;
        std::memcpy(raw_, o.raw_, sizeof raw_);
    }
#pragma GCC diagnostic pop
    [[gnu::always_inline]] void copyFrom(const Value& o) {
        if (!ownsPayload(o.kind_)) [[likely]]
            return copyBytes(o);
        copyPayload(o);
    }
    [[gnu::noinline]] void copyPayload(const Value& o) {
        kind_ = o.kind_;
        if (kind_ == VKind::Str) new (&s_) std::string(o.s_);
        else new (&p_) std::shared_ptr<void>(o.p_);
    }
    [[gnu::always_inline]] void moveFrom(Value&& o) noexcept {
        if (!ownsPayload(o.kind_)) [[likely]]
            return copyBytes(o);
        movePayload(std::move(o));
    }
    [[gnu::noinline]] void movePayload(Value&& o) noexcept {
        kind_ = o.kind_;
        if (kind_ == VKind::Str) new (&s_) std::string(std::move(o.s_));
        else new (&p_) std::shared_ptr<void>(std::move(o.p_));
        o.reset();
    }

    VKind kind_;
    union {
        int32_t i_;
        bool b_;
        Number n_;
        Date d_;
        std::string s_;
        std::shared_ptr<void> p_;
        unsigned char raw_[std::max(
            {sizeof(Number), sizeof(Date), sizeof(std::string), sizeof(std::shared_ptr<void>)})];
    };
    static_assert(std::is_trivially_copyable_v<Number> && std::is_trivially_copyable_v<Date>);
};

}  // namespace ruvo::engine
