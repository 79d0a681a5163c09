// Specialised PLS_INTEGER nodes: the arithmetic operator and comparison are template
// parameters, and so is where each operand comes from — a local variable of the frame read in
// place, a constant held inline, or any other PLS_INTEGER expression — so `MOD(i, 3) = 0` or
// `s := s + 1` costs a handful of direct operations instead of a virtual call and a switch per
// level. The compiler picks these whenever both operands are statically PLS_INTEGER; the checks
// stay those of the general path (ORA-01426 on overflow, NULL in gives NULL out).
#pragma once

#include "runtime/nodes.h"

namespace ruvo::engine {

// One PLS_INTEGER operation; ORA-01426 on overflow as Oracle raises it.
template <ArithOp OP> inline void intOp(int32_t x, int32_t y, int32_t& out) {
    if constexpr (OP == ArithOp::Add) {
        if (__builtin_add_overflow(x, y, &out)) [[unlikely]]
            throw oraError(1426);
    } else if constexpr (OP == ArithOp::Sub) {
        if (__builtin_sub_overflow(x, y, &out)) [[unlikely]]
            throw oraError(1426);
    } else if constexpr (OP == ArithOp::Mul) {
        if (__builtin_mul_overflow(x, y, &out)) [[unlikely]]
            throw oraError(1426);
    } else {
        static_assert(OP == ArithOp::Mod);
        out = y == 0 ? x : (y == -1 ? 0 : x % y);
    }
}

// The local PLS_INTEGER variable of the current frame.
struct LocalIntExpr : VarExpr {
    bool evalInt(Frame& f, int32_t& out) const override { return readInt(f.slots[slot], out); }
};

// Where an operand comes from.
struct LocalOperand {
    int slot = 0;
    bool get(Frame& f, int32_t& out) const { return readInt(f.slots[slot], out); }
};
struct ConstOperand {
    int32_t k = 0;
    bool get(Frame&, int32_t& out) const {
        out = k;
        return true;
    }
};
struct ExprOperand {
    XExprPtr e;
    bool get(Frame& f, int32_t& out) const { return e->evalInt(f, out); }
};

template <ArithOp OP, class A, class B>
inline bool intOpOf(Frame& f, const A& a, const B& b, int32_t& out) {
    int32_t x, y;
    if (!a.get(f, x) || !b.get(f, y)) return false;
    intOp<OP>(x, y, out);
    return true;
}

// `slot := a OP b` on an unconstrained local PLS_INTEGER, the expression and the store in one
// node (counters, sums).
template <ArithOp OP, class A, class B> struct IntAssignOpStmt final : XStmt {
    int slot = 0;
    A a;
    B b;
    Ctl exec(Frame& f) const override {
        int32_t r;
        if (intOpOf<OP>(f, a, b, r)) f.slots[slot].setInt(r);
        else f.slots[slot].reset();
        return Ctl::Normal;
    }
};

// An arithmetic node that can hand its operands to a fused assignment.
struct IntOpNode : XExpr {
    // Moves the operands into `slot := <this>`; the node is left empty.
    virtual XStmtPtr intoAssignment(int slot) = 0;
};

template <ArithOp OP, class A, class B> struct IntOpExpr final : IntOpNode {
    A a;
    B b;
    bool evalInt(Frame& f, int32_t& out) const override { return intOpOf<OP>(f, a, b, out); }
    Value eval(Frame& f) const override {
        int32_t r;
        return evalInt(f, r) ? Value::ofInt(r) : Value();
    }
    XStmtPtr intoAssignment(int slot) override {
        auto s = std::make_unique<IntAssignOpStmt<OP, A, B>>();
        s->slot = slot;
        s->a = std::move(a);
        s->b = std::move(b);
        return s;
    }
};

template <CmpOp OP> inline bool intCmp(int32_t x, int32_t y) {
    if constexpr (OP == CmpOp::Eq) return x == y;
    else if constexpr (OP == CmpOp::Ne) return x != y;
    else if constexpr (OP == CmpOp::Lt) return x < y;
    else if constexpr (OP == CmpOp::Le) return x <= y;
    else if constexpr (OP == CmpOp::Gt) return x > y;
    else return x >= y;
}

// IF a OP b THEN … [ELSE …] END IF: the comparison evaluated by the statement itself. NULL
// takes the ELSE branch, as any condition that is not TRUE.
template <CmpOp OP, class A, class B> struct IntIfStmt final : XStmt {
    A a;
    B b;
    XStmtList then, otherwise;
    Ctl exec(Frame& f) const override {
        int32_t x, y;
        if (a.get(f, x) && b.get(f, y) && intCmp<OP>(x, y)) return runBody(f, then);
        return runBody(f, otherwise);
    }
};

// A comparison that can hand its operands to a fused IF.
struct IntCmpNode : XExpr {
    // Moves the operands into `IF <this> THEN then ELSE otherwise`; the node is left empty.
    virtual XStmtPtr intoIf(XStmtList then, XStmtList otherwise) = 0;
};

template <CmpOp OP, class A, class B> struct IntCmpExpr final : IntCmpNode {
    A a;
    B b;
    int evalCond(Frame& f) const override {
        int32_t x, y;
        if (!a.get(f, x) || !b.get(f, y)) return -1;
        return intCmp<OP>(x, y);
    }
    Value eval(Frame& f) const override {
        int c = evalCond(f);
        return c < 0 ? Value() : Value::ofBool(c == 1);
    }
    XStmtPtr intoIf(XStmtList then, XStmtList otherwise) override {
        auto s = std::make_unique<IntIfStmt<OP, A, B>>();
        s->a = std::move(a);
        s->b = std::move(b);
        s->then = std::move(then);
        s->otherwise = std::move(otherwise);
        return s;
    }
};

// Factories: choose the specialisation for a runtime operator and the operands' shapes.
XExprPtr makeIntArith(ArithOp op, XExprPtr a, XExprPtr b);
XExprPtr makeIntCompare(CmpOp op, XExprPtr a, XExprPtr b);
// `slot := value` on an unconstrained local PLS_INTEGER; fused when value is an arithmetic node.
XStmtPtr makeIntAssign(int slot, XExprPtr value);
// An IF; fused with its condition when that is the only one and compares PLS_INTEGERs.
XStmtPtr makeIf(std::unique_ptr<IfStmt> x);

}  // namespace ruvo::engine
