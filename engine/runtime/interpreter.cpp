// Bodies of the executable nodes: expression evaluation, statements, blocks with handlers,
// subprogram calls and the exception flow between frames.
#include "runtime/nodes.h"

#include "values/functions.h"
#include "values/native_stack.h"

#include <optional>

namespace ruvo::engine {

namespace {

constexpr int kMaxCallDepth = 2000;

Value boolValue(int c) { return c < 0 ? Value() : Value::ofBool(c == 1); }

int condOf(const Value& v) {
    if (v.isNull()) return -1;
    if (v.kind() != VKind::Bool) throw valueError();
    return v.asBool() ? 1 : 0;
}

CollKey keyFromValue(const Value& k, const Collection& c) {
    if (k.isNull()) {
        if (c.kind() == CollKind::Assoc) throw valueError("NULL index table key value");
        throw valueError();
    }
    if (c.stringKeys()) return CollKey{true, 0, strOf(k)};
    return CollKey{false, intOf(k), {}};
}

Value keyToValue(const CollKey& k) {
    return k.isStr ? Value::ofStr(k.s) : Value::ofInt(int32_t(k.i));
}

const Collection& liveCollection(const Value& v) {
    if (v.kind() != VKind::Coll || v.coll().atomicNull) throw oraError(6531);
    return v.coll();
}

}  // namespace

std::string UnitInfo::backtraceLine(int line) const {
    if (anonymous) return "ORA-06512: at line " + std::to_string(line);
    return "ORA-06512: at \"" + owner + "." + name + "\", line " + std::to_string(line);
}

bool XExpr::evalInt(Frame& f, int32_t& out) const {
    Value v = eval(f);
    if (v.isNull()) return false;
    out = intOf(v);
    return true;
}

int XExpr::evalCond(Frame& f) const {
    Value tmp;
    return condOf(evalRef(f, tmp));
}

Ctl XStmtList::run(Frame& f) const {
    for (auto& st : stmts) {
        if (st->runsCode) {
            f.line = st->line;
            if (DebugHook* h = f.session->hook.load(std::memory_order_relaxed)) h->onLine(f);
        }
        Ctl c = st->exec(f);
        if (c != Ctl::Normal) return c;
    }
    return Ctl::Normal;
}

// ---------------------------------------------------------------------------------------------
// Session pieces the nodes need

Value* ValueStack::alloc(int n, Mark& mark) {
    mark = {chunk_, used_};
    if (chunks_.empty()) chunks_.push_back(std::make_unique<Value[]>(kChunk));
    if (used_ + size_t(n) > kChunk) {
        if (size_t(n) > kChunk) throw oraError(6500);
        ++chunk_;
        used_ = 0;
        if (chunk_ == chunks_.size()) chunks_.push_back(std::make_unique<Value[]>(kChunk));
    }
    Value* p = &chunks_[chunk_][used_];
    used_ += size_t(n);
    return p;
}

void ValueStack::release(const Mark& mark) {
    // Reset the slots handed out since the mark so the next frame starts from NULLs.
    while (chunk_ > mark.chunk) {
        for (size_t i = 0; i < used_; ++i) chunks_[chunk_][i].reset();
        --chunk_;
        used_ = kChunk;
    }
    for (size_t i = mark.used; i < used_; ++i) chunks_[chunk_][i].reset();
    used_ = mark.used;
}

void SessionState::capture(const OraError& e, Frame& f) {
    pending = RaisedException::fromError(e);
    locate(f);
    fireException(f);
}

namespace {

// A definer's-rights stored unit runs with its owner's rights and schema.
void actAsDefiner(std::optional<ActingAs>& scope, SessionState& s, const UnitInfo& u) {
    if (!u.anonymous && !u.invokerRights && u.owner != "SYS" && u.owner != s.currentUser) scope.emplace(s, u.owner);
}

}  // namespace

Frame* SessionState::packageFrame(Frame& caller, const PackageCode& code) {
    if (size_t(code.id) >= packages.size()) packages.resize(size_t(code.id) + 1);
    auto& inst = packages[size_t(code.id)];
    if (inst && inst->initialised) return &inst->frame;
    if (!code.brokenBody.empty())
        throw OraError(4063, "package body \"" + code.brokenBody + "\" has errors\nORA-06508: " +
                                 std::string(oraMessageText(6508)) + ": \"" + code.brokenBody + "\"");
    if (!inst) {
        inst = std::make_unique<PackageInstance>();
        inst->slots = std::make_unique<Value[]>(size_t(std::max(code.instanceRoutine->nslots, 1)));
        inst->frame.session = this;
        inst->frame.routine = code.instanceRoutine.get();
        inst->frame.slots = inst->slots.get();
    }
    inst->initialised = true;
    Frame& fr = inst->frame;
    fr.caller = &caller;
    Frame* saved = top;
    top = &fr;
    Ctl c;
    std::optional<ActingAs> definer;
    actAsDefiner(definer, *this, *code.instanceRoutine->unit);
    try {
        c = code.initialiser ? code.initialiser->exec(fr) : Ctl::Normal;
    } catch (const OraError& e) {
        capture(e, fr);
        c = Ctl::Raise;
    } catch (const PendingRaise&) {
        c = Ctl::Raise;
    }
    top = saved;
    if (c == Ctl::Raise) {
        inst.reset();
        locate(caller);
        return nullptr;
    }
    return &fr;
}

Value& PackageVarExpr::at(Frame& f) const {
    Frame* pf = f.session->packageFrame(f, *pkg);
    if (!pf) throw PendingRaise{};
    return pf->slots[slot];
}

// ---------------------------------------------------------------------------------------------
// Records and collections

Value FieldExpr::eval(Frame& f) const {
    Value tmp;
    return evalRef(f, tmp);
}

const Value& FieldExpr::evalRef(Frame& f, Value& tmp) const {
    Value t2;
    const Value& b = base->evalRef(f, t2);
    if (b.kind() != VKind::Rec || b.rec().atomicNull) throw oraError(6530);
    if (&b == &t2) {
        tmp = b.rec().fields[size_t(index)];
        return tmp;
    }
    return b.rec().fields[size_t(index)];
}

Value* FieldExpr::locate(Frame& f, bool forWrite) const {
    Value* b = base->locate(f, forWrite);
    if (!b) return nullptr;
    if (b->kind() != VKind::Rec) throw oraError(6530);
    Record& r = b->mutableRec();
    if (r.atomicNull) throw oraError(6530);
    return &r.fields[size_t(index)];
}

CollKey ElementExpr::keyOf(Frame& f, const Collection& c) const {
    if (!c.stringKeys()) {
        int32_t i;
        if (!key->evalInt(f, i)) keyFromValue(Value(), c);
        return CollKey{false, i, {}};
    }
    Value tmp;
    return keyFromValue(key->evalRef(f, tmp), c);
}

Value ElementExpr::eval(Frame& f) const {
    Value tmp;
    return evalRef(f, tmp);
}

bool ElementExpr::evalInt(Frame& f, int32_t& out) const {
    Value t1;
    const Value& b = base->evalRef(f, t1);
    const Collection& c = liveCollection(b);
    return c.getInt(keyOf(f, c), out);
}

const Value& ElementExpr::evalRef(Frame& f, Value& tmp) const {
    Value t2;
    const Value& b = base->evalRef(f, t2);
    const Collection& c = liveCollection(b);
    CollKey k = keyOf(f, c);
    if (&b != &t2)
        if (Value* v = const_cast<Collection&>(c).slot(k, false)) return *v;
    tmp = c.get(k);
    return tmp;
}

namespace {
Collection& writableCollection(Value* b) {
    if (!b) throw valueError();
    if (b->kind() != VKind::Coll || b->coll().atomicNull) throw oraError(6531);
    return b->mutableColl();
}
}  // namespace

Value* ElementExpr::locate(Frame& f, bool forWrite) const {
    Collection& c = writableCollection(base->locate(f, forWrite));
    Value* v = c.slot(keyOf(f, c), forWrite);
    if (!v) throw valueError();  // scalar elements are stored through store()
    return v;
}

void ElementExpr::store(Frame& f, Value v) const {
    Collection& c = writableCollection(base->locate(f, true));
    c.set(keyOf(f, c), std::move(v));
}

Value CollMethodExpr::eval(Frame& f) const {
    Value t1;
    const Value& b = base->evalRef(f, t1);
    if (method == CollMethod::Exists) {
        if (b.kind() != VKind::Coll || b.coll().atomicNull) return Value::ofBool(false);
        Value t2;
        const Value& k = arg->evalRef(f, t2);
        if (k.isNull()) return Value::ofBool(false);
        const Collection& c = b.coll();
        if (!c.stringKeys()) {
            Number n = numOf(k);
            auto i = n.toInt64();
            if (!i) return Value::ofBool(false);
            return Value::ofBool(c.exists(CollKey{false, *i, {}}));
        }
        return Value::ofBool(c.exists(keyFromValue(k, c)));
    }
    const Collection& c = liveCollection(b);
    switch (method) {
    case CollMethod::Count: return Value::ofInt(int32_t(c.count()));
    case CollMethod::Limit:
        return c.kind() == CollKind::Varray ? Value::ofInt(int32_t(c.type->limit)) : Value();
    case CollMethod::First: { auto k = c.first(); return k ? keyToValue(*k) : Value(); }
    case CollMethod::Last: { auto k = c.last(); return k ? keyToValue(*k) : Value(); }
    case CollMethod::Next:
    case CollMethod::Prior: {
        Value t2;
        const Value& kv = arg->evalRef(f, t2);
        if (kv.isNull()) return Value();
        CollKey k = keyFromValue(kv, c);
        auto r = method == CollMethod::Next ? c.next(k) : c.prior(k);
        return r ? keyToValue(*r) : Value();
    }
    default: return Value();
    }
}

bool CollMethodExpr::evalInt(Frame& f, int32_t& out) const {
    if (method == CollMethod::Count) {
        Value t1;
        out = int32_t(liveCollection(base->evalRef(f, t1)).count());
        return true;
    }
    Value v = eval(f);
    if (v.isNull()) return false;
    out = intOf(v);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Operators

bool IntArithExpr::evalInt(Frame& f, int32_t& out) const {
    int32_t x, y;
    if (!a->evalInt(f, x) || !b->evalInt(f, y)) return false;
    if (wraps) {
        int64_t r = op == ArithOp::Add ? int64_t(x) + y : op == ArithOp::Sub ? int64_t(x) - y : int64_t(x) * y;
        out = int32_t(uint32_t(uint64_t(r)));
        if (op == ArithOp::Mod) out = y == 0 ? x : (y == -1 ? 0 : x % y);
        return true;
    }
    switch (op) {
    case ArithOp::Add: out = checkedInt(int64_t(x) + y); return true;
    case ArithOp::Sub: out = checkedInt(int64_t(x) - y); return true;
    case ArithOp::Mul: out = checkedInt(int64_t(x) * y); return true;
    case ArithOp::Mod: out = y == 0 ? x : (y == -1 ? 0 : x % y); return true;
    default: break;  // the compiler builds no other operator here
    }
    throw valueError();
}

Value ArithExpr::eval(Frame& f) const {
    Value t1, t2;
    const Value& x = a->evalRef(f, t1);
    if (x.isNull()) return Value();
    const Value& y = b->evalRef(f, t2);
    if (y.isNull()) return Value();
    if (x.kind() == VKind::Date || y.kind() == VKind::Date) {
        if (op == ArithOp::Add) {
            if (x.kind() == VKind::Date && y.kind() != VKind::Date) return Value::ofDate(x.asDate() + numOf(y));
            if (y.kind() == VKind::Date && x.kind() != VKind::Date) return Value::ofDate(y.asDate() + numOf(x));
        } else if (op == ArithOp::Sub && x.kind() == VKind::Date) {
            if (y.kind() == VKind::Date) return Value::ofNum(x.asDate() - y.asDate());
            return Value::ofDate(x.asDate() - numOf(y));
        }
        throw valueError();
    }
    if (x.kind() == VKind::Int && y.kind() == VKind::Int && op != ArithOp::Div && op != ArithOp::Pow &&
        op != ArithOp::Rem) {
        int64_t i = x.asInt(), j = y.asInt(), r = 0;
        switch (op) {
        case ArithOp::Add: r = i + j; break;
        case ArithOp::Sub: r = i - j; break;
        case ArithOp::Mul: r = i * j; break;
        case ArithOp::Mod: r = j == 0 ? i : i % j; break;
        default: break;
        }
        if (r >= INT32_MIN && r <= INT32_MAX) return Value::ofInt(int32_t(r));
        return Value::ofNum(Number(r));
    }
    Number p = numOf(x), q = numOf(y);
    switch (op) {
    case ArithOp::Add: return Value::ofNum(p + q);
    case ArithOp::Sub: return Value::ofNum(p - q);
    case ArithOp::Mul: return Value::ofNum(p * q);
    case ArithOp::Div: return Value::ofNum(p / q);
    case ArithOp::Mod: return Value::ofNum(p.mod(q));
    case ArithOp::Rem: return Value::ofNum(remainder(p, q));
    case ArithOp::Pow: return Value::ofNum(power(p, q));
    }
    return Value();
}

Value NegExpr::eval(Frame& f) const {
    Value v = a->eval(f);
    if (v.isNull()) return v;
    if (v.kind() == VKind::Int) {
        if (v.asInt() == INT32_MIN) return Value::ofNum(-Number(v.asInt()));
        return Value::ofInt(-v.asInt());
    }
    return Value::ofNum(-numOf(v));
}

Value ConcatExpr::eval(Frame& f) const {
    Value x = a->eval(f);
    Value t2;
    const Value& y = b->evalRef(f, t2);
    if (x.kind() == VKind::Str) {
        if (y.kind() == VKind::Str) x.strRef().append(y.asStr());
        else if (!y.isNull()) x.strRef().append(strOf(y));
        return x;
    }
    std::string s = strOf(x);
    if (y.kind() == VKind::Str) s.append(y.asStr());
    else s.append(strOf(y));
    return Value::ofStr(std::move(s));
}

namespace {
int applyCmp(CmpOp op, int c) {
    switch (op) {
    case CmpOp::Eq: return c == 0;
    case CmpOp::Ne: return c != 0;
    case CmpOp::Lt: return c < 0;
    case CmpOp::Le: return c <= 0;
    case CmpOp::Gt: return c > 0;
    case CmpOp::Ge: return c >= 0;
    }
    return 0;
}
}  // namespace

int CompareExpr::evalCond(Frame& f) const {
    if (intOperands) {
        int32_t x, y;
        if (!a->evalInt(f, x) || !b->evalInt(f, y)) return -1;
        return applyCmp(op, (x > y) - (x < y));
    }
    Value t1, t2;
    const Value& x = a->evalRef(f, t1);
    if (x.isNull()) return -1;
    const Value& y = b->evalRef(f, t2);
    if (y.isNull()) return -1;
    return applyCmp(op, compareValues(x, y, padded));
}

Value CompareExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

int MultisetExpr::evalCond(Frame& f) const {
    Value t1, t2;
    const Value& x = a->evalRef(f, t1);
    int c;
    if (op == MultisetOp::Member) {
        const Value& y = b->evalRef(f, t2);
        c = y.isNull() ? -1 : multisetMember(x, y.coll());
    } else if (x.isNull()) {
        c = -1;
    } else if (op == MultisetOp::IsEmpty) {
        c = x.coll().atomicNull ? -1 : x.coll().count() == 0;
    } else {
        const Value& y = b->evalRef(f, t2);
        if (y.isNull()) c = -1;
        else c = op == MultisetOp::Equal ? multisetEqual(x.coll(), y.coll()) : multisetIncluded(x.coll(), y.coll());
    }
    return c < 0 || !negated ? c : 1 - c;
}

Value MultisetExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

int LogicExpr::evalCond(Frame& f) const {
    int x = a->evalCond(f);
    if (isAnd) {
        if (x == 0) return 0;
        int y = b->evalCond(f);
        if (y == 0) return 0;
        return (x == 1 && y == 1) ? 1 : -1;
    }
    if (x == 1) return 1;
    int y = b->evalCond(f);
    if (y == 1) return 1;
    return (x == 0 && y == 0) ? 0 : -1;
}

Value LogicExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }
Value NotExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

int IsNullExpr::evalCond(Frame& f) const {
    Value tmp;
    const Value& v = a->evalRef(f, tmp);
    bool isNull = v.isNull() || (v.kind() == VKind::Coll && v.coll().atomicNull) ||
                  (v.kind() == VKind::Rec && v.rec().atomicNull);
    return isNull != negated;
}

int LikeExpr::evalCond(Frame& f) const {
    Value s = a->eval(f), p = pattern->eval(f);
    if (s.isNull() || p.isNull()) return -1;
    bool r;
    if (escape) {
        Value e = escape->eval(f);
        if (e.isNull()) return -1;
        r = like(strOf(s), strOf(p), strOf(e));
    } else {
        r = like(strOf(s), strOf(p));
    }
    return r != negated;
}

Value LikeExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

int BetweenExpr::evalCond(Frame& f) const {
    Value v = a->eval(f), l = lo->eval(f), h = hi->eval(f);
    int c1 = (v.isNull() || l.isNull()) ? -1 : compareValues(v, l) >= 0;
    int c2 = (v.isNull() || h.isNull()) ? -1 : compareValues(v, h) <= 0;
    int r = (c1 == 0 || c2 == 0) ? 0 : (c1 == 1 && c2 == 1) ? 1 : -1;
    return (r < 0 || !negated) ? r : 1 - r;
}

Value BetweenExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

int InExpr::evalCond(Frame& f) const {
    Value v = a->eval(f);
    int r = 0;
    if (v.isNull()) r = -1;
    else {
        for (auto& e : list) {
            Value w = e->eval(f);
            if (w.isNull()) { r = -1; continue; }
            if (compareValues(v, w) == 0) { r = 1; break; }
        }
    }
    return (r < 0 || !negated) ? r : 1 - r;
}

Value InExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

Value CaseExpr::eval(Frame& f) const {
    if (selector) {
        Value s = selector->eval(f);
        for (auto& [w, r] : whens) {
            Value v = w->eval(f);
            if (!s.isNull() && !v.isNull() && compareValues(s, v) == 0) return r->eval(f);
        }
    } else {
        for (auto& [w, r] : whens)
            if (w->evalCond(f) == 1) return r->eval(f);
    }
    return elseResult ? elseResult->eval(f) : Value();
}

// ---------------------------------------------------------------------------------------------
// Calls

Value BuiltinExpr::eval(Frame& f) const {
    Value argv[6];
    std::vector<Value> many;
    Value* p = argv;
    if (args.size() > 6) {
        many.resize(args.size());
        p = many.data();
    }
    for (size_t i = 0; i < args.size(); ++i) p[i] = args[i]->eval(f);
    return fn(f, p, int(args.size()));
}

Ctl callRoutine(Frame& caller, const Routine& r, Frame* staticParent, Value* args, int nargs) {
    SessionState& s = *caller.session;
    if (!r.body && !r.native) {
        // Declared in a package specification but not defined (no body, or it failed).
        const UnitInfo& u = *r.unit;
        s.capture(OraError(6508, std::string(oraMessageText(6508)) + ": \"" + u.owner + "." + u.name + "\""), caller);
        return Ctl::Raise;
    }
    // The depth limit, or the thread's stack where a call level takes more of it than usual
    // (sanitizer builds, calls through SQL).
    if (s.depth >= kMaxCallDepth || nativeStackLow()) {
        s.capture(oraError(6500), caller);
        return Ctl::Raise;
    }
    Frame fr;
    fr.session = &s;
    fr.routine = &r;
    fr.up = staticParent;
    fr.caller = &caller;
    fr.line = r.line;
    // Restores the session's stack whichever way the frame is left: a debugger hook may throw
    // (abort) from any event, even while an exception is being captured.
    ++s.depth;
    struct FrameScope {
        SessionState& s;
        Frame* savedTop;
        ValueStack::Mark mark;
        ~FrameScope() {
            s.top = savedTop;
            --s.depth;
            s.stack.release(mark);
        }
    } scope{s, s.top, {}};
    fr.slots = s.stack.alloc(r.nslots, scope.mark);
    for (int i = 0; i < nargs; ++i) fr.slots[r.params[size_t(i)].slot] = std::move(args[i]);
    s.top = &fr;
    std::optional<ActingAs> definer;
    if (!r.native) actAsDefiner(definer, s, *r.unit);
    DebugHook* h = s.hook.load(std::memory_order_relaxed);
    Ctl c;
    try {
        if (h) h->onCall(fr);
        if (r.native) {
            r.native(fr, fr.slots, fr.result);
            c = Ctl::Return;
        } else {
            c = r.body->exec(fr);
            if (c == Ctl::Normal && r.isFunction) throw oraError(6503);
        }
    } catch (const OraError& e) {
        s.capture(e, fr);
        c = Ctl::Raise;
    } catch (const PendingRaise&) {
        c = Ctl::Raise;
    }
    if ((h = s.hook.load(std::memory_order_relaxed))) h->onReturn(fr);
    if (c == Ctl::Raise) {
        s.locate(caller);
        return c;
    }
    for (int i = 0; i < nargs; ++i)
        if (r.params[size_t(i)].mode != ast::ParamMode::In) args[i] = std::move(fr.slots[r.params[size_t(i)].slot]);
    if (r.isFunction) args[nargs] = std::move(fr.result);
    return Ctl::Normal;
}

bool CallSpec::invoke(Frame& f, Value* result) const {
    const Routine& r = *routine;
    size_t n = r.params.size();
    Value local[8];
    std::vector<Value> many;
    Value* argv = local;
    if (n + 1 > 8) {
        many.resize(n + 1);
        argv = many.data();
    }
    for (size_t i = 0; i < n; ++i) {
        const ArgBinding& a = args[i];
        const ParamInfo& p = r.params[i];
        if (!a.value) {
            argv[i] = p.defaultValue ? p.defaultValue->eval(f) : Value();
        } else if (p.mode == ast::ParamMode::Out) {
            argv[i] = initialValue(p.type);
        } else {
            argv[i] = a.value->eval(f);
        }
        if (p.mode != ast::ParamMode::Out) argv[i] = coerce(std::move(argv[i]), *p.type);
    }
    Frame* parent = nullptr;
    if (package) {
        parent = f.session->packageFrame(f, *package);
        if (!parent) return false;
    } else if (hops >= 0) {
        parent = f.atLevel(hops);
    }
    if (callRoutine(f, r, parent, argv, int(n)) == Ctl::Raise) return false;
    for (size_t i = 0; i < n; ++i) {
        const ArgBinding& a = args[i];
        if (!a.copyBack) continue;
        a.value->store(f, a.targetType ? coerce(std::move(argv[i]), *a.targetType) : std::move(argv[i]));
    }
    if (result) *result = std::move(argv[n]);
    return true;
}

Value CallExpr::eval(Frame& f) const {
    Value r;
    if (!call.invoke(f, &r)) throw PendingRaise{};
    return r;
}

Value ConstructExpr::eval(Frame& f) const {
    if (made->kind == TKind::Rec) {
        Value v = makeRecord(made);
        Record& r = v.mutableRec();
        for (size_t i = 0; i < args.size() && i < r.fields.size(); ++i)
            r.fields[i] = coerce(args[i]->eval(f), *made->fields[i].type);
        return v;
    }
    Value v = makeEmptyCollection(made);
    Collection& c = v.mutableColl();
    for (auto& a : args) c.append(coerce(a->eval(f), *made->element));
    return v;
}

// ---------------------------------------------------------------------------------------------
// Statements

Ctl AssignStmt::exec(Frame& f) const {
    target->store(f, coerce(value->eval(f), *targetType));
    return Ctl::Normal;
}

Ctl AppendStmt::exec(Frame& f) const {
    Value& dst = f.slots[slot];
    bool wasNull = dst.isNull();
    size_t before = wasNull ? 0 : dst.asStr().size();
    for (auto& p : parts) {
        Value tmp;
        const Value& v = p->evalRef(f, tmp);
        if (v.kind() == VKind::Str) dst.appendStr(v.asStr());
        else if (!v.isNull()) dst.appendStr(strOf(v));
    }
    if (maxLen > 0 && dst.kind() == VKind::Str && int64_t(dst.asStr().size()) > maxLen &&
        textLength(dst.asStr()) > maxLen) {
        // The variable keeps its old value when the assignment fails.
        if (wasNull) dst.reset();
        else dst.strRef().resize(before);
        throw valueError("character string buffer too small");
    }
    return Ctl::Normal;
}

Ctl CaseStmt::exec(Frame& f) const {
    if (selector) {
        Value s = selector->eval(f);
        for (auto& [w, body] : whens) {
            Value v = w->eval(f);
            if (!s.isNull() && !v.isNull() && compareValues(s, v) == 0) return body.run(f);
        }
    } else {
        for (auto& [w, body] : whens)
            if (w->evalCond(f) == 1) return body.run(f);
    }
    if (!hasElse) throw oraError(6592);
    return elseBody.run(f);
}

Ctl LoopStmt::exec(Frame& f) const {
    Ctl out;
    while (true)
        if (leave(f, body.run(f), out)) return out;
}

Ctl WhileStmt::exec(Frame& f) const {
    Ctl out;
    while (cond->evalCond(f) == 1)
        if (leave(f, body.run(f), out)) return out;
    return Ctl::Normal;
}

Ctl ForStmt::exec(Frame& f) const {
    int32_t l, h;
    if (!lo->evalInt(f, l) || !hi->evalInt(f, h)) throw valueError();
    Ctl out;
    Value& v = f.slots[slot];
    if (!reverse) {
        for (int64_t i = l; i <= h; ++i) {
            v.setInt(int32_t(i));
            if (leave(f, body.run(f), out)) return out;
        }
    } else {
        for (int64_t i = h; i >= l; --i) {
            v.setInt(int32_t(i));
            if (leave(f, body.run(f), out)) return out;
        }
    }
    return Ctl::Normal;
}

Ctl ReturnStmt::exec(Frame& f) const {
    if (value) f.result = coerce(value->eval(f), *resultType);
    return Ctl::Return;
}

Ctl RaiseStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    if (user) s.pending = RaisedException::fromUser(*user);
    else s.pending = RaisedException::fromError(oraError(code));
    s.locate(f);
    s.fireException(f);
    return Ctl::Raise;
}

