// Factories of the specialised PLS_INTEGER nodes; see int_nodes.h.
#include "runtime/int_nodes.h"

namespace ruvo::engine {

namespace {

enum class Shape { Local, Const, Expr };

Shape shapeOf(const XExprPtr& e) {
    if (dynamic_cast<const LocalIntExpr*>(e.get())) return Shape::Local;
    auto* c = dynamic_cast<const ConstExpr*>(e.get());
    return c && c->v.kind() == VKind::Int ? Shape::Const : Shape::Expr;
}

template <class O> O operand(XExprPtr& e);
template <> LocalOperand operand(XExprPtr& e) {
    return LocalOperand{static_cast<const LocalIntExpr&>(*e).slot};
}
template <> ConstOperand operand(XExprPtr& e) {
    return ConstOperand{static_cast<const ConstExpr&>(*e).v.asInt()};
}
template <> ExprOperand operand(XExprPtr& e) { return ExprOperand{std::move(e)}; }

template <auto OP, class A, class B> using OpNode = IntOpExpr<OP, A, B>;
template <auto OP, class A, class B> using CmpNode = IntCmpExpr<OP, A, B>;

template <template <auto, class, class> class N, auto OP, class A, class B>
XExprPtr made(XExprPtr& a, XExprPtr& b) {
    auto x = std::make_unique<N<OP, A, B>>();
    x->a = operand<A>(a);
    x->b = operand<B>(b);
    return x;
}

// A constant on the left is rare (`1 - i`); it goes through the general operand.
template <template <auto, class, class> class N, auto OP> XExprPtr build(XExprPtr a, XExprPtr b) {
    const Shape right = shapeOf(b);
    if (shapeOf(a) == Shape::Local) {
        if (right == Shape::Local) return made<N, OP, LocalOperand, LocalOperand>(a, b);
        if (right == Shape::Const) return made<N, OP, LocalOperand, ConstOperand>(a, b);
        return made<N, OP, LocalOperand, ExprOperand>(a, b);
    }
    if (right == Shape::Local) return made<N, OP, ExprOperand, LocalOperand>(a, b);
    if (right == Shape::Const) return made<N, OP, ExprOperand, ConstOperand>(a, b);
    return made<N, OP, ExprOperand, ExprOperand>(a, b);
}

}  // namespace

XExprPtr makeIntArith(ArithOp op, XExprPtr a, XExprPtr b) {
    switch (op) {
    case ArithOp::Add: return build<OpNode, ArithOp::Add>(std::move(a), std::move(b));
    case ArithOp::Sub: return build<OpNode, ArithOp::Sub>(std::move(a), std::move(b));
    case ArithOp::Mul: return build<OpNode, ArithOp::Mul>(std::move(a), std::move(b));
    default: return build<OpNode, ArithOp::Mod>(std::move(a), std::move(b));
    }
}

XExprPtr makeIntCompare(CmpOp op, XExprPtr a, XExprPtr b) {
    switch (op) {
    case CmpOp::Eq: return build<CmpNode, CmpOp::Eq>(std::move(a), std::move(b));
    case CmpOp::Ne: return build<CmpNode, CmpOp::Ne>(std::move(a), std::move(b));
    case CmpOp::Lt: return build<CmpNode, CmpOp::Lt>(std::move(a), std::move(b));
    case CmpOp::Le: return build<CmpNode, CmpOp::Le>(std::move(a), std::move(b));
    case CmpOp::Gt: return build<CmpNode, CmpOp::Gt>(std::move(a), std::move(b));
    default: return build<CmpNode, CmpOp::Ge>(std::move(a), std::move(b));
    }
}

XStmtPtr makeIntAssign(int slot, XExprPtr value) {
    if (auto* op = dynamic_cast<IntOpNode*>(value.get())) return op->intoAssignment(slot);
    auto x = std::make_unique<IntAssignStmt>();
    x->slot = slot;
    x->value = std::move(value);
    return x;
}

XStmtPtr makeIf(std::unique_ptr<IfStmt> x) {
    if (x->branches.size() != 1) return x;
    auto* cmp = dynamic_cast<IntCmpNode*>(x->branches[0].first.get());
    if (!cmp) return x;
    return cmp->intoIf(std::move(x->branches[0].second), std::move(x->elseBody));
}

}  // namespace ruvo::engine
