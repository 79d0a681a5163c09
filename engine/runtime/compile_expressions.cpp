// Expressions: one function per kind of expression, with the type each yields, the operand
// checks Oracle makes at compile time (PLS-00306, PLS-00382) and folding of constants.
#include "runtime/compiler_internal.h"

#include "values/functions.h"

#include <algorithm>
#include <map>

namespace ruvo::engine::compile {

// Where an operation is built on a node of another kind: it takes the expression's place.
XExprPtr Compiler::placed(const ast::Node& at, XExprPtr x, TypePtr t) {
    x->line = at.line;
    x->column = at.column;
    x->type = std::move(t);
    return x;
}

// Literals and folded operations become constants of their static type.
XExprPtr Compiler::constant(const ast::Node& at, Value v, TypePtr t) {
    auto x = node<ConstExpr>(at, std::move(t));
    x->v = std::move(v);
    return x;
}

// IF, WHILE, EXIT WHEN and searched CASE take BOOLEAN conditions (PLS-00382 otherwise).
XExprPtr Compiler::condition(const ast::Expr& e) {
    XExprPtr x = expr(e);
    if (x->type && x->type->kind != TKind::Bool && x->type->kind != TKind::Null)
        fail(e, pls(382, "expression is of wrong type"));
    return x;
}

// One function per kind of expression; a kind without a case is named by -Wswitch.
XExprPtr Compiler::expr(const ast::Expr& e) {
    using K = ast::ExprKind;
    switch (e.kind) {
    case K::NumberLiteral: return numberLiteral(e.as<ast::NumberLiteral>());
    case K::StringLiteral:
        return constant(e, Value::ofStr(e.as<ast::StringLiteral>().value),
                        makeType(TKind::Char, "CHAR"));
    case K::TypedLiteral: return typedLiteral(e.as<ast::TypedLiteral>());
    case K::Null: return constant(e, Value(), types::null());
    case K::Boolean:
        return constant(e, Value::ofBool(e.as<ast::BooleanLiteral>().value), types::boolean());
    case K::Name:
    case K::Member: return nameOrMember(e);
    case K::Bind: return bind(e);
    case K::Call: return call(e.as<ast::CallExpr>());
    case K::Attribute: return attribute(e.as<ast::AttributeExpr>());
    case K::Unary: return unary(e.as<ast::UnaryExpr>());
    case K::Binary: return binary(e.as<ast::BinaryExpr>());
    case K::IsNull: return isNull(e.as<ast::IsNullExpr>());
    case K::MultisetCondition: return multisetCondition(e.as<ast::MultisetConditionExpr>());
    case K::MultisetOperation: return multisetOperation(e.as<ast::MultisetOperationExpr>());
    case K::Like: return like(e.as<ast::LikeExpr>());
    case K::Between: return between(e.as<ast::BetweenExpr>());
    case K::In: return inList(e.as<ast::InExpr>());
    case K::Case: return caseExpression(e.as<ast::CaseExpr>());
    case K::Subquery: fail(e, pls(405, "subquery not allowed in this context"));
    case K::Star: fail(e, pls(103, "Encountered the symbol \"*\""));
    }
    unsupported(e, "expression");
}

// A numeric literal is a PLS_INTEGER when it is integral and fits, else a NUMBER; the d/f
// suffixes of BINARY_DOUBLE / BINARY_FLOAT literals are read as NUMBER.
XExprPtr Compiler::numberLiteral(const ast::NumberLiteral& e) {
    std::string text = e.text;
    if (!text.empty() &&
        (text.back() == 'd' || text.back() == 'D' || text.back() == 'f' || text.back() == 'F'))
        text.pop_back();
    Number n = Number::parse(text);
    auto i = n.toInt64();
    if (i && *i >= INT32_MIN && *i <= INT32_MAX && text.find_first_of(".eE") == std::string::npos)
        return constant(e, Value::ofInt(int32_t(*i)), types::plsInteger());
    return constant(e, Value::ofNum(n), types::number());
}

// DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS…' are checked when compiled.
XExprPtr Compiler::typedLiteral(const ast::TypedLiteral& tl) {
    if (tl.typeName == "DATE") {
        try {
            return constant(tl, Value::ofDate(toDate(tl.value, "YYYY-MM-DD")), types::date());
        } catch (const OraError& err) {
            fail(tl, err);
        }
    }
    if (tl.typeName == "TIMESTAMP")
        return constant(tl, Value::ofDate(toDate(tl.value.substr(0, 19), "YYYY-MM-DD HH24:MI:SS")),
                        types::date());
    fail(tl, pls(201, "identifier '" + tl.typeName + "' must be declared"));
}

// A dotted name resolves as a whole; anything else before the dot is an expression whose
// field or method is taken.
XExprPtr Compiler::nameOrMember(const ast::Expr& e) {
    ast::QualifiedName q;
    if (qualified(e, q)) return nameChain(e, q);
    auto& m = e.as<ast::MemberExpr>();
    if (trigger_ && m.object->kind == ast::ExprKind::Bind)
        return triggerColumn(e, *m.object, m.member);
    return member(e, expr(*m.object), m.member);
}

// SQL%attribute of the last SQL statement, or cursor%FOUND / NOTFOUND / ISOPEN / ROWCOUNT.
XExprPtr Compiler::attribute(const ast::AttributeExpr& a) {
    if (a.object->kind == ast::ExprKind::Name && a.object->as<ast::NameExpr>().name == "SQL") {
        if (a.attribute == "BULK_ROWCOUNT" || a.attribute == "BULK_EXCEPTIONS") {
            const bool exceptions = a.attribute == "BULK_EXCEPTIONS";
            auto x =
                node<BulkAttrExpr>(a, exceptions ? types::bulkExceptions() : types::bulkRowCount());
            x->exceptions = exceptions;
            return x;
        }
        auto x =
            node<SqlAttrExpr>(a, a.attribute == "ROWCOUNT" ? types::number() : types::boolean());
        x->attr = a.attribute;
        return x;
    }
    static const std::map<std::string, CursorAttr> attrs{{"FOUND", CursorAttr::Found},
                                                         {"NOTFOUND", CursorAttr::NotFound},
                                                         {"ISOPEN", CursorAttr::IsOpen},
                                                         {"ROWCOUNT", CursorAttr::RowCount}};
    auto it = attrs.find(a.attribute);
    if (it == attrs.end())
        fail(a, pls(201, "identifier '" + describe(*a.object) + "' must be declared"));
    auto x = node<CursorAttrExpr>(a, it->second == CursorAttr::RowCount ? types::number()
                                                                        : types::boolean());
    const std::vector<ast::Argument>* args = nullptr;
    cursorRef(*a.object, x->cursor, args);
    x->attr = it->second;
    return x;
}

// NOT takes a BOOLEAN; unary minus a number, folded into a constant operand.
XExprPtr Compiler::unary(const ast::UnaryExpr& u) {
    XExprPtr a = expr(*u.operand);
    if (u.op == ast::UnaryOp::Not) {
        if (a->type && a->type->kind != TKind::Bool && a->type->kind != TKind::Null)
            wrongArgs(u, "NOT");
        auto x = node<NotExpr>(u, types::boolean());
        x->a = std::move(a);
        return x;
    }
    if (u.op == ast::UnaryOp::Plus) return a;
    if (a->type && (a->type->kind == TKind::Bool || a->type->kind == TKind::Coll ||
                    a->type->kind == TKind::Rec))
        wrongArgs(u, "-");
    if (auto* c = dynamic_cast<ConstExpr*>(a.get());
        c && c->v.kind() == VKind::Int && c->v.asInt() != INT32_MIN) {
        c->v = Value::ofInt(-c->v.asInt());
        return a;
    }
    if (auto* c = dynamic_cast<ConstExpr*>(a.get()); c && c->v.kind() == VKind::Num) {
        c->v = Value::ofNum(-c->v.asNum());
        return a;
    }
    auto x = node<NegExpr>(u, a->type && a->type->kind == TKind::Int ? types::plsInteger()
                                                                     : types::number());
    x->a = std::move(a);
    return x;
}

// x IS [NOT] NULL: never NULL itself.
XExprPtr Compiler::isNull(const ast::IsNullExpr& e) {
    auto x = node<IsNullExpr>(e, types::boolean());
    x->a = expr(*e.operand);
    x->negated = e.negated;
    return x;
}

// IS [NOT] EMPTY, [NOT] MEMBER OF, [NOT] SUBMULTISET OF: named after the test in PLS-00306.
XExprPtr Compiler::multisetCondition(const ast::MultisetConditionExpr& m) {
    if (m.test == ast::MultisetTest::IsASet) return isASetCondition(m);
    static constexpr std::pair<ast::MultisetTest, std::pair<MultisetOp, const char*>> kTests[] = {
        {ast::MultisetTest::IsEmpty, {MultisetOp::IsEmpty, "IS EMPTY"}},
        {ast::MultisetTest::MemberOf, {MultisetOp::Member, "MEMBER OF"}},
        {ast::MultisetTest::SubmultisetOf, {MultisetOp::Included, "SUBMULTISET OF"}},
    };
    const auto& [op, name] = std::find_if(std::begin(kTests), std::end(kTests), [&](const auto& t) {
                                 return t.first == m.test;
                             })->second;
    return multiset(m, op, m.negated, expr(*m.operand),
                    m.collection ? expr(*m.collection) : nullptr, name);
}

// x [NOT] LIKE pattern [ESCAPE c].
XExprPtr Compiler::like(const ast::LikeExpr& l) {
    auto x = node<LikeExpr>(l, types::boolean());
    x->a = expr(*l.operand);
    x->pattern = expr(*l.pattern);
    if (l.escape) x->escape = expr(*l.escape);
    x->negated = l.negated;
    return x;
}

// x [NOT] BETWEEN lo AND hi.
XExprPtr Compiler::between(const ast::BetweenExpr& b) {
    auto x = node<BetweenExpr>(b, types::boolean());
    x->a = expr(*b.operand);
    x->lo = expr(*b.low);
    x->hi = expr(*b.high);
    x->negated = b.negated;
    return x;
}

// x [NOT] IN (list).
XExprPtr Compiler::inList(const ast::InExpr& in) {
    auto x = node<InExpr>(in, types::boolean());
    x->a = expr(*in.operand);
    for (auto& i : in.list) x->list.push_back(expr(*i));
    x->negated = in.negated;
    return x;
}

// CASE yields the type of its first non-NULL result; CHAR results come out as VARCHAR2.
XExprPtr Compiler::caseExpression(const ast::CaseExpr& c) {
    auto x = node<CaseExpr>(c, nullptr);
    if (c.selector) x->selector = expr(*c.selector);
    for (auto& w : c.whens) {
        XExprPtr cond = c.selector ? expr(*w.condition) : condition(*w.condition);
        XExprPtr r = expr(*w.result);
        if (!x->type || x->type->kind == TKind::Null) x->type = r->type;
        x->whens.emplace_back(std::move(cond), std::move(r));
    }
    if (c.elseResult) x->elseResult = expr(*c.elseResult);
    if (!x->type && x->elseResult) x->type = x->elseResult->type;
    if (x->type && x->type->kind == TKind::Char) x->type = types::varchar2();
    return x;
}

// A :bind names one of the binds the client supplied (PLS-00049 otherwise); its type is the
// value's.
XExprPtr Compiler::bind(const ast::Expr& e) {
    if (trigger_) return triggerRow(e);
    const std::string& n = e.as<ast::BindExpr>().name;
    if (!s_.binds) fail(e, pls(49, "bad bind variable '" + n + "'"));
    for (size_t i = 0; i < s_.binds->size(); ++i)
        if ((*s_.binds)[i].name == n) {
            auto x = node<BindExpr>(e, i < s_.bindTypes.size() && s_.bindTypes[i]
                                           ? s_.bindTypes[i]
                                           : bindType((*s_.binds)[i].value));
            x->index = int(i);
            return x;
        }
    fail(e, pls(49, "bad bind variable '" + n + "'"));
}

// object.member: record field or collection method without arguments.
XExprPtr Compiler::member(const ast::Node& at, XExprPtr base, const std::string& m) {
    const TypePtr& t = base->type;
    if (t && t->kind == TKind::Rec) {
        int i = t->fieldIndex(m);
        if (i < 0 && t->isObject)
            if (const CompiledUnit* u = objectUnit(t)) {
                Callable c;
                if (methodsOf(*u, m, ast::MethodTraits::Kind::Member, c))
                    return methodCall(at, std::move(base), m, noArgs_, true);
            }
        if (i < 0) fail(at, pls(302, "component '" + m + "' must be declared"));
        auto x = node<FieldExpr>(at, t->fields[size_t(i)].type);
        x->base = std::move(base);
        x->index = i;
        return x;
    }
    if (t && t->kind == TKind::Coll) {
        static const std::map<std::string, CollMethod> methods{{"COUNT", CollMethod::Count},
                                                               {"FIRST", CollMethod::First},
                                                               {"LAST", CollMethod::Last},
                                                               {"LIMIT", CollMethod::Limit}};
        auto it = methods.find(m);
        if (it == methods.end()) fail(at, pls(302, "component '" + m + "' must be declared"));
        TypePtr rt =
            (it->second == CollMethod::First || it->second == CollMethod::Last) && t->stringKeys
                ? types::varchar2()
                : types::plsInteger();
        auto x = node<CollMethodExpr>(at, rt);
        x->base = std::move(base);
        x->method = it->second;
        return x;
    }
    fail(at, pls(302, "component '" + m + "' must be declared"));
}

// Multiset conditions take nested tables; two multisets must be of one type.
XExprPtr Compiler::multiset(const ast::Node& at, MultisetOp op, bool negated, XExprPtr a,
                            XExprPtr b, const char* name) {
    auto nested = [](const XExprPtr& x) {
        return x->type && x->type->kind == TKind::Coll && x->type->collKind == CollKind::Nested;
    };
    const bool ok = op == MultisetOp::Member    ? nested(b)
                    : op == MultisetOp::IsEmpty ? nested(a)
                                                : nested(a) && nested(b) && a->type == b->type;
    if (!ok) wrongArgs(at, name);
    auto x = node<MultisetExpr>(at, types::boolean());
    x->op = op;
    x->negated = negated;
    x->a = std::move(a);
    x->b = std::move(b);
    return x;
}

// Binary operators: BOOLEAN operands only for AND/OR, numbers or dates for arithmetic, any
// scalar for ||; PLS_INTEGER operands use the integer fast paths.
XExprPtr Compiler::binary(const ast::BinaryExpr& b) {
    using Op = ast::BinaryOp;
    XExprPtr l = expr(*b.left), r = expr(*b.right);
    auto kindOf = [](const XExprPtr& x) { return x->type ? x->type->kind : TKind::Null; };
    TKind lk = kindOf(l), rk = kindOf(r);
    auto badOperand = [&](const char* op) {
        for (TKind k : {lk, rk})
            if (k == TKind::Rec || k == TKind::Coll || k == TKind::Bool) wrongArgs(b, op);
    };
    switch (b.op) {
    case Op::And:
    case Op::Or: {
        for (TKind k : {lk, rk})
            if (k != TKind::Bool && k != TKind::Null) wrongArgs(b, b.op == Op::And ? "AND" : "OR");
        auto x = node<LogicExpr>(b, types::boolean());
        x->isAnd = b.op == Op::And;
        x->a = std::move(l);
        x->b = std::move(r);
        return x;
    }
    case Op::Concat: {
        badOperand("||");
        auto x = node<ConcatExpr>(b, types::varchar2());
        x->a = std::move(l);
        x->b = std::move(r);
        return x;
    }
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual: {
        static const char* names[] = {"=", "!=", "<", "<=", ">", ">="};
        CmpOp op = b.op == Op::Equal       ? CmpOp::Eq
                   : b.op == Op::NotEqual  ? CmpOp::Ne
                   : b.op == Op::Less      ? CmpOp::Lt
                   : b.op == Op::LessEqual ? CmpOp::Le
                   : b.op == Op::Greater   ? CmpOp::Gt
                                           : CmpOp::Ge;
        if ((lk == TKind::Bool) != (rk == TKind::Bool) && lk != TKind::Null && rk != TKind::Null)
            wrongArgs(b, names[int(op)]);
        if (lk == TKind::Coll && rk == TKind::Coll && (op == CmpOp::Eq || op == CmpOp::Ne))
            return multiset(b, MultisetOp::Equal, op == CmpOp::Ne, std::move(l), std::move(r),
                            names[int(op)]);
        if (lk == TKind::Rec && rk == TKind::Rec)
            if (XExprPtr x = objectComparison(b, op, l, r)) return x;
        if (lk == TKind::Rec || lk == TKind::Coll || rk == TKind::Rec || rk == TKind::Coll)
            wrongArgs(b, names[int(op)]);
        if (lk == TKind::Int && rk == TKind::Int)
            return placed(b, makeIntCompare(op, std::move(l), std::move(r)), types::boolean());
        auto x = node<CompareExpr>(b, types::boolean());
        x->op = op;
        x->intOperands = lk == TKind::Int && rk == TKind::Int;
        x->padded = lk == TKind::Char && rk == TKind::Char;
        x->a = std::move(l);
        x->b = std::move(r);
        return x;
    }
    default: break;
    }
    static const char* opNames[] = {"+", "-", "*", "/", "**", "||", "MOD", "REM"};
    badOperand(opNames[int(b.op)]);
    ArithOp op = b.op == Op::Add        ? ArithOp::Add
                 : b.op == Op::Subtract ? ArithOp::Sub
                 : b.op == Op::Multiply ? ArithOp::Mul
                 : b.op == Op::Divide   ? ArithOp::Div
                 : b.op == Op::Power    ? ArithOp::Pow
                 : b.op == Op::Mod      ? ArithOp::Mod
                                        : ArithOp::Rem;
    if (lk == TKind::Int && rk == TKind::Int &&
        (op == ArithOp::Add || op == ArithOp::Sub || op == ArithOp::Mul || op == ArithOp::Mod)) {
        bool wraps = l->type->wraps || r->type->wraps;
        if (!wraps)
            return placed(b, makeIntArith(op, std::move(l), std::move(r)), types::plsInteger());
        auto x = node<IntArithExpr>(b, l->type->wraps ? l->type : r->type);
        x->op = op;
        x->wraps = wraps;
        x->a = std::move(l);
        x->b = std::move(r);
        return x;
    }
    TypePtr rt = types::number();
    if ((lk == TKind::Date) != (rk == TKind::Date) && (op == ArithOp::Add || op == ArithOp::Sub))
        rt = types::date();
    auto x = node<ArithExpr>(b, rt);
    x->op = op;
    x->a = std::move(l);
    x->b = std::move(r);
    return x;
}

// The expression as Oracle quotes it in messages (a name, a dotted name or a number).
std::string Compiler::describe(const ast::Expr& e) {
    switch (e.kind) {
    case ast::ExprKind::Name: return e.as<ast::NameExpr>().name;
    case ast::ExprKind::Member:
        return describe(*e.as<ast::MemberExpr>().object) + "." + e.as<ast::MemberExpr>().member;
    case ast::ExprKind::NumberLiteral: return e.as<ast::NumberLiteral>().text;
    default: return "";
    }
}

}  // namespace ruvo::engine::compile