Ctl ReraiseStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    s.pending = s.handling.back();
    s.pending.backtrace.clear();
    s.locate(f);
    s.fireException(f);
    return Ctl::Raise;
}

bool Handler::matches(const RaisedException& e) const {
    if (others) return true;
    if (e.code != 0)
        for (int c : codes)
            if (c == e.code) return true;
    if (e.user)
        for (auto* u : users)
            if (u == e.user) return true;
    return false;
}

Ctl BlockStmt::exec(Frame& f) const {
    Ctl c = decls.run(f);
    if (c != Ctl::Normal) return c;
    if (handlers.empty()) return body.run(f);
    SessionState& s = *f.session;
    try {
        c = body.run(f);
    } catch (const OraError& e) {
        s.capture(e, f);
        c = Ctl::Raise;
    } catch (const PendingRaise&) {
        c = Ctl::Raise;
    }
    if (c != Ctl::Raise) return c;
    for (auto& h : handlers) {
        if (!h.matches(s.pending)) continue;
        s.handling.push_back(std::move(s.pending));
        if (DebugHook* hk = s.hook.load(std::memory_order_relaxed)) hk->onHandler(f, s.handling.back());
        struct Pop {
            SessionState& s;
            ~Pop() { s.handling.pop_back(); }
        } pop{s};
        return h.body.run(f);
    }
    return Ctl::Raise;
}

