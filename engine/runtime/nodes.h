// Node types of the executable tree (see program.h for the model). The compiler builds them;
// interpreter.cpp holds the bodies that are more than a line or two.
#pragma once

#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/program.h"
#include "runtime/session_state.h"

#include <functional>

namespace ruvo::engine {

// ----------------------------------------------------------------------------------------------
// Leaves

// A value read as PLS_INTEGER: false for NULL; anything but an integer goes through intOf.
inline bool readInt(const Value& v, int32_t& out) {
    if (v.kind() == VKind::Int) [[likely]] {
        out = v.asInt();
        return true;
    }
    if (v.isNull()) return false;
    out = intOf(v);
    return true;
}

struct ConstExpr : XExpr {
    Value v;
    Value eval(Frame&) const override { return v; }
    bool evalInt(Frame&, int32_t& out) const override {
        if (v.isNull()) return false;
        out = v.kind() == VKind::Int ? v.asInt() : intOf(v);
        return true;
    }
    const Value& evalRef(Frame&, Value&) const override { return v; }
};

// A variable of the current frame (hops 0) or of an enclosing routine's frame.
struct VarExpr : XExpr {
    int hops = 0, slot = 0;
    Value& at(Frame& f) const { return (hops == 0 ? f.slots : f.atLevel(hops)->slots)[slot]; }
    Value eval(Frame& f) const override { return at(f); }
    bool evalInt(Frame& f, int32_t& out) const override { return readInt(at(f), out); }
    const Value& evalRef(Frame& f, Value&) const override { return at(f); }
    Value* locate(Frame& f, bool) const override { return &at(f); }
    bool assignable() const override { return true; }
};

// A package variable reached from outside the package.
struct PackageVarExpr : XExpr {
    const PackageCode* pkg = nullptr;
    int slot = 0;
    Value& at(Frame& f) const;
    Value eval(Frame& f) const override { return at(f); }
    const Value& evalRef(Frame& f, Value&) const override { return at(f); }
    Value* locate(Frame& f, bool) const override { return &at(f); }
    bool assignable() const override { return true; }
};

struct BindExpr : XExpr {
    int index = 0;
    Value eval(Frame& f) const override { return (*f.session->binds)[size_t(index)].value; }
    Value* locate(Frame& f, bool) const override {
        return &(*f.session->binds)[size_t(index)].value;
    }
    bool assignable() const override { return true; }
};

// record.field
struct FieldExpr : XExpr {
    XExprPtr base;
    int index = 0;
    Value eval(Frame& f) const override;
    const Value& evalRef(Frame& f, Value& tmp) const override;
    Value* locate(Frame& f, bool forWrite) const override;
    bool assignable() const override { return base->assignable(); }
};

// collection(key)
struct ElementExpr : XExpr {
    XExprPtr base, key;
    CollKey keyOf(Frame& f, const Collection& c) const;
    Value eval(Frame& f) const override;
    bool evalInt(Frame& f, int32_t& out) const override;
    const Value& evalRef(Frame& f, Value& tmp) const override;
    Value* locate(Frame& f, bool forWrite) const override;
    void store(Frame& f, Value v) const override;
    bool assignable() const override { return base->assignable(); }
};

enum class CollMethod { Count, First, Last, Next, Prior, Exists, Limit };

struct CollMethodExpr : XExpr {
    XExprPtr base;
    CollMethod method = CollMethod::Count;
    XExprPtr arg;
    Value eval(Frame& f) const override;
    bool evalInt(Frame& f, int32_t& out) const override;
};

// ----------------------------------------------------------------------------------------------
// Operators

enum class ArithOp { Add, Sub, Mul, Div, Mod, Rem, Pow };

// Both operands PLS_INTEGER: native int arithmetic, ORA-01426 on overflow.
struct IntArithExpr : XExpr {
    ArithOp op = ArithOp::Add;
    bool wraps = false;  // SIMPLE_INTEGER operands: two's complement wrap instead of ORA-01426
    XExprPtr a, b;
    bool evalInt(Frame& f, int32_t& out) const override;
    Value eval(Frame& f) const override {
        int32_t r;
        return evalInt(f, r) ? Value::ofInt(r) : Value();
    }
};

// Any other arithmetic: NUMBER, DATE +/- days, text converted to NUMBER.
struct ArithExpr : XExpr {
    ArithOp op = ArithOp::Add;
    XExprPtr a, b;
    Value eval(Frame& f) const override;
};

struct NegExpr : XExpr {
    XExprPtr a;
    Value eval(Frame& f) const override;
};

struct ConcatExpr : XExpr {
    XExprPtr a, b;
    Value eval(Frame& f) const override;
};

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

struct CompareExpr : XExpr {
    CmpOp op = CmpOp::Eq;
    XExprPtr a, b;
    bool intOperands = false;  // both PLS_INTEGER: compare natively
    bool padded = false;       // both CHAR or literals
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

// Conditions on nested tables as multisets: IS EMPTY, MEMBER OF, SUBMULTISET OF, = and <>.
enum class MultisetOp { IsEmpty, Member, Included, Equal };

struct MultisetExpr : XExpr {
    MultisetOp op = MultisetOp::Equal;
    bool negated = false;
    XExprPtr a, b;  // b is the collection of MEMBER; unset for IS EMPTY
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

struct LogicExpr : XExpr {
    bool isAnd = true;
    XExprPtr a, b;
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

struct NotExpr : XExpr {
    XExprPtr a;
    int evalCond(Frame& f) const override {
        int c = a->evalCond(f);
        return c < 0 ? -1 : 1 - c;
    }
    Value eval(Frame& f) const override;
};

struct IsNullExpr : XExpr {
    XExprPtr a;
    bool negated = false;
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override { return Value::ofBool(evalCond(f) == 1); }
};

struct LikeExpr : XExpr {
    XExprPtr a, pattern, escape;
    bool negated = false;
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

struct BetweenExpr : XExpr {
    XExprPtr a, lo, hi;
    bool negated = false;
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

struct InExpr : XExpr {
    XExprPtr a;
    std::vector<XExprPtr> list;
    bool negated = false;
    int evalCond(Frame& f) const override;
    Value eval(Frame& f) const override;
};

struct CaseExpr : XExpr {
    XExprPtr selector;  // null: searched
    std::vector<std::pair<XExprPtr, XExprPtr>> whens;
    XExprPtr elseResult;  // null: NULL
    Value eval(Frame& f) const override;
};

// ----------------------------------------------------------------------------------------------
// Calls

// Built-in function: arguments evaluated (NULL handling is the function's business).
using BuiltinFn = Value (*)(Frame& f, const Value* args, int n);

struct BuiltinExpr : XExpr {
    BuiltinFn fn = nullptr;
    std::vector<XExprPtr> args;
    Value eval(Frame& f) const override;
};

// How an actual argument maps to a formal parameter of a user subprogram.
struct ArgBinding {
    XExprPtr value;         // null: use the parameter's default
    bool copyBack = false;  // OUT / IN OUT: assign the result back to `value`'s storage
    TypePtr targetType;     // type of the actual's storage for the copy-back
};

struct CallSpec {
    const Routine* routine = nullptr;
    RoutinePtr keep;  // keeps the callee alive (stored units)
    int hops = -1;    // static parent: caller frame hops; -1 = none / package
    const PackageCode* package = nullptr;
    std::vector<ArgBinding> args;
    // A member method of a NOT FINAL type: the signature whose override for SELF's actual
    // type (args[0]) runs; empty for every other call.
    std::string dispatchKey;
    // Runs the call; result in `result` for functions. Returns false when it raised (pending).
    bool invoke(Frame& f, Value* result) const;
};

struct CallExpr : XExpr {
    CallSpec call;
    Value eval(Frame& f) const override;
    bool evalInt(Frame& f, int32_t& out) const override;
};

// Collection or record constructor: type(a, b, c).
struct ConstructExpr : XExpr {
    TypePtr made;
    std::vector<XExprPtr> args;
    Value eval(Frame& f) const override;
};

// ----------------------------------------------------------------------------------------------
// Statements

// One statement of a sequence: the frame's line follows it, and a debugger hook that asks for
// the line hears of it before it runs.
[[gnu::always_inline]] inline Ctl runStatement(Frame& f, const XStmt& st) {
    if (st.runsCode) {
        f.line = st.line;
        if (DebugHook* h = f.session->hook.load(std::memory_order_relaxed)) [[unlikely]]
            if (h->wantsLine(st.line)) h->onLine(f);
    }
    return st.exec(f);
}

// The body of a loop or a branch: a lone statement, the common case, runs without the
// sequence's loop around it.
[[gnu::always_inline]] inline Ctl runBody(Frame& f, const XStmtList& body) {
    if (body.stmts.size() == 1 && body.labels.empty()) return runStatement(f, *body.stmts[0]);
    return body.run(f);
}

struct NullStmt : XStmt {
    Ctl exec(Frame&) const override { return Ctl::Normal; }
};

struct AssignStmt : XStmt {
    XExprPtr target, value;
    TypePtr targetType;
    Ctl exec(Frame& f) const override;
};

// s := s || a || b on a local variable: appends in place.
struct AppendStmt : XStmt {
    int slot = 0;
    std::vector<XExprPtr> parts;
    int32_t maxLen = 0;
    Ctl exec(Frame& f) const override;
};

// i := <PLS_INTEGER expression> on an unconstrained local PLS_INTEGER.
struct IntAssignStmt : XStmt {
    int slot = 0;
    XExprPtr value;
    Ctl exec(Frame& f) const override {
        int32_t r;
        if (value->evalInt(f, r)) f.slots[slot].setInt(r);
        else f.slots[slot].reset();
        return Ctl::Normal;
    }
};

struct ExprStmt : XStmt {  // procedure call or built-in procedure
    XExprPtr expr;
    Ctl exec(Frame& f) const override {
        expr->eval(f);
        return Ctl::Normal;
    }
};

struct CallStmt : XStmt {
    CallSpec call;
    Ctl exec(Frame& f) const override { return call.invoke(f, nullptr) ? Ctl::Normal : Ctl::Raise; }
};

struct IfStmt : XStmt {
    std::vector<std::pair<XExprPtr, XStmtList>> branches;
    XStmtList elseBody;
    Ctl exec(Frame& f) const override {
        for (auto& [c, body] : branches)
            if (c->evalCond(f) == 1) return runBody(f, body);
        return runBody(f, elseBody);
    }
};

struct CaseStmt : XStmt {
    XExprPtr selector;
    std::vector<std::pair<XExprPtr, XStmtList>> whens;
    XStmtList elseBody;
    bool hasElse = false;
    Ctl exec(Frame& f) const override;
};

// Loop statements resolve EXIT/CONTINUE aimed at them through the frame's exitLabel.
struct LoopBase : XStmt {
    int labelId = 0;
    XStmtList body;
    // After a body run: true to leave the loop with `out`.
    bool leave(Frame& f, Ctl c, Ctl& out) const {
        if (c == Ctl::Normal) return false;
        if ((c == Ctl::Exit || c == Ctl::Continue) &&
            (f.exitLabel == 0 || f.exitLabel == labelId)) {
            f.exitLabel = 0;
            out = Ctl::Normal;
            return c == Ctl::Exit;
        }
        out = c;
        return true;
    }
};

struct LoopStmt : LoopBase {
    Ctl exec(Frame& f) const override;
};

struct WhileStmt : LoopBase {
    XExprPtr cond;
    Ctl exec(Frame& f) const override;
};

struct ForStmt : LoopBase {
    int slot = 0;
    bool reverse = false;
    XExprPtr lo, hi;
    Ctl exec(Frame& f) const override;
};

struct ExitStmt : XStmt {
    bool isContinue = false;
    int labelId = 0;
    XExprPtr when;
    Ctl exec(Frame& f) const override {
        if (when && when->evalCond(f) != 1) return Ctl::Normal;
        f.exitLabel = labelId;
        return isContinue ? Ctl::Continue : Ctl::Exit;
    }
};

struct ReturnStmt : XStmt {
    XExprPtr value;
    TypePtr resultType;
    Ctl exec(Frame& f) const override;
};

struct RaiseStmt : XStmt {
    const ExceptionDef* user = nullptr;  // user exception
    int code = 0;                        // predefined exception
    Ctl exec(Frame& f) const override;
};

struct ReraiseStmt : XStmt {
    Ctl exec(Frame& f) const override;
};

struct Handler {
    bool others = false;
    std::vector<int> codes;
    std::vector<const ExceptionDef*> users;
    XStmtList body;
    bool matches(const RaisedException& e) const;
};

struct BlockStmt : XStmt {
    XStmtList decls;  // initialisation of the block's variables (errors go to the outer block)
    XStmtList body;
    std::vector<Handler> handlers;
    std::vector<std::unique_ptr<ExceptionDef>> exceptions;  // owned declarations
    std::vector<RoutinePtr> routines;                       // local subprograms
    Ctl exec(Frame& f) const override;
};

// Initialises a declared variable: its default or initial expression, coerced.
struct InitVarStmt : XStmt {
    int slot = 0;
    TypePtr type;
    XExprPtr value;  // null: initial value of the type
    Ctl exec(Frame& f) const override;
};

// Statements evaluated by the engine itself for lack of a SQL layer.
struct SqlStmt : XStmt {
    const ast::SqlStatement* sql = nullptr;
    std::vector<XExprPtr> selectList;  // SELECT exprs FROM dual
    XExprPtr where;                    // its WHERE condition, if any
    std::vector<XExprPtr> into;
    std::vector<TypePtr> intoTypes;
    bool noop = false;  // COMMIT, ROLLBACK, SAVEPOINT, SET TRANSACTION
    Ctl exec(Frame& f) const override;
};

// Cursor attribute of the implicit cursor SQL%...
struct SqlAttrExpr : XExpr {
    std::string attr;
    Value eval(Frame& f) const override;
};

// Runs a built-in procedure.
struct BuiltinProcStmt : XStmt {
    std::function<void(Frame&, std::vector<Value>&)> fn;
    std::vector<XExprPtr> args;
    std::vector<int> outArgs;  // indexes of arguments written back
    Ctl exec(Frame& f) const override;
};

}  // namespace ruvo::engine
