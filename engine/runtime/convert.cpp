// Implicit conversions and assignment constraints; see convert.h.
#include "runtime/convert.h"

#include "runtime/collection.h"
#include "runtime/errors.h"
#include "values/functions.h"

namespace ruvo::engine {

namespace {
[[noreturn]] void wrongType() { throw valueError(); }
}  // namespace

int32_t checkedInt(int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) throw oraError(1426);
    return int32_t(v);
}

Number numOf(const Value& v) {
    switch (v.kind()) {
    case VKind::Int: return Number(v.asInt());
    case VKind::Num: return v.asNum();
    case VKind::Str: {
        auto n = Number::tryParse(v.asStr());
        if (!n) throw valueError("character to number conversion error");
        return *n;
    }
    default: wrongType();
    }
}

std::string strOf(const Value& v) {
    switch (v.kind()) {
    case VKind::Null: return {};
    case VKind::Int: return std::to_string(v.asInt());
    case VKind::Num: return v.asNum().toString();
    case VKind::Str: return v.asStr();
    case VKind::Date: return toChar(v.asDate());
    case VKind::Bool: return v.asBool() ? "TRUE" : "FALSE";
    default: wrongType();
    }
}

Date dateOf(const Value& v) {
    switch (v.kind()) {
    case VKind::Date: return v.asDate();
    case VKind::Str: return toDate(v.asStr());
    default: wrongType();
    }
}

int32_t intOf(const Value& v) {
    if (v.kind() == VKind::Int) return v.asInt();
    auto r = numOf(v).roundToInt64();
    if (!r) throw oraError(1426);
    return checkedInt(*r);
}

int compareValues(const Value& a, const Value& b, bool padded) {
    VKind ka = a.kind(), kb = b.kind();
    if (ka == VKind::Int && kb == VKind::Int)
        return (a.asInt() > b.asInt()) - (a.asInt() < b.asInt());
    if (ka == VKind::Int || ka == VKind::Num || kb == VKind::Int || kb == VKind::Num) {
        Number x = numOf(a), y = numOf(b);
        auto c = x <=> y;
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (ka == VKind::Date || kb == VKind::Date) {
        Date x = dateOf(a), y = dateOf(b);
        auto c = x <=> y;
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (ka == VKind::Bool && kb == VKind::Bool) return int(a.asBool()) - int(b.asBool());
    if (ka == VKind::Str && kb == VKind::Str)
        return padded ? compareTextPadded(a.asStr(), b.asStr()) : compareText(a.asStr(), b.asStr());
    wrongType();
}

void checkIntConstraints(int32_t v, const TypeInfo& t) {
    if (t.hasRange && (v < t.rangeLow || v > t.rangeHigh)) throw valueError();
}

Value coerce(Value v, const TypeInfo& t) {
    if (v.isNull()) {
        if (t.notNull) throw valueError();
        if (t.kind == TKind::Coll || t.kind == TKind::Rec)
            return initialValue(std::make_shared<TypeInfo>(t));
        return v;
    }
    switch (t.kind) {
    case TKind::Int: {
        int32_t i = intOf(v);
        checkIntConstraints(i, t);
        return Value::ofInt(i);
    }
    case TKind::Num: {
        bool unconstrained = !t.hasScale && !t.hasRange && t.precision == 0;
        if (unconstrained && (v.kind() == VKind::Int || v.kind() == VKind::Num)) return v;
        Number n = numOf(v);
        if (t.hasScale) n = n.round(t.scale);
        if (t.precision > 0 && !n.isZero()) {
            int intDigits = n.leadingDigitPosition() + 1;
            if (intDigits > t.precision - (t.hasScale ? t.scale : 0))
                throw valueError("number precision too large");
        }
        if (t.hasRange) {
            if (n < Number(t.rangeLow) || n > Number(t.rangeHigh)) throw valueError();
        }
        return Value::ofNum(n);
    }
    case TKind::Str:
    case TKind::Char: {
        std::string s = v.kind() == VKind::Str ? std::move(v.strRef()) : strOf(v);
        if (v.kind() == VKind::Bool) wrongType();
        if (t.maxLen > 0) {
            int64_t len = textLength(s);
            if (len > t.maxLen) throw valueError("character string buffer too small");
            if (t.kind == TKind::Char && len < t.maxLen) s.append(size_t(t.maxLen - len), ' ');
        }
        return Value::ofStr(std::move(s));
    }
    case TKind::Date: return Value::ofDate(dateOf(v));
    case TKind::Bool:
        if (v.kind() != VKind::Bool) wrongType();
        return v;
    case TKind::Rec:
        // A record of another row type takes this one's fields in order (checked when
        // compiled); objects and records of the same type keep their value.
        if (v.kind() == VKind::Rec && v.rec().type.get() != &t && v.rec().type->name != t.name &&
            !t.isObject && v.rec().type->kind == TKind::Rec && !v.rec().type->isObject &&
            v.rec().fields.size() == t.fields.size() && !v.rec().atomicNull) {
            auto rec = std::make_shared<Record>();
            rec->type = std::make_shared<TypeInfo>(t);
            for (size_t i = 0; i < t.fields.size(); ++i)
                rec->fields.push_back(coerce(v.rec().fields[i], *t.fields[i].type));
            return Value::ofRec(std::move(rec));
        }
        return v;
    case TKind::Coll:
    case TKind::Cursor:
    case TKind::Null: return v;
    }
    return v;
}

}  // namespace ruvo::engine
