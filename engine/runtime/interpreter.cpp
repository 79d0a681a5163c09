// Bodies of the executable nodes: expression evaluation, statements, blocks with handlers,
// subprogram calls and the exception flow between frames.
#include "runtime/nodes.h"
#include "runtime/object_nodes.h"

#include "values/functions.h"
#include "values/native_stack.h"

#include <algorithm>
#include <optional>

namespace ruvo::engine {

namespace {

constexpr int kMaxCallDepth = 2000;

// A three-valued condition as a BOOLEAN value (NULL for unknown).
Value boolValue(int c) { return c < 0 ? Value() : Value::ofBool(c == 1); }

// Conditions are three-valued: 1 TRUE, 0 FALSE, -1 NULL (which no IF or WHILE takes).
int condOf(const Value& v) {
    if (v.isNull()) return -1;
    if (v.kind() != VKind::Bool) throw valueError();
    return v.asBool() ? 1 : 0;
}

// A NULL index raises VALUE_ERROR; associative arrays say so in their own words (ORA-06502).
CollKey keyFromValue(const Value& k, const Collection& c) {
    if (k.isNull()) {
        if (c.kind() == CollKind::Assoc) throw valueError("NULL index table key value");
        throw valueError();
    }
    if (c.stringKeys()) return CollKey{true, 0, strOf(k)};
    return CollKey{false, intOf(k), {}};
}

// FIRST, LAST, NEXT and PRIOR return the key in the array's own key type.
Value keyToValue(const CollKey& k) {
    return k.isStr ? Value::ofStr(k.s) : Value::ofInt(int32_t(k.i));
}

// Methods other than EXISTS on an atomically NULL collection raise COLLECTION_IS_NULL.
const Collection& liveCollection(const Value& v) {
    if (v.kind() != VKind::Coll || v.coll().atomicNull) throw oraError(6531);
    return v.coll();
}

}  // namespace

// ORA-06512 names a stored unit by owner and name, an anonymous block by line alone.
std::string UnitInfo::backtraceLine(int line) const {
    if (anonymous) return "ORA-06512: at line " + std::to_string(line);
    return "ORA-06512: at \"" + owner + "." + name + "\", line " +
           std::to_string(line - lineOffset);
}

// PLS_INTEGER arithmetic asks for a plain int; NULL comes back as false.
bool XExpr::evalInt(Frame& f, int32_t& out) const {
    Value v = eval(f);
    if (v.isNull()) return false;
    out = intOf(v);
    return true;
}

// Any BOOLEAN expression can serve as a condition.
int XExpr::evalCond(Frame& f) const {
    Value tmp;
    return condOf(evalRef(f, tmp));
}

// The frame's line follows each statement that runs code, so backtraces and the debugger see it.
// A GOTO whose label is in this sequence goes on from the labelled statement.
Ctl XStmtList::run(Frame& f) const {
    for (size_t i = 0; i < stmts.size();) {
        Ctl c = runStatement(f, *stmts[i]);
        if (c == Ctl::Normal) {
            ++i;
            continue;
        }
        if (c != Ctl::Goto) return c;
        auto target = std::find_if(labels.begin(), labels.end(),
                                   [&](const auto& l) { return l.first == f.gotoLabel; });
        if (target == labels.end()) return c;
        i = target->second;
    }
    return Ctl::Normal;
}

// ---------------------------------------------------------------------------------------------
// Session pieces the nodes need

// Frames take their slots from chunks of one stack, so a call allocates nothing in the common
// case; this is the first use and the step to the next chunk (alloc has set the mark).
Value* ValueStack::allocInNewChunk(int n) {
    if (size_t(n) > kChunk) throw oraError(6500);
    if (chunks_.empty()) {
        chunks_.push_back(std::make_unique<Value[]>(kChunk));
    } else {
        ++chunk_;
        if (chunk_ == chunks_.size()) chunks_.push_back(std::make_unique<Value[]>(kChunk));
    }
    used_ = 0;
    current_ = chunks_[chunk_].get();
    Value* p = current_;
    used_ = size_t(n);
    return p;
}

// A frame's slots are freed in stack order when it is left, whichever way; this is the release
// back across chunks.
void ValueStack::releaseChunks(const Mark& mark) {
    while (chunk_ > mark.chunk) {
        for (size_t i = 0; i < used_; ++i) current_[i].reset();
        --chunk_;
        current_ = chunks_[chunk_].get();
        used_ = kChunk;
    }
    for (size_t i = mark.used; i < used_; ++i) current_[i].reset();
    used_ = mark.used;
}

// An ORA- error raised in C++ becomes the pending PL/SQL exception of frame f.
void SessionState::capture(const OraError& e, Frame& f) {
    pending = RaisedException::fromError(e);
    locate(f);
    fireException(f);
}

Ctl SessionState::runBody(Frame& f, const XStmt& body) {
    Ctl c;
    try {
        if (DebugHook* h = hook.load(std::memory_order_relaxed)) h->onCall(f);
        c = body.exec(f);
    } catch (const OraError& e) {
        capture(e, f);
        c = Ctl::Raise;
    } catch (const PendingRaise&) {
        c = Ctl::Raise;
    }
    if (DebugHook* h = hook.load(std::memory_order_relaxed)) h->onReturn(f);
    return c;
}

namespace {

// A definer's-rights stored unit runs with its owner's rights and schema.
void actAsDefiner(std::optional<ActingAs>& scope, SessionState& s, const UnitInfo& u) {
    if (!u.anonymous && !u.invokerRights && u.owner != "SYS" && u.owner != s.currentUser)
        scope.emplace(s, u.owner);
}

}  // namespace

// A package is instantiated once per session, on first use, running its initialiser; a failed
// initialiser leaves it uninstantiated (ORA-04063 for a body with errors).
Frame* SessionState::packageFrame(Frame& caller, const PackageCode& code) {
    if (size_t(code.id) >= packages.size()) packages.resize(size_t(code.id) + 1);
    auto& inst = packages[size_t(code.id)];
    if (inst && inst->initialised) return &inst->frame;
    if (!code.brokenBody.empty())
        throw OraError(4063, std::string(code.bodyUnit && code.bodyUnit->type == UnitType::TypeBody
                                             ? "type body \""
                                             : "package body \"") +
                                 code.brokenBody +
                                 "\" has errors\nORA-06508: " + std::string(oraMessageText(6508)) +
                                 ": \"" + code.brokenBody + "\"");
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

// A package variable lives in the package's instance frame.
Value& PackageVarExpr::at(Frame& f) const {
    Frame* pf = f.session->packageFrame(f, *pkg);
    if (!pf) throw PendingRaise{};
    return pf->slots[slot];
}

// ---------------------------------------------------------------------------------------------
// Records and collections

// Reading a field copies it out of the record.
Value FieldExpr::eval(Frame& f) const {
    Value tmp;
    return evalRef(f, tmp);
}

// A field of an atomically NULL object raises ACCESS_INTO_NULL (ORA-06530).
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

// Writing a field writes into the record in place (a shared record is copied first).
Value* FieldExpr::locate(Frame& f, bool forWrite) const {
    Value* b = base->locate(f, forWrite);
    if (!b) return nullptr;
    if (b->kind() != VKind::Rec) throw oraError(6530);
    Record& r = b->mutableRec();
    if (r.atomicNull) throw oraError(6530);
    return &r.fields[size_t(index)];
}

// Integer-keyed collections take the index as PLS_INTEGER; string keys convert to VARCHAR2.
CollKey ElementExpr::keyOf(Frame& f, const Collection& c) const {
    if (!c.stringKeys()) {
        int32_t i;
        if (!key->evalInt(f, i)) keyFromValue(Value(), c);
        return CollKey{false, i, {}};
    }
    Value tmp;
    return keyFromValue(key->evalRef(f, tmp), c);
}

// Reading an element copies it out of the collection.
Value ElementExpr::eval(Frame& f) const {
    Value tmp;
    return evalRef(f, tmp);
}

// Elements of PLS_INTEGER collections are read without boxing.
bool ElementExpr::evalInt(Frame& f, int32_t& out) const {
    Value t1;
    const Value& b = base->evalRef(f, t1);
    const Collection& c = liveCollection(b);
    return c.getInt(keyOf(f, c), out);
}

// A missing element raises as Oracle does (NO_DATA_FOUND, SUBSCRIPT_BEYOND_COUNT …).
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
// Assigning an element of an atomically NULL collection raises COLLECTION_IS_NULL.
Collection& writableCollection(Value* b) {
    if (!b) throw valueError();
    if (b->kind() != VKind::Coll || b->coll().atomicNull) throw oraError(6531);
    return b->mutableColl();
}
}  // namespace

// a(i).f := x updates the element in place.
Value* ElementExpr::locate(Frame& f, bool forWrite) const {
    Collection& c = writableCollection(base->locate(f, forWrite));
    Value* v = c.slot(keyOf(f, c), forWrite);
    if (!v) throw valueError();  // scalar elements are stored through store()
    return v;
}

// a(i) := x creates the element in an associative array, else needs it to exist.
void ElementExpr::store(Frame& f, Value v) const {
    Collection& c = writableCollection(base->locate(f, true));
    c.set(keyOf(f, c), std::move(v));
}

// EXISTS is FALSE rather than an error for a NULL collection or index; COUNT, FIRST, LAST,
// LIMIT, NEXT and PRIOR follow Oracle's rules per collection kind.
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
    case CollMethod::First: {
        auto k = c.first();
        return k ? keyToValue(*k) : Value();
    }
    case CollMethod::Last: {
        auto k = c.last();
        return k ? keyToValue(*k) : Value();
    }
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

// COUNT in a PLS_INTEGER context (FOR i IN 1 .. a.COUNT) needs no Value.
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

// PLS_INTEGER arithmetic overflows with ORA-01426; SIMPLE_INTEGER wraps instead.
bool IntArithExpr::evalInt(Frame& f, int32_t& out) const {
    int32_t x, y;
    if (!a->evalInt(f, x) || !b->evalInt(f, y)) return false;
    if (wraps) {
        int64_t r = op == ArithOp::Add   ? int64_t(x) + y
                    : op == ArithOp::Sub ? int64_t(x) - y
                                         : int64_t(x) * y;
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

// NUMBER and DATE arithmetic: date ± days, date − date in days; NULL in, NULL out.
Value ArithExpr::eval(Frame& f) const {
    Value t1, t2;
    const Value& x = a->evalRef(f, t1);
    if (x.isNull()) return Value();
    const Value& y = b->evalRef(f, t2);
    if (y.isNull()) return Value();
    if (x.kind() == VKind::Date || y.kind() == VKind::Date) {
        if (op == ArithOp::Add) {
            if (x.kind() == VKind::Date && y.kind() != VKind::Date)
                return Value::ofDate(x.asDate() + numOf(y));
            if (y.kind() == VKind::Date && x.kind() != VKind::Date)
                return Value::ofDate(y.asDate() + numOf(x));
        } else if (op == ArithOp::Sub && x.kind() == VKind::Date) {
            if (y.kind() == VKind::Date) return Value::ofNum(x.asDate() - y.asDate());
            return Value::ofDate(x.asDate() - numOf(y));
        }
        throw valueError();
    }
    if (x.kind() == VKind::Int && y.kind() == VKind::Int && op != ArithOp::Div &&
        op != ArithOp::Pow && op != ArithOp::Rem) {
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

// Unary minus; -(-2147483648) no longer fits PLS_INTEGER and becomes a NUMBER.
Value NegExpr::eval(Frame& f) const {
    Value v = a->eval(f);
    if (v.isNull()) return v;
    if (v.kind() == VKind::Int) {
        if (v.asInt() == INT32_MIN) return Value::ofNum(-Number(v.asInt()));
        return Value::ofInt(-v.asInt());
    }
    return Value::ofNum(-numOf(v));
}

// || treats NULL as the empty string, unlike every other operator.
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
// The comparison operators over a three-way comparison result.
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

// A comparison with NULL is NULL; CHAR operands compare blank-padded.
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

// Conditions used as values are BOOLEAN values.
Value CompareExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

// Multiset conditions over nested tables in three-valued logic; NOT keeps NULL NULL.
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
        else
            c = op == MultisetOp::Equal ? multisetEqual(x.coll(), y.coll())
                                        : multisetIncluded(x.coll(), y.coll());
    }
    return c < 0 || !negated ? c : 1 - c;
}

// Conditions used as values are BOOLEAN values.
Value MultisetExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

// AND and OR short-circuit and follow three-valued logic (FALSE AND NULL is FALSE).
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

// Conditions used as values are BOOLEAN values.
Value LogicExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }
// NOT NULL is NULL: the condition negates only known values.
Value NotExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

// IS NULL is never NULL; an atomically NULL object or collection IS NULL.
int IsNullExpr::evalCond(Frame& f) const {
    Value tmp;
    const Value& v = a->evalRef(f, tmp);
    bool isNull = v.isNull() || (v.kind() == VKind::Coll && v.coll().atomicNull) ||
                  (v.kind() == VKind::Rec && v.rec().atomicNull);
    return isNull != negated;
}

// LIKE with % and _ and an optional escape character; any NULL operand makes it NULL.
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

// Conditions used as values are BOOLEAN values.
Value LikeExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

// x BETWEEN a AND b is x >= a AND x <= b, with that expression's NULL rules.
int BetweenExpr::evalCond(Frame& f) const {
    Value v = a->eval(f), l = lo->eval(f), h = hi->eval(f);
    int c1 = (v.isNull() || l.isNull()) ? -1 : compareValues(v, l) >= 0;
    int c2 = (v.isNull() || h.isNull()) ? -1 : compareValues(v, h) <= 0;
    int r = (c1 == 0 || c2 == 0) ? 0 : (c1 == 1 && c2 == 1) ? 1 : -1;
    return (r < 0 || !negated) ? r : 1 - r;
}

// Conditions used as values are BOOLEAN values.
Value BetweenExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

// x IN (list) is an OR of equalities: NULL when no element matches and one was NULL.
int InExpr::evalCond(Frame& f) const {
    Value v = a->eval(f);
    int r = 0;
    if (v.isNull()) r = -1;
    else {
        for (auto& e : list) {
            Value w = e->eval(f);
            if (w.isNull()) {
                r = -1;
                continue;
            }
            if (compareValues(v, w) == 0) {
                r = 1;
                break;
            }
        }
    }
    return (r < 0 || !negated) ? r : 1 - r;
}

// Conditions used as values are BOOLEAN values.
Value InExpr::eval(Frame& f) const { return boolValue(evalCond(f)); }

// A CASE expression without a matching WHEN and without ELSE is NULL.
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

// STANDARD's functions get their evaluated arguments in one array; a lone argument that lives
// in a variable is passed where it lives (LENGTH(s) copies no text).
Value BuiltinExpr::eval(Frame& f) const {
    if (args.size() == 1) {
        Value tmp;
        const Value& v = args[0]->evalRef(f, tmp);
        return fn(f, &v, 1);
    }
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

namespace {

// Frames take their slots off the session's stack and give them back however they are left.
struct SlotScope {
    ValueStack& stack;
    ValueStack::Mark mark{};
    ~SlotScope() { stack.release(mark); }
};

// An unconstrained, nullable PLS_INTEGER takes any value as intOf converts it: no conversion
// call, no boxing on the way.
bool plainInt(const TypeInfo& t) { return t.kind == TKind::Int && !t.hasRange && !t.notNull; }

// Runs a routine in a new frame over slots whose parameters are already set: the depth limit
// (ORA-06500), definer's rights, the debugger's call and return events. A function's result is
// moved to `result` on a normal return.
Ctl runRoutine(Frame& caller, const Routine& r, Frame* staticParent, Value* slots, Value* result) {
    SessionState& s = *caller.session;
    if (!r.body && !r.native) [[unlikely]] {
        // Declared in a package specification but not defined (no body, or it failed).
        const UnitInfo& u = *r.unit;
        s.capture(OraError(6508, std::string(oraMessageText(6508)) + ": \"" + u.owner + "." +
                                     u.name + "\""),
                  caller);
        return Ctl::Raise;
    }
    // The depth limit, or the thread's stack where a call level takes more of it than usual
    // (sanitizer builds, calls through SQL).
    if (s.depth >= kMaxCallDepth || nativeStackLow()) [[unlikely]] {
        s.capture(oraError(6500), caller);
        return Ctl::Raise;
    }
    Frame fr;
    fr.session = &s;
    fr.routine = &r;
    fr.up = staticParent;
    fr.caller = &caller;
    fr.line = r.line;
    fr.slots = slots;
    // Restores the session's top frame whichever way the frame is left: a debugger hook may
    // throw (abort) from any event, even while an exception is being captured.
    ++s.depth;
    struct TopScope {
        SessionState& s;
        Frame* savedTop;
        ~TopScope() {
            s.top = savedTop;
            --s.depth;
        }
    } scope{s, s.top};
    s.top = &fr;
    std::optional<ActingAs> definer;
    if (!r.native) actAsDefiner(definer, s, *r.unit);
    DebugHook* h = s.hook.load(std::memory_order_relaxed);
    Ctl c;
    try {
        if (h) [[unlikely]]
            h->onCall(fr);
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
    if ((h = s.hook.load(std::memory_order_relaxed))) [[unlikely]]
        h->onReturn(fr);
    if (c == Ctl::Raise) {
        s.locate(caller);
        return c;
    }
    if (r.isFunction && result) *result = std::move(fr.result);
    return Ctl::Normal;
}

}  // namespace

// A call with its arguments in an array (moved into the parameters; OUT parameters and the
// function result come back into it on a normal return).
Ctl callRoutine(Frame& caller, const Routine& r, Frame* staticParent, Value* args, int nargs) {
    SlotScope slots{caller.session->stack};
    Value* fs = caller.session->stack.alloc(r.nslots, slots.mark);
    for (int i = 0; i < nargs; ++i) fs[r.params[size_t(i)].slot] = std::move(args[i]);
    Ctl c = runRoutine(caller, r, staticParent, fs, r.isFunction ? &args[nargs] : nullptr);
    if (c == Ctl::Raise) return c;
    for (int i = 0; i < nargs; ++i)
        if (r.params[size_t(i)].mode != ast::ParamMode::In)
            args[i] = std::move(fs[r.params[size_t(i)].slot]);
    return c;
}

// The callee's slots are taken first and the arguments evaluated straight into its parameters,
// converted to their types; OUT parameters start at their type's initial value; copy-back
// happens after a normal return. Argument evaluation may call deeper: those frames come and go
// above these slots.
bool CallSpec::invoke(Frame& f, Value* result) const {
    const Routine& r = dispatchKey.empty() ? *routine : dispatchedMethod(f, *this);
    SlotScope scope{f.session->stack};
    Value* slots = f.session->stack.alloc(r.nslots, scope.mark);
    const size_t n = r.params.size();
    for (size_t i = 0; i < n; ++i) {
        const ArgBinding& a = args[i];
        const ParamInfo& p = r.params[i];
        Value& slot = slots[p.slot];
        if (!a.value) {
            slot = p.defaultValue ? p.defaultValue->eval(f) : Value();
            if (p.mode != ast::ParamMode::Out) slot = coerce(std::move(slot), *p.type);
        } else if (p.mode == ast::ParamMode::Out) {
            slot = initialValue(p.type);
        } else if (plainInt(*p.type)) {
            int32_t v;
            if (a.value->evalInt(f, v)) slot.setInt(v);
            else slot.reset();
        } else {
            slot = coerce(a.value->eval(f), *p.type);
        }
    }
    Frame* parent = nullptr;
    if (const PackageCode* pkg = dispatchKey.empty() ? package : r.package) {
        parent = f.session->packageFrame(f, *pkg);
        if (!parent) return false;
    } else if (hops >= 0) {
        parent = f.atLevel(hops);
    }
    if (runRoutine(f, r, parent, slots, result) == Ctl::Raise) return false;
    for (size_t i = 0; i < n; ++i) {
        const ArgBinding& a = args[i];
        if (!a.copyBack) continue;
        Value& v = slots[r.params[i].slot];
        a.value->store(f, a.targetType ? coerce(std::move(v), *a.targetType) : std::move(v));
    }
    return true;
}
// An exception in the called function propagates through the expression.
Value CallExpr::eval(Frame& f) const {
    Value r;
    if (!call.invoke(f, &r)) throw PendingRaise{};
    return r;
}

// A PLS_INTEGER function in PLS_INTEGER arithmetic or assignment.
bool CallExpr::evalInt(Frame& f, int32_t& out) const {
    Value r;
    if (!call.invoke(f, &r)) throw PendingRaise{};
    return readInt(r, out);
}

// A constructor converts each argument to its field or element type.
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

// The value is converted to the target's type (constraints checked) before it is stored.
Ctl AssignStmt::exec(Frame& f) const {
    if (plainInt(*targetType)) {
        int32_t v;
        target->store(f, value->evalInt(f, v) ? Value::ofInt(v) : Value());
    } else {
        target->store(f, coerce(value->eval(f), *targetType));
    }
    return Ctl::Normal;
}

// s := s || …: appends in place; on overflow (ORA-06502) the variable keeps its old value.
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

// A CASE statement with no matching WHEN and no ELSE raises CASE_NOT_FOUND (ORA-06592).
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

// LOOP runs until EXIT, RETURN or an exception.
Ctl LoopStmt::exec(Frame& f) const {
    Ctl out;
    while (true)
        if (leave(f, runBody(f, body), out)) return out;
}

// WHILE stops when the condition is FALSE or NULL.
Ctl WhileStmt::exec(Frame& f) const {
    Ctl out;
    while (cond->evalCond(f) == 1)
        if (leave(f, runBody(f, body), out)) return out;
    return Ctl::Normal;
}

// The bounds are evaluated once; a NULL bound raises VALUE_ERROR; the index is read-only.
Ctl ForStmt::exec(Frame& f) const {
    int32_t l, h;
    if (!lo->evalInt(f, l) || !hi->evalInt(f, h)) throw valueError();
    Ctl out;
    Value& v = f.slots[slot];
    if (!reverse) {
        for (int64_t i = l; i <= h; ++i) {
            v.setInt(int32_t(i));
            if (leave(f, runBody(f, body), out)) return out;
        }
    } else {
        for (int64_t i = h; i >= l; --i) {
            v.setInt(int32_t(i));
            if (leave(f, runBody(f, body), out)) return out;
        }
    }
    return Ctl::Normal;
}

// The function result is converted to the declared return type.
Ctl ReturnStmt::exec(Frame& f) const {
    if (!value) return Ctl::Return;
    if (plainInt(*resultType)) {
        int32_t v;
        if (value->evalInt(f, v)) f.result.setInt(v);
        else f.result.reset();
    } else {
        f.result = coerce(value->eval(f), *resultType);
    }
    return Ctl::Return;
}

// RAISE of a user or predefined exception starts its propagation here.
Ctl RaiseStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    if (user) s.pending = RaisedException::fromUser(*user);
    else s.pending = RaisedException::fromError(oraError(code));
    s.locate(f);
    s.fireException(f);
    return Ctl::Raise;
}

// A bare RAISE re-raises the exception being handled, with a fresh backtrace.
Ctl ReraiseStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    s.pending = s.handling.back();
    s.pending.backtrace.clear();
    s.locate(f);
    s.fireException(f);
    return Ctl::Raise;
}

// WHEN OTHERS catches all; named handlers match by ORA- code or by user exception identity.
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

// Exceptions in the declarations propagate out of the block; those in the body go to its
// handlers, and the handled one stays visible to a bare RAISE until the handler ends.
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
        if (DebugHook* hk = s.hook.load(std::memory_order_relaxed))
            hk->onHandler(f, s.handling.back());
        struct Pop {
            SessionState& s;
            ~Pop() { s.handling.pop_back(); }
        } pop{s};
        return h.body.run(f);
    }
    return Ctl::Raise;
}

