// Calls: finding the callable a name stands for, overload resolution by count, names and
// type fit, built-in functions and procedures, constructors, collection elements and methods.
#include "runtime/compiler_internal.h"

#include "runtime/collection.h"

namespace ruvo::engine::compile {

// A call statement names a procedure: a collection method (DELETE, EXTEND, TRIM), a user
// subprogram, or a built-in procedure; a function alone is no statement (PLS-00221).
XStmtPtr Compiler::callStatement(const ast::CallStmt& s) {
    const ast::Expr& c = *s.call;
    const ast::Expr* callee = &c;
    const std::vector<ast::Argument>* args = &noArgs_;
    if (c.kind == ast::ExprKind::Call) {
        callee = c.as<ast::CallExpr>().callee.get();
        args = &c.as<ast::CallExpr>().args;
    }
    if (XExprPtr x = tryMethodCall(c, *callee, *args, false)) {
        auto st = std::make_unique<CallStmt>();
        st->call = std::move(static_cast<CallExpr&>(*x).call);
        return st;
    }
    ast::QualifiedName q;
    if (!qualified(*callee, q))
        fail(c, pls(221, "'" + describe(*callee) + "' is not a procedure or is undefined"));
    // Collection methods used as statements.
    if (q.size() >= 2) {
        const std::string& m = q.back();
        if (m == "DELETE" || m == "EXTEND" || m == "TRIM") {
            ast::QualifiedName baseName(q.begin(), q.end() - 1);
            Found f = lookup(baseName[0]);
            if ((f.sym && f.sym->kind == Symbol::Kind::Var) ||
                (baseName.size() >= 2 && mayNameVariable(baseName)))
                return collectionProc(*callee, m, *args);
        }
    }
    if (auto x = userCall(c, q, *args, false)) {
        auto st = std::make_unique<CallStmt>();
        st->call = std::move(static_cast<CallExpr&>(*x).call);
        return st;
    }
    std::string full = joinName(q);
    if (q.size() == 2 && q[0] == "SYS") full = q[1];
    if (q.size() == 3 && q[0] == "SYS") full = q[1] + "." + q[2];
    if (const BuiltinProcedure* bp = findBuiltinProcedure(full)) {
        int n = int(args->size());
        if (n < bp->minArgs || n > bp->maxArgs) wrongArgs(c, q.back());
        auto x = std::make_unique<BuiltinProcStmt>();
        x->fn = bp->fn;
        x->outArgs = bp->outArgs;
        for (auto& a : *args) {
            XExprPtr e = expr(*a.value);
            if (e->type && e->type->kind == TKind::Bool && full.rfind("DBMS_OUTPUT.", 0) == 0)
                wrongArgs(c, q.back());
            x->args.push_back(std::move(e));
        }
        for (int i : bp->outArgs)
            if (size_t(i) < x->args.size() && !x->args[size_t(i)]->assignable())
                wrongArgs(c, q.back());
        return x;
    }
    if (q.size() == 1 && findBuiltinFunction(q[0]))
        fail(*callee, pls(221, "'" + q[0] + "' is not a procedure or is undefined"));
    unresolvedCallee(*callee, q);
}

// A call statement no name resolved: Oracle's message tells an unknown member of a known
// package (PLS-00302) from a name that is no procedure (PLS-00221) or not declared (PLS-00201).
void Compiler::unresolvedCallee(const ast::Node& at, const ast::QualifiedName& q) {
    if (q.size() >= 2) {
        if (isBuiltinPackage(q[0])) noComponent(at, q, 1);
        Found f = lookup(q[0]);
        CompiledUnitPtr u = f.sym && f.sym->kind == Symbol::Kind::Package
                                ? f.sym->unit
                                : (f.sym ? nullptr : storedUnit(q[0]));
        if (u && u->publicScope) {
            checkValid(at, u);
            noComponent(at, q, 1);
        }
    }
    Found f = lookup(q[0]);
    if (f.sym && q.size() == 1)
        fail(at, pls(221, "'" + q[0] + "' is not a procedure or is undefined"));
    notDeclared(at, joinName(q));
}

// DELETE, EXTEND and TRIM of a collection variable, with the argument counts Oracle takes
// for each kind: no DELETE(i) of a varray, no EXTEND or TRIM of an associative array.
XStmtPtr Compiler::collectionProc(const ast::Expr& callee, const std::string& m,
                                  const std::vector<ast::Argument>& args) {
    XExprPtr base = expr(*callee.as<ast::MemberExpr>().object);
    if (!base->type || base->type->kind != TKind::Coll)
        fail(callee, pls(302, "component '" + m + "' must be declared"));
    auto x = std::make_unique<BuiltinProcStmt>();
    const TypeInfo& ct = *base->type;
    const size_t n = args.size();
    if (m == "DELETE") {
        if (ct.collKind == CollKind::Varray && n != 0) wrongArgs(callee, "DELETE");
        if (n > 2) wrongArgs(callee, "DELETE");
        x->fn = [n](Frame&, std::vector<Value>& a) { collectionDelete(a, n); };
    } else if (m == "EXTEND") {
        if (ct.collKind == CollKind::Assoc)
            fail(callee, pls(306, "wrong number or types of arguments in call to 'EXTEND'"));
        if (n > 2) wrongArgs(callee, "EXTEND");
        x->fn = [n](Frame&, std::vector<Value>& a) { collectionExtend(a, n); };
    } else {
        if (ct.collKind == CollKind::Assoc)
            fail(callee, pls(306, "wrong number or types of arguments in call to 'TRIM'"));
        if (n > 1) wrongArgs(callee, "TRIM");
        x->fn = [n](Frame&, std::vector<Value>& a) { collectionTrim(a, n); };
    }
    x->args.push_back(std::move(base));
    for (auto& a : args) x->args.push_back(expr(*a.value));
    x->outArgs = {0};
    return x;
}

// Subprograms a name can call: local overloads, the unit's own name as qualifier, a stored
// procedure or function (OWNER.NAME too), or a package member; a stored one must be valid.
bool Compiler::findCallable(const ast::Node& at, const ast::QualifiedName& q, Callable& out) {
    if (q.size() == 2 && isOwnName(q[0]) && !lookup(q[0]).sym) {
        Found f = lookup(q[1]);
        if (f.sym && f.sym->kind == Symbol::Kind::Subprograms) {
            out.overloads = f.sym->overloads;
            return true;
        }
    }
    if (q.size() == 1) {
        Found f = lookup(q[0]);
        if (f.sym) {
            if (f.sym->kind != Symbol::Kind::Subprograms) return false;
            out.overloads = f.sym->overloads;
            return true;
        }
        CompiledUnitPtr u = storedUnit(q[0]);
        if (u && u->routine && (u->type == UnitType::Procedure || u->type == UnitType::Function)) {
            checkValid(at, u);
            out.overloads = {u->routine};
            out.external = true;
            out.unit = u;
            return true;
        }
        return false;
    }
    CompiledUnitPtr u;
    size_t member = 1;
    Found f = lookup(q[0]);
    if (f.sym && f.sym->kind == Symbol::Kind::Package) u = f.sym->unit;
    else if (!f.sym) {
        u = storedUnit(q[0]);
        if (!u && q.size() == 3) {
            u = storedUnitOf(q[0], q[1]);
            member = 2;
        } else if (!u && q.size() == 2) {
            // OWNER.PROC
            CompiledUnitPtr sp = storedUnitOf(q[0], q[1]);
            if (sp && sp->routine) {
                checkValid(at, sp);
                out.overloads = {sp->routine};
                out.external = true;
                out.unit = sp;
                return true;
            }
        }
    } else if (f.sym->kind == Symbol::Kind::Subprograms) {
        return false;
    }
    if (!u || !u->publicScope || member + 1 != q.size()) return false;
    checkValid(at, u);
    Symbol* s = u->publicScope->find(q[member]);
    if (!s || s->kind != Symbol::Kind::Subprograms) return false;
    out.overloads = s->overloads;
    out.package = u->package.get();
    out.external = true;
    out.unit = u;
    return true;
}

// Overload resolution: the candidates of the wanted kind that take the arguments by position
// and name, scored by type fit; no candidate is PLS-00306, a tie PLS-00307. Null when q names
// no user subprogram.
XExprPtr Compiler::userCall(const ast::Node& at, const ast::QualifiedName& q,
                            const std::vector<ast::Argument>& args, bool wantFunction) {
    Callable c;
    if (!findCallable(at, q, c)) return nullptr;
    return resolveCall(at, q.back(), c, args, wantFunction, nullptr, true);
}

// The overload of `c` a call takes; `self`, when given, is the object a method is called on and
// binds to the first parameter. Without a match: null, or the error when `required`.
XExprPtr Compiler::resolveCall(const ast::Node& at, const std::string& shown, const Callable& c,
                               const std::vector<ast::Argument>& args, bool wantFunction,
                               XExprPtr self, bool required) {
    noIndexChoices(args, shown);
    std::vector<XExprPtr> actual;
    for (auto& a : args) actual.push_back(expr(*a.value));
    const size_t first = self ? 1 : 0;
    // Overload resolution: by count, named parameters, then best type fit.
    const Routine* best = nullptr;
    RoutinePtr bestPtr;
    int bestScore = -1;
    bool tie = false;
    std::vector<int> bestMap;
    for (auto& r : c.overloads) {
        if (r->isFunction != wantFunction || r->params.size() < first) continue;
        std::vector<int> map(r->params.size(), -1);
        bool ok = true;
        size_t pos = first;
        for (size_t i = 0; i < args.size() && ok; ++i) {
            if (args[i].name.empty()) {
                if (pos >= map.size()) ok = false;
                else map[pos++] = int(i);
            } else {
                size_t j = first;
                while (j < r->params.size() && r->params[j].name != args[i].name) ++j;
                if (j == r->params.size() || map[j] != -1) ok = false;
                else map[j] = int(i);
            }
        }
        int score = 0;
        if (self && ok) {
            score = fitScore(self->type, r->params[0].type);
            ok = score > 0;
        }
        for (size_t j = first; j < map.size() && ok; ++j) {
            if (map[j] < 0) {
                if (!r->params[j].defaultValue) ok = false;
                continue;
            }
            int fs = fitScore(actual[size_t(map[j])]->type, r->params[j].type);
            if (fs == 0) ok = false;
            if (r->params[j].mode != ast::ParamMode::In && !actual[size_t(map[j])]->assignable())
                ok = false;
            score += fs;
        }
        if (!ok) continue;
        if (score > bestScore) {
            best = r.get();
            bestPtr = r;
            bestScore = score;
            tie = false;
            bestMap = map;
        } else if (score == bestScore) {
            tie = true;
        }
    }
    if (!best) {
        if (!required) return nullptr;
        bool anyOther = false;
        for (auto& r : c.overloads) anyOther |= r->isFunction != wantFunction;
        if (anyOther && c.overloads.size() == 1) {
            if (wantFunction)
                fail(at, pls(222, "no function with name '" + shown + "' exists in this scope"));
            fail(at, pls(221, "'" + shown + "' is not a procedure or is undefined"));
        }
        wrongArgs(at, shown);
    }
    if (tie) fail(at, pls(307, "too many declarations of '" + shown + "' match this call"));
    auto x = std::make_unique<CallExpr>();
    x->type = best->returnType;
    x->line = at.line;
    x->column = at.column;
    CallSpec& cs = x->call;
    cs.routine = best;
    if (c.external) cs.keep = bestPtr;
    cs.package = c.package;
    if (!c.package && !c.external) cs.hops = level_ - (best->level - 1);
    for (size_t j = 0; j < bestMap.size(); ++j) {
        ArgBinding b;
        if (j == 0 && self) {
            b.copyBack = best->params[0].mode != ast::ParamMode::In && self->assignable();
            b.targetType = self->type;
            b.value = std::move(self);
        } else if (bestMap[j] >= 0) {
            b.value = std::move(actual[size_t(bestMap[j])]);
            b.copyBack = best->params[j].mode != ast::ParamMode::In;
            b.targetType = b.value->type;
            if (b.copyBack && isConstantArg(args[size_t(bestMap[j])]))
                fail(*args[size_t(bestMap[j])].value,
                     pls(363, "expression '" + describe(*args[size_t(bestMap[j])].value) +
                                  "' cannot be used as an assignment target"));
        }
        cs.args.push_back(std::move(b));
    }
    return x;
}

// An OUT or IN OUT argument must be assignable, not a constant.
bool Compiler::isConstantArg(const ast::Argument& a) { return isConstantTarget(*a.value); }

// name(args) is a call, a collection element, a constructor or a built-in, decided in that order
// by what the name resolves to, as in PL/SQL's name resolution.
XExprPtr Compiler::call(const ast::CallExpr& c) {
    if (c.trimSide != ast::TrimSide::None) {
        const TrimSide side = c.trimSide == ast::TrimSide::Leading    ? TrimSide::Leading
                              : c.trimSide == ast::TrimSide::Trailing ? TrimSide::Trailing
                                                                      : TrimSide::Both;
        return builtinCall(c, trimFromFunction(side), "TRIM");
    }
    if (trigger_)
        if (XExprPtr x = updatingColumn(c)) return x;
    if (XExprPtr x = tryMethodCall(c, *c.callee, c.args, true)) return x;
    ast::QualifiedName q;
    bool named = qualified(*c.callee, q);
    if (named) {
        // Collection methods with arguments: a.NEXT(i), a.PRIOR(i), a.EXISTS(i).
        if (q.size() >= 2 && (q.back() == "NEXT" || q.back() == "PRIOR" || q.back() == "EXISTS")) {
            Found f = lookup(q[0]);
            if (f.sym && f.sym->kind == Symbol::Kind::Var) {
                XExprPtr base = expr(*c.callee->as<ast::MemberExpr>().object);
                if (base->type && base->type->kind == TKind::Coll) {
                    if (c.args.size() != 1) wrongArgs(c, q.back());
                    CollMethod m = q.back() == "NEXT"    ? CollMethod::Next
                                   : q.back() == "PRIOR" ? CollMethod::Prior
                                                         : CollMethod::Exists;
                    TypePtr rt = m == CollMethod::Exists  ? types::boolean()
                                 : base->type->stringKeys ? types::varchar2()
                                                          : types::plsInteger();
                    auto x = node<CollMethodExpr>(c, rt);
                    x->base = std::move(base);
                    x->method = m;
                    x->arg = expr(*c.args[0].value);
                    return x;
                }
            }
        }
        Found f = lookup(q[0]);
        // Element of a collection variable (possibly a field path first).
        if (f.sym && f.sym->kind == Symbol::Kind::Var) {
            XExprPtr base = expr(*c.callee);
            return element(c, std::move(base));
        }
        if (f.sym && f.sym->kind == Symbol::Kind::Type && q.size() == 1)
            return construct(c, f.sym->type, q[0]);
        if (auto x = userCall(c, q, c.args, true)) return x;
        std::string full = joinName(q);
        if (q.size() == 3 && q[0] == "SYS") full = q[1] + "." + q[2];
        if (full == "SYS.DBMS_DEBUG_VC2COLL" || full == "DBMS_DEBUG_VC2COLL")
            return construct(c, vc2coll(), "DBMS_DEBUG_VC2COLL");
        if (q.size() == 2 && q[0] == "SYS") full = q[1];
        if (!f.sym) {
            if (q.size() == 1 && (q[0] == "SET" || q[0] == "CARDINALITY"))
                return collectionFunction(c, q[0]);
            if (const BuiltinFunction* bf = findBuiltinFunction(full))
                return builtinCall(c, *bf, q.back());
            if (q.size() == 1) {
                if (auto u = storedUnit(q[0]); u && u->definedType)
                    return construct(c, u->definedType, q[0]);
            }
            if (q.size() == 2) {
                Found pf = lookup(q[0]);
                CompiledUnitPtr u = pf.sym ? pf.sym->unit : storedUnit(q[0]);
                if (u && u->publicScope) {
                    checkValid(c, u);
                    Symbol* s = u->publicScope->find(q[1]);
                    if (s && s->kind == Symbol::Kind::Type) return construct(c, s->type, q[1]);
                    if (s && s->kind == Symbol::Kind::Var) return element(c, expr(*c.callee));
                }
            }
        }
        if (f.sym && f.sym->kind == Symbol::Kind::Package) {
            size_t used = 1;
            XExprPtr base = packageMember(c, f.sym->unit, q, used);
            return element(c, std::move(base));
        }
        if (f.sym && f.sym->kind == Symbol::Kind::Subprograms) wrongArgs(c, q.back());
        unresolvedFunction(c, q);
    }
    return element(c, expr(*c.callee));
}

// A function call no name resolved, worded as Oracle words it for each kind of near miss.
void Compiler::unresolvedFunction(const ast::CallExpr& c, const ast::QualifiedName& q) {
    if (q.size() >= 2) {
        if (isBuiltinPackage(q[0])) noComponent(c, q, 1);
        CompiledUnitPtr u = storedUnit(q[0]);
        if (u && u->publicScope) {
            checkValid(c, u);
            Symbol* s = u->publicScope->find(q[1]);
            if (s && s->kind == Symbol::Kind::Subprograms) wrongArgs(c, q[1]);
            noComponent(c, q, 1);
        }
    }
    if (q.size() == 1) {
        if (CompiledUnitPtr u = storedUnit(q[0])) {
            checkValid(c, u);
            if (u->routine && !u->routine->isFunction)
                fail(c, pls(222, "no function with name '" + q[0] + "' exists in this scope"));
            wrongArgs(c, q[0]);
        }
        if (findBuiltinProcedure(q[0]))
            fail(c, pls(222, "no function with name '" + q[0] + "' exists in this scope"));
    }
    notDeclared(c, joinName(q));
}

// coll(i) takes one index; f() on a function result is the call itself.
XExprPtr Compiler::element(const ast::CallExpr& c, XExprPtr base) {
    if (!base->type || base->type->kind != TKind::Coll) {
        if (auto* call = dynamic_cast<CallExpr*>(base.get()); call && c.args.empty()) return base;
        fail(c,
             pls(222, "no function with name '" + describe(*c.callee) + "' exists in this scope"));
    }
    if (c.args.size() != 1) wrongArgs(c, describe(*c.callee));
    noIndexChoices(c.args, describe(*c.callee));
    auto x = node<ElementExpr>(c, base->type->element);
    x->base = std::move(base);
    x->key = expr(*c.args[0].value);
    return x;
}

// type(args) constructs objects, nested tables and varrays; records and associative arrays
// have no constructor (PLS-00222).
XExprPtr Compiler::construct(const ast::CallExpr& c, const TypePtr& t, const std::string& name) {
    if (t->kind == TKind::Coll && t->collKind == CollKind::Assoc) {
        // Only index choices make an associative array: t(1 => a, 2 => b).
        for (auto& a : c.args)
            if (!a.key && a.name.empty())
                fail(c, pls(222, "no function with name '" + name + "' exists in this scope"));
        return assocQualified(c, t);
    }
    if (t->kind == TKind::Rec && !t->isObject) return recordQualified(c, t, name);
    if (t->isObject) {
        if (t->notInstantiable)
            fail(c, pls(713, "attempting to instantiate a type that is NOT INSTANTIABLE"));
        if (XExprPtr x = userConstructor(c, t)) return x;
    }
    if (t->kind == TKind::Rec && c.args.size() != t->fields.size()) wrongArgs(c, name);
    // Constructors of nested tables, varrays and objects take their values in order.
    noIndexChoices(c.args, name);
    for (auto& a : c.args)
        if (!a.name.empty()) wrongArgs(a, name);
    auto x = node<ConstructExpr>(c, t);
    x->made = t;
    for (auto& a : c.args) x->args.push_back(expr(*a.value));
    return x;
}

// STANDARD's functions: argument count and family checked here; NVL, DECODE and friends yield
// their operands' type; DECODE is SQL-only (PLS-00204).
XExprPtr Compiler::builtinCall(const ast::CallExpr& c, const BuiltinFunction& bf,
                               const std::string& name) {
    int n = int(c.args.size());
    if (n < bf.minArgs || n > bf.maxArgs) wrongArgs(c, name);
    noIndexChoices(c.args, name);
    std::vector<XExprPtr> args;
    for (auto& a : c.args) args.push_back(expr(*a.value));
    for (auto& a : args)
        if (a->type && (a->type->kind == TKind::Coll || a->type->kind == TKind::Rec ||
                        (a->type->kind == TKind::Bool && name != "NVL" && name != "COALESCE" &&
                         name != "NVL2")))
            wrongArgs(c, name);
    TypePtr rt = makeType(bf.result, "");
    if (name == "MOD" && args[0]->type && args[1]->type && args[0]->type->kind == TKind::Int &&
        args[1]->type->kind == TKind::Int) {
        return placed(c, makeIntArith(ArithOp::Mod, std::move(args[0]), std::move(args[1])),
                      types::plsInteger());
    }
    if ((name == "NVL" || name == "COALESCE" || name == "NVL2" || name == "GREATEST" ||
         name == "LEAST" || name == "NULLIF" || name == "DECODE") &&
        !args.empty()) {
        const TypePtr& at = args[name == "NVL2" || name == "DECODE"
                                     ? std::min<size_t>(args.size() - 1, name == "DECODE" ? 2 : 1)
                                     : 0]
                                ->type;
        rt = at && at->kind != TKind::Null ? at : types::varchar2();
        if (rt->kind == TKind::Char) rt = types::varchar2();
        if (rt->kind == TKind::Int && name != "NVL") rt = types::number();
        if (name == "NVL" && rt->kind == TKind::Int &&
            !(args[1]->type && args[1]->type->kind == TKind::Int))
            rt = types::number();
    }
    if (name == "ROUND" || name == "TRUNC") {
        if (!args.empty() && args[0]->type && args[0]->type->kind == TKind::Date)
            rt = types::date();
    }
    if (name == "DECODE" && !inSql_)
        fail(c, pls(204,
                    "function or pseudo-column 'DECODE' may be used inside a SQL statement only"));
    auto x = node<BuiltinExpr>(c, rt);
    x->fn = bf.fn;
    x->args = std::move(args);
    return x;
}

}  // namespace ruvo::engine::compile
