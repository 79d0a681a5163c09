// Factories of the specialised PLS_INTEGER nodes; see int_nodes.h.
#include "runtime/int_nodes.h"

namespace ruvo::engine {

namespace {

const ConstExpr* intConstant(const XExprPtr& e) {
    auto* c = dynamic_cast<const ConstExpr*>(e.get());
    return c && c->v.kind() == VKind::Int ? c : nullptr;
}

template <template <auto> class VV, template <auto> class VK, auto OP>
XExprPtr build(XExprPtr a, XExprPtr b) {
    if (const ConstExpr* k = intConstant(b)) {
        // MOD by a constant 0 or -1 keeps its special cases in intOp; nothing to hoist there.
        auto x = std::make_unique<VK<OP>>();
        x->k = k->v.asInt();
        x->a = std::move(a);
        return x;
    }
    auto x = std::make_unique<VV<OP>>();
    x->a = std::move(a);
    x->b = std::move(b);
    return x;
}

template <auto OP> using OpVV = IntOpExpr<OP>;
template <auto OP> using OpVK = IntOpConstExpr<OP>;
template <auto OP> using CmpVV = IntCmpExpr<OP>;
template <auto OP> using CmpVK = IntCmpConstExpr<OP>;

}  // namespace

XExprPtr makeIntArith(ArithOp op, XExprPtr a, XExprPtr b) {
    switch (op) {
    case ArithOp::Add: return build<OpVV, OpVK, ArithOp::Add>(std::move(a), std::move(b));
    case ArithOp::Sub: return build<OpVV, OpVK, ArithOp::Sub>(std::move(a), std::move(b));
    case ArithOp::Mul: return build<OpVV, OpVK, ArithOp::Mul>(std::move(a), std::move(b));
    default: return build<OpVV, OpVK, ArithOp::Mod>(std::move(a), std::move(b));
    }
}

XExprPtr makeIntCompare(CmpOp op, XExprPtr a, XExprPtr b) {
    switch (op) {
    case CmpOp::Eq: return build<CmpVV, CmpVK, CmpOp::Eq>(std::move(a), std::move(b));
    case CmpOp::Ne: return build<CmpVV, CmpVK, CmpOp::Ne>(std::move(a), std::move(b));
    case CmpOp::Lt: return build<CmpVV, CmpVK, CmpOp::Lt>(std::move(a), std::move(b));
    case CmpOp::Le: return build<CmpVV, CmpVK, CmpOp::Le>(std::move(a), std::move(b));
    case CmpOp::Gt: return build<CmpVV, CmpVK, CmpOp::Gt>(std::move(a), std::move(b));
    default: return build<CmpVV, CmpVK, CmpOp::Ge>(std::move(a), std::move(b));
    }
}

}  // namespace ruvo::engine
