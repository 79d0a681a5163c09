#include "runtime/iteration_nodes.h"

namespace ruvo::engine {

using Kind = ast::IterationControl::Kind;

ForIterationStmt::Next ForIterationStmt::iterate(Frame& f, const IterationControlCode& c,
                                                 Ctl& out) const {
    if (c.whileCondition && c.whileCondition->evalCond(f) != 1) return Next::EndControl;
    if (c.whenCondition && c.whenCondition->evalCond(f) != 1) return Next::Go;
    return leave(f, runBody(f, body), out) ? Next::Leave : Next::Go;
}

// lo .. hi BY step: a NULL bound or a step that is not positive raises VALUE_ERROR. A mutable
// iterand changed by the body is where the next step starts from.
ForIterationStmt::Next ForIterationStmt::stepped(Frame& f, const IterationControlCode& c,
                                                 Ctl& out) const {
    int32_t lo, hi, step = 1;
    if (!c.low->evalInt(f, lo) || !c.high->evalInt(f, hi)) throw valueError();
    if (c.step && (!c.step->evalInt(f, step) || step <= 0)) throw valueError();
    for (int64_t i = c.reverse ? hi : lo; c.reverse ? i >= lo : i <= hi;
         i += c.reverse ? -int64_t(step) : int64_t(step)) {
        f.slots[slot] = coerce(Value::ofInt(int32_t(i)), *type);
        Next n = iterate(f, c, out);
        if (n != Next::Go) return n;
        if (mutableIterand) {
            const Value& now = f.slots[slot];
            if (now.isNull()) return Next::EndControl;
            i = intOf(now);
        }
    }
    return Next::Go;
}

// The collection is read once, at the start of the control; its keys in order (descending
// with REVERSE).
ForIterationStmt::Next ForIterationStmt::collection(Frame& f, const IterationControlCode& c,
                                                    Ctl& out) const {
    Value cv = c.value->eval(f);
    if (cv.kind() != VKind::Coll || cv.coll().atomicNull) throw oraError(6531);
    const Collection& coll = cv.coll();
    for (auto k = c.reverse ? coll.last() : coll.first(); k;
         k = c.reverse ? coll.prior(*k) : coll.next(*k)) {
        Value index = k->isStr ? Value::ofStr(k->s) : Value::ofInt(int32_t(k->i));
        if (c.kind == Kind::ValuesOf) {
            f.slots[slot] = coerce(coll.get(*k), *type);
        } else {
            f.slots[slot] = coerce(std::move(index), *type);
            if (c.kind == Kind::PairsOf) f.slots[valueSlot] = coerce(coll.get(*k), *valueType);
        }
        Next n = iterate(f, c, out);
        if (n != Next::Go) return n;
    }
    return Next::Go;
}

Ctl ForIterationStmt::exec(Frame& f) const {
    Ctl out = Ctl::Normal;
    for (const IterationControlCode& c : controls) {
        Next n = Next::Go;
        switch (c.kind) {
        case Kind::Stepped: n = stepped(f, c, out); break;
        case Kind::Single:
            do {
                f.slots[slot] = coerce(c.value->eval(f), *type);
                n = iterate(f, c, out);
            } while (c.repeat && n == Next::Go);
            break;
        case Kind::ValuesOf:
        case Kind::IndicesOf:
        case Kind::PairsOf: n = collection(f, c, out); break;
        }
        if (n == Next::Leave) return out;
    }
    return Ctl::Normal;
}

}  // namespace ruvo::engine
