// Static types of the compiled program: what a variable, parameter, field or expression was
// declared as. The compiler uses them for overload resolution and compile-time checks; the
// interpreter uses the same descriptors to apply constraints on assignment (VARCHAR2 length,
// NUMBER(p,s) rounding, NOT NULL, subtype ranges) and to build empty records and collections.
#pragma once

#include "runtime/value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::engine {

enum class TKind : uint8_t {
    Null,  // the NULL literal: converts to anything
    Int,   // PLS_INTEGER, BINARY_INTEGER and their subtypes
    Num,   // NUMBER and its subtypes
    Str,   // VARCHAR2 and friends
    Char,  // CHAR(n), blank-padded
    Date,
    Bool,
    Rec,
    Coll,
    Cursor,  // REF CURSOR / SYS_REFCURSOR
};

enum class CollKind : uint8_t { Assoc, Nested, Varray };

struct TypeInfo;
struct Routine;
using TypePtr = std::shared_ptr<const TypeInfo>;

struct FieldInfo {
    std::string name;
    TypePtr type;
    Value initial;  // the field's default (a constant), NULL when none
};

// The longest VARCHAR2 value of PL/SQL, in bytes.
inline constexpr int32_t kMaxVarchar2Bytes = 32767;

struct TypeInfo {
    TKind kind = TKind::Null;
    std::string name;  // as Oracle names it in messages: NUMBER, VARCHAR2, or the user type name

    // Scalars.
    int32_t maxLen = 0;  // Str/Char: 0 = unlimited (32767)
    int precision = 0;   // Num: 0 = unconstrained
    int scale = 0;
    bool hasScale = false;
    bool notNull = false;
    bool hasRange = false;
    int64_t rangeLow = 0, rangeHigh = 0;
    bool wraps = false;  // SIMPLE_INTEGER

    // Records and objects.
    std::vector<FieldInfo> fields;
    bool isObject = false;
    // Object types: the schema that owns the type (where its methods are found), the type it
    // was created UNDER (its attributes come first), and NOT INSTANTIABLE.
    std::string owner;
    TypePtr supertype;
    bool notInstantiable = false;
    bool notFinal = false;
    // Member methods by signature ("NAME(SELF,A,B)"), inherited ones included, overriding ones
    // in their place: what a call on an instance of this type runs. Weak: the routines belong
    // to the compiled type, which may be replaced while values of the old one live on.
    std::map<std::string, std::weak_ptr<const Routine>> methods;

    bool isSubtypeOf(const TypeInfo& other) const {
        for (const TypeInfo* s = supertype.get(); s; s = s->supertype.get())
            if (s->name == other.name && s->owner == other.owner) return true;
        return false;
    }

    // Collections.
    CollKind collKind = CollKind::Assoc;
    TypePtr element;
    bool stringKeys = false;
    int64_t limit = 0;  // varray

    // REF CURSOR RETURN row: set for strong cursor types only.
    TypePtr cursorRow;

    int fieldIndex(const std::string& n) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == n) return int(i);
        return -1;
    }
};

// Shared descriptors of the built-in scalar types.
namespace types {
const TypePtr& null();
const TypePtr& plsInteger();
const TypePtr& number();
const TypePtr& varchar2();
const TypePtr& date();
const TypePtr& boolean();
const TypePtr& refCursor();
// SYS.DBMS_DEBUG_VC2COLL: TABLE OF VARCHAR2(1000), the collection type clients bind.
const TypePtr& dbmsDebugVc2Coll();
}  // namespace types

}  // namespace ruvo::engine