// Variables start at their default or at NULL (empty for associative arrays).
Ctl InitVarStmt::exec(Frame& f) const {
    if (value) f.slots[slot] = coerce(value->eval(f), *type);
    else f.slots[slot] = initialValue(type);
    return Ctl::Normal;
}

// A FROM-dual query run by the engine: no row (WHERE not TRUE) raises NO_DATA_FOUND.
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

// SQL%ISOPEN is always FALSE; the other attributes are NULL before the first SQL statement.
Value SqlAttrExpr::eval(Frame& f) const {
    SessionState& s = *f.session;
    if (attr == "ISOPEN") return Value::ofBool(false);
    if (attr == "ROWCOUNT")
        return s.sqlRowCount < 0 ? Value() : Value::ofNum(Number(int64_t(s.sqlRowCount)));
    if (s.sqlFound < 0) return Value();
    bool found = s.sqlFound == 1;
    return Value::ofBool(attr == "FOUND" ? found : !found);
}

// Built-in procedures write their OUT arguments back after they return.
Ctl BuiltinProcStmt::exec(Frame& f) const {
    std::vector<Value> argv(args.size());
    for (size_t i = 0; i < args.size(); ++i) argv[i] = args[i]->eval(f);
    fn(f, argv);
    for (int i : outArgs) args[size_t(i)]->store(f, std::move(argv[size_t(i)]));
    return Ctl::Normal;
}

}  // namespace ruvo::engine