Ctl InitVarStmt::exec(Frame& f) const {
    if (value) f.slots[slot] = coerce(value->eval(f), *type);
    else f.slots[slot] = initialValue(type);
    return Ctl::Normal;
}

Ctl SqlStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    if (noop) return Ctl::Normal;
    if (selectList.empty()) throw oraError(942);
    if (where && where->evalCond(f) != 1) {
        s.sqlFound = 0;
        s.sqlRowCount = 0;
        throw oraError(1403);
    }
    for (size_t i = 0; i < into.size() && i < selectList.size(); ++i) {
        Value v = selectList[i]->eval(f);
        into[i]->store(f, coerce(std::move(v), *intoTypes[i]));
    }
    s.sqlFound = 1;
    s.sqlRowCount = 1;
    return Ctl::Normal;
}

Value SqlAttrExpr::eval(Frame& f) const {
    SessionState& s = *f.session;
    if (attr == "ISOPEN") return Value::ofBool(false);
    if (attr == "ROWCOUNT") return s.sqlRowCount < 0 ? Value() : Value::ofNum(Number(int64_t(s.sqlRowCount)));
    if (s.sqlFound < 0) return Value();
    bool found = s.sqlFound == 1;
    return Value::ofBool(attr == "FOUND" ? found : !found);
}

Ctl BuiltinProcStmt::exec(Frame& f) const {
    std::vector<Value> argv(args.size());
    for (size_t i = 0; i < args.size(); ++i) argv[i] = args[i]->eval(f);
    fn(f, argv);
    for (int i : outArgs) args[size_t(i)]->store(f, std::move(argv[size_t(i)]));
    return Ctl::Normal;
}

}  // namespace ruvo::engine
