// Specialised PLS_INTEGER nodes: the arithmetic operator and comparison are template
// parameters and a constant right operand is held inline, so `MOD(i, 3) = 0` or `s + i * 7`
// costs a handful of direct operations instead of a virtual call and a switch per level. The
// compiler picks these whenever both operands are statically PLS_INTEGER.
#pragma once

#include "runtime/nodes.h"

namespace ruvo::engine {

// One PLS_INTEGER operation; ORA-01426 on overflow as Oracle raises it.
template <ArithOp OP> inline void intOp(int32_t x, int32_t y, int32_t& out) {
    if constexpr (OP == ArithOp::Add) {
        if (__builtin_add_overflow(x, y, &out)) throw oraError(1426);
    } else if constexpr (OP == ArithOp::Sub) {
        if (__builtin_sub_overflow(x, y, &out)) throw oraError(1426);
    } else if constexpr (OP == ArithOp::Mul) {
        if (__builtin_mul_overflow(x, y, &out)) throw oraError(1426);
    } else {
        static_assert(OP == ArithOp::Mod);
        out = y == 0 ? x : (y == -1 ? 0 : x % y);
    }
}

// The local PLS_INTEGER variable of the current frame.
struct LocalIntExpr : VarExpr {
    bool evalInt(Frame& f, int32_t& out) const override {
        const Value& v = f.slots[slot];
        if (v.kind() == VKind::Int) {
            out = v.asInt();
            return true;
        }
        if (v.isNull()) return false;
        out = intOf(v);
        return true;
    }
};

template <ArithOp OP> struct IntOpExpr : XExpr {
    XExprPtr a, b;
    bool evalInt(Frame& f, int32_t& out) const override {
        int32_t x, y;
        if (!a->evalInt(f, x) || !b->evalInt(f, y)) return false;
        intOp<OP>(x, y, out);
        return true;
    }
    Value eval(Frame& f) const override {
        int32_t r;
        return evalInt(f, r) ? Value::ofInt(r) : Value();
    }
};

template <ArithOp OP> struct IntOpConstExpr : XExpr {
    XExprPtr a;
    int32_t k = 0;
    bool evalInt(Frame& f, int32_t& out) const override {
        int32_t x;
        if (!a->evalInt(f, x)) return false;
        intOp<OP>(x, k, out);
        return true;
    }
    Value eval(Frame& f) const override {
        int32_t r;
        return evalInt(f, r) ? Value::ofInt(r) : Value();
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

template <CmpOp OP> struct IntCmpExpr : XExpr {
    XExprPtr a, b;
    int evalCond(Frame& f) const override {
        int32_t x, y;
        if (!a->evalInt(f, x) || !b->evalInt(f, y)) return -1;
        return intCmp<OP>(x, y);
    }
    Value eval(Frame& f) const override {
        int c = evalCond(f);
        return c < 0 ? Value() : Value::ofBool(c == 1);
    }
};

template <CmpOp OP> struct IntCmpConstExpr : XExpr {
    XExprPtr a;
    int32_t k = 0;
    int evalCond(Frame& f) const override {
        int32_t x;
        if (!a->evalInt(f, x)) return -1;
        return intCmp<OP>(x, k);
    }
    Value eval(Frame& f) const override {
        int c = evalCond(f);
        return c < 0 ? Value() : Value::ofBool(c == 1);
    }
};

// Factories: choose the specialisation for a runtime operator.
XExprPtr makeIntArith(ArithOp op, XExprPtr a, XExprPtr b);
XExprPtr makeIntCompare(CmpOp op, XExprPtr a, XExprPtr b);

}  // namespace ruvo::engine
