// Types: the built-in scalar types with their constraints, %TYPE and %ROWTYPE, and the record,
// object and collection types a declaration or CREATE TYPE defines.
#include "runtime/compiler_internal.h"

namespace ruvo::engine::compile {

// A fresh type descriptor, for constraints that belong to one declaration.
std::shared_ptr<TypeInfo> makeType(TKind k, std::string name) {
    auto t = std::make_shared<TypeInfo>();
    t->kind = k;
    t->name = std::move(name);
    return t;
}

// Overloads are told apart by type family: the same kind fits best, the same family (numbers,
// character types) next, any scalar by implicit conversion last.
int fitScore(const TypePtr& a, const TypePtr& p) {
    if (!a || !p) return 1;
    if (a->kind == TKind::Null) return 1;
    if (a->kind == p->kind) {
        if (a->kind == TKind::Rec || a->kind == TKind::Coll)
            return a.get() == p.get() || a->name == p->name ? 3 : a->isSubtypeOf(*p) ? 2 : 0;
        return 3;
    }
    if (isNumeric(a->kind) && isNumeric(p->kind)) return 2;
    if (isCharacter(a->kind) && isCharacter(p->kind)) return 2;
    bool aScalar = isNumeric(a->kind) || isCharacter(a->kind) || a->kind == TKind::Date;
    bool pScalar = isNumeric(p->kind) || isCharacter(p->kind) || p->kind == TKind::Date;
    if (aScalar && pScalar) return 1;
    return 0;
}

// STANDARD's scalar types and subtypes with their constraints (ranges, NOT NULL, lengths).
TypePtr Compiler::builtinType(const ast::TypeRef& t, bool sized) {
    const std::string& n = t.name.size() == 1 ? t.name[0] : std::string();
    auto param = [&](size_t i, int dflt) {
        if (i >= t.params.size() || t.params[i] == "*") return dflt;
        return std::atoi(t.params[i].c_str());
    };
    if (n == "PLS_INTEGER" || n == "BINARY_INTEGER") return types::plsInteger();
    auto intRange = [&](const char* name, int64_t lo, int64_t hi, bool notNull) {
        auto ty = makeType(TKind::Int, name);
        ty->hasRange = true;
        ty->rangeLow = lo;
        ty->rangeHigh = hi;
        ty->notNull = notNull;
        return TypePtr(ty);
    };
    if (n == "NATURAL") return intRange("NATURAL", 0, INT32_MAX, false);
    if (n == "NATURALN") return intRange("NATURALN", 0, INT32_MAX, true);
    if (n == "POSITIVE") return intRange("POSITIVE", 1, INT32_MAX, false);
    if (n == "POSITIVEN") return intRange("POSITIVEN", 1, INT32_MAX, true);
    if (n == "SIGNTYPE") return intRange("SIGNTYPE", -1, 1, false);
    if (n == "SIMPLE_INTEGER") {
        auto ty = makeType(TKind::Int, n);
        ty->notNull = true;
        ty->wraps = true;
        return ty;
    }
    if (n == "NUMBER" || n == "DECIMAL" || n == "DEC" || n == "NUMERIC") {
        if (t.params.empty()) return types::number();
        auto ty = makeType(TKind::Num, "NUMBER");
        ty->precision = param(0, 0);
        if (t.params.size() > 1) {
            ty->hasScale = true;
            ty->scale = param(1, 0);
        } else if (ty->precision > 0) {
            ty->hasScale = true;
            ty->scale = 0;
        }
        return ty;
    }
    if (n == "INTEGER" || n == "INT" || n == "SMALLINT") {
        auto ty = makeType(TKind::Num, "INTEGER");
        ty->hasScale = true;
        return ty;
    }
    if (n == "FLOAT" || n == "REAL" || n == "DOUBLE PRECISION" || n == "BINARY_DOUBLE" ||
        n == "BINARY_FLOAT")
        return types::number();
    if (n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2" || n == "STRING" || n == "CHAR" ||
        n == "NCHAR" || n == "CHARACTER" || n == "RAW") {
        bool isChar = n == "CHAR" || n == "NCHAR" || n == "CHARACTER";
        auto ty = makeType(isChar ? TKind::Char : TKind::Str, n == "NVARCHAR2" ? "NVARCHAR2"
                                                              : isChar         ? "CHAR"
                                                                               : "VARCHAR2");
        if (t.params.empty() && !sized) return ty;  // parameters take any length
        ty->maxLen = param(0, isChar ? 1 : 0);
        if (!isChar && t.params.empty())
            fail(t, pls(215, "String length constraints must be in range (1 .. 32767)"));
        if (ty->maxLen < 1 || ty->maxLen > 32767)
            fail(t, pls(215, "String length constraints must be in range (1 .. 32767)"));
        // A RAW is held as its hexadecimal text, two digits a byte.
        if (n == "RAW") ty->maxLen *= 2;
        return ty;
    }
    if (n == "CLOB" || n == "NCLOB" || n == "LONG" || n == "BLOB") return makeType(TKind::Str, n);
    // A ROWID is held as the text SQL gives for it.
    if (n == "ROWID" || n == "UROWID") return makeType(TKind::Str, "VARCHAR2");
    if (n == "DATE" || n.rfind("TIMESTAMP", 0) == 0) return types::date();
    if (n == "BOOLEAN") return types::boolean();
    if (n == "SYS_REFCURSOR") return types::refCursor();
    return nullptr;
}

// `sized`: a declaration that needs a length (variables, fields); parameters and return
// types take any length.
TypePtr Compiler::resolveType(const ast::TypeRef& t, bool sized) {
    if (t.attribute == ast::TypeRef::Attribute::Type) {
        if (TypePtr c = tableColumnType(t)) return c;
        XExprPtr e = nameChain(t, t.name);
        return e->type;
    }
    if (t.attribute == ast::TypeRef::Attribute::RowType) return rowType(t);
    if (TypePtr b = builtinType(t, sized)) return b;
    const ast::QualifiedName& q = t.name;
    if (q.size() == 1) {
        Found f = lookup(q[0]);
        if (f.sym && f.sym->kind == Symbol::Kind::Type) return f.sym->type;
        if (auto u = storedUnit(q[0]); u && u->definedType) return u->definedType;
        notDeclared(t, q[0]);
    }
    std::string full = joinName(q);
    if (full == "SYS.DBMS_DEBUG_VC2COLL" || full == "DBMS_DEBUG_VC2COLL") return vc2coll();
    if (q.size() == 2) {
        if (q[0] == "DBMS_OUTPUT" && q[1] == "CHARARR") return charArr();
        Found f = lookup(q[0]);
        CompiledUnitPtr u =
            f.sym && f.sym->kind == Symbol::Kind::Package ? f.sym->unit : storedUnit(q[0]);
        if (u && u->publicScope) {
            Symbol* s = u->publicScope->find(q[1]);
            if (s && s->kind == Symbol::Kind::Type) return s->type;
            noComponent(t, q, 1);
        }
        if (auto u2 = storedUnitOf(q[0], q[1]); u2 && u2->definedType) return u2->definedType;
    }
    notDeclared(t, full);
}

// table.column%TYPE, owner.table.column%TYPE (a PL/SQL item of the name wins).
TypePtr Compiler::tableColumnType(const ast::TypeRef& t) {
    const ast::QualifiedName& q = t.name;
    if (!s_.sql || q.size() < 2 || q.size() > 3 || lookup(q[0]).sym || findLabelScope(q[0]))
        return nullptr;
    auto columns = s_.sql->tableColumns(q.size() == 3 ? q[0] : s_.currentUser, q[q.size() - 2]);
    if (!columns) return nullptr;
    for (auto& c : *columns)
        if (c.name == q.back()) return typeOfColumn(c);
    noComponent(t, q, q.size() - 1);
}

// cursor%ROWTYPE, table%ROWTYPE, owner.table%ROWTYPE.
TypePtr Compiler::rowType(const ast::TypeRef& t) {
    const ast::QualifiedName& q = t.name;
    if (q.size() == 1) {
        Found f = lookup(q[0]);
        if (f.sym && f.sym->kind == Symbol::Kind::Cursor && f.sym->cursor && f.sym->cursor->rowType)
            return f.sym->cursor->rowType;
    }
    if (s_.sql && q.size() <= 2) {
        auto columns = s_.sql->tableColumns(q.size() == 2 ? q[0] : s_.currentUser, q.back());
        if (columns) return recordOfColumns(joinName(q) + "%ROWTYPE", *columns);
    }
    notDeclared(t, joinName(q));
}

// SYS.DBMS_DEBUG_VC2COLL, the collection DBMS_DEBUG takes and returns.
TypePtr Compiler::vc2coll() { return types::dbmsDebugVc2Coll(); }

// DBMS_OUTPUT.CHARARR, the table GET_LINES fills.
TypePtr Compiler::charArr() {
    static TypePtr t = [] {
        auto el = makeType(TKind::Str, "VARCHAR2");
        el->maxLen = 32767;
        auto c = makeType(TKind::Coll, "CHARARR");
        c->collKind = CollKind::Assoc;
        c->element = el;
        return TypePtr(c);
    }();
    return t;
}

// TYPE … IS RECORD / OBJECT / TABLE OF / VARRAY / REF CURSOR; field defaults are folded when
// constant.
TypePtr Compiler::typeDef(const std::string& name, const ast::TypeDef& d) {
    auto t = makeType(TKind::Rec, name);
    switch (d.kind) {
    case ast::TypeDef::Kind::Record:
    case ast::TypeDef::Kind::Object:
        t->isObject = d.kind == ast::TypeDef::Kind::Object;
        for (auto& fd : d.fields) {
            TypePtr ft = resolveType(fd.type, true);
            if (fd.notNull) {
                auto c = std::make_shared<TypeInfo>(*ft);
                c->notNull = true;
                ft = c;
            }
            FieldInfo fi{fd.name, ft, {}};
            if (fd.initial) {
                XExprPtr init = expr(*fd.initial);
                if (auto* c = dynamic_cast<ConstExpr*>(init.get())) fi.initial = coerce(c->v, *ft);
                // An empty constructor, e.g. members names_t := names_t()
                if (auto* k = dynamic_cast<ConstructExpr*>(init.get()); k && k->args.empty())
                    fi.initial = k->made->kind == TKind::Coll ? makeEmptyCollection(k->made)
                                                              : makeRecord(k->made);
            }
            t->fields.push_back(std::move(fi));
        }
        break;
    case ast::TypeDef::Kind::Table:
    case ast::TypeDef::Kind::Varray: {
        t->kind = TKind::Coll;
        t->element = resolveType(d.element, true);
        if (d.kind == ast::TypeDef::Kind::Varray) {
            t->collKind = CollKind::Varray;
            t->limit = std::atoll(d.varrayLimit.c_str());
        } else if (d.indexed) {
            t->collKind = CollKind::Assoc;
            TypePtr k = resolveType(d.indexBy);
            t->stringKeys = isCharacter(k->kind);
        } else {
            t->collKind = CollKind::Nested;
        }
        break;
    }
    case ast::TypeDef::Kind::RefCursor:
        t->kind = TKind::Cursor;
        if (d.hasReturn) t->cursorRow = resolveType(d.element);
        break;
    }
    return t;
}

// CREATE TYPE: the type compiled once, in a scope of its own.
TypePtr Compiler::namedType(const std::string& name, const ast::TypeDef& def) {
    Scope root;
    scope_ = &root;
    auto holder = newRoutine("", 0, 1);
    routine_ = holder.get();
    TypePtr t = typeDef(name, def);
    scope_ = nullptr;
    routine_ = nullptr;
    return t;
}

// A bind's static type is the type of the value the client supplied.
TypePtr Compiler::bindType(const Value& v) {
    switch (v.kind()) {
    case VKind::Int: return types::plsInteger();
    case VKind::Num: return types::number();
    case VKind::Date: return types::date();
    case VKind::Bool: return types::boolean();
    case VKind::Coll: return v.coll().type;
    default: return types::varchar2();
    }
}

// Assignment between BOOLEAN and other types, or between different record or collection
// types, is PLS-00382.
void Compiler::checkAssignable(const ast::Node& at, const TypePtr& from, const TypePtr& to) {
    if (!from || !to || from->kind == TKind::Null) return;
    bool bf = from->kind == TKind::Bool, bt = to->kind == TKind::Bool;
    if (bf != bt) fail(at, pls(382, "expression is of wrong type"));
    if ((from->kind == TKind::Coll || from->kind == TKind::Rec || to->kind == TKind::Coll ||
         to->kind == TKind::Rec) &&
        from.get() != to.get() && from->name != to->name && !sameRowShape(from, to) &&
        !from->isSubtypeOf(*to))
        fail(at, pls(382, "expression is of wrong type"));
}

// A row record (%ROWTYPE, a cursor's or a cursor FOR loop's) and a record of the same number
// of fields, Boolean where the other is: assignable field by field.
bool Compiler::sameRowShape(const TypePtr& a, const TypePtr& b) {
    auto rowRecord = [](const TypeInfo& t) {
        return t.name.empty() || (t.name.size() > 8 && t.name.ends_with("%ROWTYPE"));
    };
    if (a->kind != TKind::Rec || b->kind != TKind::Rec || a->isObject || b->isObject) return false;
    if (!rowRecord(*a) && !rowRecord(*b)) return false;
    if (a->fields.size() != b->fields.size()) return false;
    for (size_t i = 0; i < a->fields.size(); ++i) {
        const TypeInfo& fa = *a->fields[i].type;
        const TypeInfo& fb = *b->fields[i].type;
        if (fa.kind == TKind::Null || fb.kind == TKind::Null) continue;
        if ((fa.kind == TKind::Bool) != (fb.kind == TKind::Bool)) return false;
        if (fa.kind == TKind::Rec || fa.kind == TKind::Coll || fb.kind == TKind::Rec ||
            fb.kind == TKind::Coll)
            return false;
    }
    return true;
}

}  // namespace ruvo::engine::compile
