// Scopes and name resolution: routines and their slots, the chain of scopes a name is looked
// up in (block, enclosing subprograms, package, the schema's stored units, STANDARD), and what a
// plain or dotted name stands for.
#include "runtime/compiler_internal.h"

namespace ruvo::engine::compile {

// Oracle reports an unknown part of a dotted name at that part.
ast::Node partPosition(const ast::Node& at, const ast::QualifiedName& q, size_t k) {
    ast::Node n;
    n.line = at.line;
    n.column = at.column;
    for (size_t i = 0; i < k && i < q.size(); ++i) n.column += int(q[i].size()) + 1;
    return n;
}

// PLS-00302 at the part of a dotted name that is unknown.
void noComponent(const ast::Node& at, const ast::QualifiedName& q, size_t k) {
    fail(partPosition(at, q, k), pls(302, "component '" + q[k] + "' must be declared"));
}

// Oracle shows a dotted name joined by dots in its messages.
std::string joinName(const ast::QualifiedName& q) {
    std::string s;
    for (auto& p : q) s += (s.empty() ? "" : ".") + p;
    return s;
}

// Errors inside embedded SQL point at the token where Oracle reports them.
ast::Node tokenNode(const Token& t) {
    ast::Node n;
    n.line = t.line;
    n.column = t.column;
    return n;
}

// Every routine belongs to the compiled unit, which keeps it alive.
RoutinePtr Compiler::newRoutine(std::string name, int level, int line) {
    auto r = std::make_shared<Routine>();
    r->unit = unit_;
    r->name = std::move(name);
    r->level = level;
    r->line = line;
    out_.routines.push_back(r);
    return r;
}

// Inner scopes hide outer ones.
Compiler::Found Compiler::lookup(const std::string& name) {
    for (Scope* sc = scope_; sc; sc = sc->parent)
        if (Symbol* s = sc->find(name)) return {s, sc};
    return {};
}

// label.name and subprogram_name.name reach the declarations of an enclosing block or subprogram.
Scope* Compiler::findLabelScope(const std::string& label) {
    for (Scope* sc = scope_; sc; sc = sc->parent)
        if (sc->label == label || (!sc->routineName.empty() && sc->routineName == label)) return sc;
    return nullptr;
}

// A compile error recorded without ending the pass.
void Compiler::error(const ast::Node& n, OraError e) {
    errors_.push_back(CompileError{n.line, n.column, std::move(e)});
}

// "PL/SQL: Statement ignored" and friends carry no number of their own.
void Compiler::ignored(const ast::Node& n, const char* what) {
    errors_.push_back(CompileError{n.line, n.column, OraError(0, what)});
}

// A stored unit of the current schema, compiled on first use.
CompiledUnitPtr Compiler::storedUnit(const std::string& name) {
    return storedUnitOf(s_.currentUser, name);
}

// Another schema's unit is there for this one only with EXECUTE on it.
CompiledUnitPtr Compiler::storedUnitOf(const std::string& owner, const std::string& name) {
    if (!unit_->anonymous && unit_->owner == owner && unit_->name == name) return nullptr;
    if (owner != s_.currentUser && owner != "SYS" &&
        !s_.catalog->hasObjectPrivilege(s_.currentUser, owner, name, "EXECUTE"))
        return nullptr;
    CompiledUnitPtr u = findStoredUnit(s_, owner, name);
    if (u) out_.dependencies.push_back(u);
    return u;
}

// Callers compile against a valid specification only (PLS-00905).
void Compiler::checkValid(const ast::Node& n, const CompiledUnitPtr& u) {
    if (!u->specValid()) fail(n, pls(905, "object " + u->owner + "." + u->name + " is invalid"));
}

// A stored unit may qualify its own items with its name.
bool Compiler::isOwnName(const std::string& n) const {
    return !unit_->anonymous && unit_->name == n;
}

// Only plain and dotted names resolve as a whole; anything else is an expression.
bool Compiler::qualified(const ast::Expr& e, ast::QualifiedName& q) {
    if (e.kind == ast::ExprKind::Name) {
        q.push_back(e.as<ast::NameExpr>().name);
        return true;
    }
    if (e.kind == ast::ExprKind::Member) {
        if (!qualified(*e.as<ast::MemberExpr>().object, q)) return false;
        q.push_back(e.as<ast::MemberExpr>().member);
        return true;
    }
    return false;
}

// name, a.b, a.b.c: variables, fields, package members, zero-argument functions.
XExprPtr Compiler::nameChain(const ast::Node& at, const ast::QualifiedName& q) {
    if (inSql_ && ((q.size() == 1 && q[0] == "DUMMY") ||
                   (q.size() == 2 && q[0] == "DUAL" && q[1] == "DUMMY")))
        return constant(at, Value::ofStr("X"), types::varchar2());
    Found f = lookup(q[0]);
    if (!f.sym && q.size() >= 2 && isOwnName(q[0])) {
        ast::QualifiedName rest(q.begin() + 1, q.end());
        if (lookup(rest[0]).sym) return nameChain(at, rest);
    }
    size_t used = 1;
    XExprPtr x;
    Scope* labelled = q.size() >= 2 ? findLabelScope(q[0]) : nullptr;
    bool qualifier = labelled && (!f.sym || f.sym->kind == Symbol::Kind::Subprograms);
    if (f.sym && !qualifier) {
        x = symbolExpr(at, q, f, used);
    } else if (qualifier) {
        // block_label.name or subprogram_name.name (parameters live one scope further out)
        Scope* sc = labelled;
        Symbol* s = sc->find(q[1]);
        if (!s && sc->parent && sc->parent->routineName == q[0]) {
            sc = sc->parent;
            s = sc->find(q[1]);
        }
        if (!s) notDeclared(at, q[0] + "." + q[1]);
        Found f2{s, sc};
        used = 2;
        ast::QualifiedName rest(q.begin() + 1, q.end());
        size_t used2 = 1;
        x = symbolExpr(at, rest, f2, used2);
        used = 1 + used2;
    } else {
        x = selfAttribute(at, q[0]);
        if (!x) x = globalName(at, q, used);
    }
    for (; used < q.size(); ++used) x = member(partPosition(at, q, used), std::move(x), q[used]);
    return x;
}

// Variables of the current routine are read directly; outer ones through static links.
XExprPtr Compiler::varExpr(const ast::Node& at, const Symbol& s) {
    if (level_ == s.level && s.type && s.type->kind == TKind::Int) {
        auto x = node<LocalIntExpr>(at, s.type);
        x->slot = s.slot;
        return x;
    }
    auto x = node<VarExpr>(at, s.type);
    x->hops = level_ - s.level;
    x->slot = s.slot;
    return x;
}

// What a declared symbol stands for in an expression; exceptions are not values (PLS-00321).
XExprPtr Compiler::symbolExpr(const ast::Node& at, const ast::QualifiedName& q, Found f,
                              size_t& used) {
    Symbol& s = *f.sym;
    switch (s.kind) {
    case Symbol::Kind::Var: return varExpr(at, s);
    case Symbol::Kind::Subprograms: {
        if (auto x = userCall(at, {q[0]}, noArgs_, true)) return x;
        wrongArgs(at, q[0]);
    }
    case Symbol::Kind::Package: return packageMember(at, s.unit, q, used);
    case Symbol::Kind::Exception:
        fail(at,
             pls(321, "expression '" + q[0] +
                          "' is inappropriate as the left hand side of an assignment statement"));
    default: break;
    }
    fail(at, pls(382, "expression is of wrong type"));
}

// pkg.variable or pkg.function of a valid package specification.
XExprPtr Compiler::packageMember(const ast::Node& at, const CompiledUnitPtr& u,
                                 const ast::QualifiedName& q, size_t& used) {
    checkValid(at, u);
    if (q.size() < used + 1)
        fail(at, pls(221, "'" + q[0] + "' is not a procedure or is undefined"));
    Symbol* s = u->publicScope->find(q[used]);
    if (!s) noComponent(at, q, used);
    if (s->kind == Symbol::Kind::Var) {
        ++used;
        auto x = node<PackageVarExpr>(at, s->type);
        x->pkg = u->package.get();
        x->slot = s->slot;
        return x;
    }
    if (s->kind == Symbol::Kind::Subprograms) {
        ast::QualifiedName callee(q.begin(), q.begin() + long(used) + 1);
        ++used;
        if (auto x = userCall(at, callee, noArgs_, true)) return x;
        wrongArgs(at, callee.back());
    }
    noComponent(at, q, used);
}

// A name not declared in any scope: a STANDARD function, a built-in package's member or a
// stored unit (OWNER.UNIT too).
XExprPtr Compiler::globalName(const ast::Node& at, const ast::QualifiedName& q, size_t& used) {
    const std::string& n = q[0];
    if (q.size() == 1) {
        if (const BuiltinFunction* bf = findBuiltinFunction(n); bf && bf->minArgs == 0) {
            auto x = node<BuiltinExpr>(at, makeType(bf->result, ""));
            x->fn = bf->fn;
            if (n == "SQLCODE" || n == "SQLERRM")
                x->type = n == "SQLCODE" ? types::plsInteger() : types::varchar2();
            return x;
        }
    }
    if (q.size() >= 2 && isBuiltinPackage(n)) {
        std::string full = n + "." + q[1];
        if (const BuiltinFunction* bf = findBuiltinFunction(full); bf && bf->minArgs == 0) {
            used = 2;
            auto x = node<BuiltinExpr>(at, makeType(bf->result, ""));
            x->fn = bf->fn;
            return x;
        }
        noComponent(at, q, 1);
    }
    CompiledUnitPtr u = storedUnit(n);
    if (u) {
        if (u->publicScope) return packageMember(at, u, q, used);
        if (u->routine && u->routine->isFunction) {
            checkValid(at, u);
            if (auto x = userCall(at, {n}, noArgs_, true)) return x;
            wrongArgs(at, n);
        }
        checkValid(at, u);
        fail(at, pls(221, "'" + n + "' is not a procedure or is undefined"));
    }
    if (q.size() >= 2) {
        // OWNER.UNIT[.MEMBER]
        CompiledUnitPtr ou = storedUnitOf(n, q[1]);
        if (ou) {
            used = 2;
            if (ou->publicScope) return packageMember(at, ou, q, used);
            if (ou->routine && ou->routine->isFunction) {
                if (auto x = userCall(at, {n, q[1]}, noArgs_, true)) return x;
            }
        }
    }
    std::string shown = n;
    if (q.size() >= 2) shown += "." + q[1];
    notDeclared(at, q.size() >= 2 && !lookup(n).sym ? shown : n);
}

// An exception name: declared, predefined in STANDARD, or a package's public exception.
void Compiler::resolveException(const ast::Node& at, const ast::QualifiedName& name,
                                const ExceptionDef*& def, int& code) {
    if (name.size() == 1) {
        Found f = lookup(name[0]);
        if (f.sym && f.sym->kind == Symbol::Kind::Exception) {
            def = f.sym->exception;
            return;
        }
        if ((code = predefinedExceptionCode(name[0]))) return;
    } else if (name.size() == 2) {
        if (name[0] == "STANDARD" && (code = predefinedExceptionCode(name[1]))) return;
        Found f = lookup(name[0]);
        CompiledUnitPtr u =
            f.sym && f.sym->kind == Symbol::Kind::Package ? f.sym->unit : storedUnit(name[0]);
        if (u && u->publicScope) {
            Symbol* s = u->publicScope->find(name[1]);
            if (s && s->kind == Symbol::Kind::Exception) {
                def = s->exception;
                return;
            }
            fail(at, pls(302, "component '" + name[1] + "' must be declared"));
        }
    }
    notDeclared(at, joinName(name));
}

// A block compiled inside a paused frame: the frame's variables (and those of its
// enclosing routines) are visible as they are at the frame's current line.
RoutinePtr Compiler::blockInFrame(const ast::Block& block, const Frame& frame) {
    std::vector<const Frame*> chain;
    for (const Frame* fr = &frame; fr; fr = fr->up) chain.push_back(fr);
    std::vector<std::unique_ptr<Scope>> scopes;
    Scope* parent = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Frame& fr = **it;
        auto sc = std::make_unique<Scope>();
        sc->parent = parent;
        sc->level = fr.routine->level;
        for (const VarInfo& v : fr.routine->vars) {
            if (&fr == &frame && v.firstLine > fr.line) continue;
            Symbol sym;
            sym.kind = Symbol::Kind::Var;
            sym.level = sc->level;
            sym.slot = v.slot;
            sym.type = v.type;
            sc->syms[v.name] = sym;
        }
        parent = sc.get();
        scopes.push_back(std::move(sc));
    }
    auto r = newRoutine("", frame.routine->level + 1, block.line);
    Scope scope;
    scope.parent = parent;
    scope.level = r->level;
    scope_ = &scope;
    enterRoutine(*r, [&] { r->body = compileBlock(block, scope); });
    scope_ = nullptr;
    r->defined = true;
    return r;
}

}  // namespace ruvo::engine::compile
