// Shared descriptors of the built-in scalar types.
#include "runtime/types.h"

namespace ruvo::engine::types {

namespace {
TypePtr make(TKind k, const char* name) {
    auto t = std::make_shared<TypeInfo>();
    t->kind = k;
    t->name = name;
    return t;
}
}  // namespace

const TypePtr& null() {
    static const TypePtr t = make(TKind::Null, "NULL");
    return t;
}
const TypePtr& plsInteger() {
    static const TypePtr t = make(TKind::Int, "PLS_INTEGER");
    return t;
}
const TypePtr& number() {
    static const TypePtr t = make(TKind::Num, "NUMBER");
    return t;
}
const TypePtr& varchar2() {
    static const TypePtr t = make(TKind::Str, "VARCHAR2");
    return t;
}
const TypePtr& date() {
    static const TypePtr t = make(TKind::Date, "DATE");
    return t;
}
const TypePtr& boolean() {
    static const TypePtr t = make(TKind::Bool, "BOOLEAN");
    return t;
}
const TypePtr& refCursor() {
    static const TypePtr t = make(TKind::Cursor, "SYS_REFCURSOR");
    return t;
}

const TypePtr& dbmsDebugVc2Coll() {
    static const TypePtr t = [] {
        auto el = std::make_shared<TypeInfo>();
        el->kind = TKind::Str;
        el->name = "VARCHAR2";
        el->maxLen = 1000;
        auto c = std::make_shared<TypeInfo>();
        c->kind = TKind::Coll;
        c->name = "DBMS_DEBUG_VC2COLL";
        c->collKind = CollKind::Nested;
        c->element = el;
        return TypePtr(c);
    }();
    return t;
}

}  // namespace ruvo::engine::types
