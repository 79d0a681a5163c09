// Declarations and packages: one function per kind of declaration, subprograms declared
// before they are defined (so bodies may call each other), and a package's specification and
// body compiled into one instance.
#include "runtime/compiler_internal.h"

#include <atomic>
#include <cstdlib>

namespace ruvo::engine::compile {

namespace {

std::atomic<int> nextPackageId{0};

// Two headings are one subprogram when both are procedures or both functions and their
// parameter names agree (Oracle's overload identity as this engine applies it): a procedure
// and a function may share name and parameters, a call's context picks one.
bool sameParameterNames(const Routine& r, const ast::SubprogramDecl& d) {
    if (r.isFunction != d.heading.isFunction) return false;
    if (r.params.size() != d.heading.params.size()) return false;
    for (size_t i = 0; i < r.params.size(); ++i)
        if (r.params[i].name != d.heading.params[i].name) return false;
    return true;
}

}  // namespace

// A declaration section: each item's error is its own ("Item ignored"); subprogram bodies are
// compiled after all headings, so subprograms of one section may call each other.
void Compiler::declarations(const ast::DeclList& decls, Scope& scope, BlockStmt& block,
                            SubList* defined, SubList* declaredInSpec) {
    // Subprograms first get their symbols so that bodies may call each other.
    SubList local;
    for (auto& d : decls) {
        try {
            declaration(*d, scope, block, defined ? *defined : local, declaredInSpec);
        } catch (const CompileFail& f) {
            errors_.push_back(CompileError{f.line, f.column, f.error});
            if (d->kind == ast::DeclKind::Cursor && d->as<ast::CursorDecl>().query &&
                f.error.message.rfind("PL/SQL: ORA-", 0) == 0)
                ignored(*d->as<ast::CursorDecl>().query, "PL/SQL: SQL Statement ignored");
            else ignored(*d, "PL/SQL: Item ignored");
        }
    }
    SubList& subs = defined ? *defined : local;
    for (auto& [d, r] : subs) {
        if (!d->body || r->defined) continue;
        defineSubprogram(*d, *r, scope);
    }
}

// The overload a heading declares again (a forward declaration, or the specification's): the
// same parameter names and types of the same kind, so p(x NUMBER) and p(x VARCHAR2) are two.
RoutinePtr* Compiler::findRoutine(std::vector<RoutinePtr>& overloads,
                                  const ast::SubprogramDecl& d) {
    auto sameKind = [](const TypePtr& a, const TypePtr& b) {
        if (!a || !b || a->kind != b->kind) return a == b;
        if (a->kind == TKind::Rec || a->kind == TKind::Coll)
            return a.get() == b.get() || a->name == b->name;
        return true;
    };
    for (auto& r : overloads) {
        if (!sameParameterNames(*r, d)) continue;
        bool same = true;
        for (size_t i = 0; i < r->params.size() && same; ++i)
            same = sameKind(r->params[i].type, resolveType(d.heading.params[i].type));
        if (same) return &r;
    }
    return nullptr;
}

// The specification's declaration a package body's definition completes.
RoutinePtr Compiler::matchingDeclaration(Scope& pub, const ast::SubprogramDecl& d) {
    Symbol* s = pub.find(d.heading.name);
    if (!s || s->kind != Symbol::Kind::Subprograms) return nullptr;
    RoutinePtr* r = findRoutine(s->overloads, d);
    return r ? *r : nullptr;
}

// One function per kind of declaration; a kind without a case is named by -Wswitch.
void Compiler::declaration(const ast::Decl& d, Scope& scope, BlockStmt& block, SubList& subs,
                           SubList* inSpec) {
    using K = ast::DeclKind;
    switch (d.kind) {
    case K::Variable: return variableDeclaration(d.as<ast::VariableDecl>(), scope, block);
    case K::Exception: return exceptionDeclaration(d, scope, block);
    case K::Type: return typeDeclaration(d.as<ast::TypeDecl>(), scope);
    case K::Subtype: return subtypeDeclaration(d.as<ast::SubtypeDecl>(), scope);
    case K::Cursor: return cursorDeclaration(d.as<ast::CursorDecl>(), scope);
    case K::Pragma: return pragmaDeclaration(d.as<ast::PragmaDecl>(), scope);
    case K::Procedure:
    case K::Function:
        return subprogramDeclaration(static_cast<const ast::SubprogramDecl&>(d), scope, subs,
                                     inSpec);
    }
    unsupported(d, "declaration");
}

// name [CONSTANT] type [NOT NULL] [:= | DEFAULT expr]: a slot of the routine, initialised
// where the declaration stands.
void Compiler::variableDeclaration(const ast::VariableDecl& v, Scope& scope, BlockStmt& block) {
    TypePtr t = resolveType(v.type, true);
    if (v.notNull) {
        auto c = std::make_shared<TypeInfo>(*t);
        c->notNull = v.notNull;
        t = c;
    }
    if (v.constant && !v.initial)
        fail(v, pls(322, "declaration of a constant '" + v.name +
                             "' must contain an initialization assignment"));
    auto init = std::make_unique<InitVarStmt>();
    init->line = v.line;
    init->type = t;
    init->runsCode = v.initial != nullptr;
    if (v.initial) init->value = expr(*v.initial);
    else if (t->notNull)
        fail(v, pls(218, "a variable declared NOT NULL must have an initialization assignment"));
    Symbol sym;
    sym.kind = Symbol::Kind::Var;
    sym.level = scope.level;
    sym.slot = newSlot();
    sym.type = t;
    sym.constant = v.constant;
    init->slot = sym.slot;
    scope.syms[v.name] = sym;
    routine_->vars.push_back(VarInfo{v.name, sym.slot, t, v.line, 0});
    block.decls.stmts.push_back(std::move(init));
}

// name EXCEPTION: a user exception (code 0 until PRAGMA EXCEPTION_INIT gives it one).
void Compiler::exceptionDeclaration(const ast::Decl& d, Scope& scope, BlockStmt& block) {
    auto def = std::make_unique<ExceptionDef>();
    def->name = d.name;
    Symbol sym;
    sym.kind = Symbol::Kind::Exception;
    sym.exception = def.get();
    scope.syms[d.name] = sym;
    block.exceptions.push_back(std::move(def));
}

// TYPE name IS RECORD | TABLE OF | VARRAY | REF CURSOR.
void Compiler::typeDeclaration(const ast::TypeDecl& d, Scope& scope) {
    Symbol sym;
    sym.kind = Symbol::Kind::Type;
    sym.type = typeDef(d.name, d.def);
    scope.syms[d.name] = sym;
}

// SUBTYPE name IS base [RANGE lo .. hi] [NOT NULL]: the base type with more constraints.
void Compiler::subtypeDeclaration(const ast::SubtypeDecl& st, Scope& scope) {
    TypePtr base = resolveType(st.base, true);
    auto t = std::make_shared<TypeInfo>(*base);
    if (st.notNull) t->notNull = true;
    if (!st.base.rangeLow.empty()) {
        t->hasRange = true;
        t->rangeLow = std::atoll(st.base.rangeLow.c_str());
        t->rangeHigh = std::atoll(st.base.rangeHigh.c_str());
    }
    Symbol sym;
    sym.kind = Symbol::Kind::Type;
    sym.type = t;
    scope.syms[st.name] = sym;
}

// CURSOR name [(params)] [RETURN type] [IS query]: its state lives in a slot of the routine.
void Compiler::cursorDeclaration(const ast::CursorDecl& c, Scope& scope) {
    Symbol sym;
    sym.kind = Symbol::Kind::Cursor;
    sym.level = scope.level;
    sym.slot = newSlot();
    sym.type = types::refCursor();
    sym.cursor = cursorQuery(c, scope);
    // The body's query of a cursor the specification declared with RETURN only: other units
    // reach it through the specification.
    if (bodyMode_ && scope.parent && sym.cursor->sql)
        if (Symbol* spec = scope.parent->find(c.name);
            spec && spec->kind == Symbol::Kind::Cursor && spec->cursor && !spec->cursor->sql) {
            spec->cursor = sym.cursor;
            spec->slot = sym.slot;
        }
    scope.syms[c.name] = sym;
}

// PRAGMA EXCEPTION_INIT(exception, -code) binds a declared exception to an ORA- code (+100
// stands for NO_DATA_FOUND's 1403); other pragmas change nothing here.
void Compiler::pragmaDeclaration(const ast::PragmaDecl& p, Scope& scope) {
    if (p.pragma != "EXCEPTION_INIT") return;
    if (p.args.size() != 2 || p.args[0]->kind != ast::ExprKind::Name)
        fail(p, pls(103, "invalid PRAGMA EXCEPTION_INIT"));
    Symbol* s = scope.find(p.args[0]->as<ast::NameExpr>().name);
    if (!s || s->kind != Symbol::Kind::Exception)
        notDeclared(*p.args[0], p.args[0]->as<ast::NameExpr>().name);
    long long code = 0;
    const ast::Expr* a = p.args[1].get();
    bool neg = false;
    if (a->kind == ast::ExprKind::Unary && a->as<ast::UnaryExpr>().op == ast::UnaryOp::Minus) {
        neg = true;
        a = a->as<ast::UnaryExpr>().operand.get();
    }
    if (a->kind != ast::ExprKind::NumberLiteral)
        fail(p, pls(702, "second argument to PRAGMA EXCEPTION_INIT must be a numeric literal"));
    // Codes are 100 (NO_DATA_FOUND as SQLCODE gives it) or negative above -1000000, but not
    // -1403: the other spelling of NO_DATA_FOUND is refused.
    const std::string& digits = a->as<ast::NumberLiteral>().text;
    const bool integral = digits.find_first_not_of("0123456789") == std::string::npos;
    code = integral && digits.size() <= 7 ? std::atoll(digits.c_str()) : -1;
    const bool valid =
        integral && (neg ? code >= 1 && code < 1000000 && code != 1403 : code == 100);
    if (!valid)
        fail(p, pls(701, "illegal ORACLE error number " + std::string(neg ? "-" : "") + digits +
                             " for PRAGMA EXCEPTION_INIT"));
    const_cast<ExceptionDef*>(s->exception)->code = neg ? int(code) : 1403;
}

// PROCEDURE / FUNCTION heading: one more overload under the name, or the declaration a
// package body's definition completes (matched by parameter names).
void Compiler::subprogramDeclaration(const ast::SubprogramDecl& sd, Scope& scope, SubList& subs,
                                     SubList* inSpec) {
    Symbol& sym = scope.syms[sd.heading.name];
    if (sym.kind != Symbol::Kind::Subprograms) {
        sym = Symbol{};
        sym.kind = Symbol::Kind::Subprograms;
        // A package body sees the specification's overloads under the same name.
        if (inSpec && scope.parent)
            if (Symbol* spec = scope.parent->find(sd.heading.name);
                spec && spec->kind == Symbol::Kind::Subprograms)
                sym.overloads = spec->overloads;
    }
    RoutinePtr r;
    if (RoutinePtr* existing = findRoutine(sym.overloads, sd)) r = *existing;
    if (!r && inSpec) {
        for (auto& [sd2, r2] : *inSpec) {
            std::vector<RoutinePtr> declared{r2};
            if (sd2->heading.name == sd.heading.name && findRoutine(declared, sd)) r = r2;
        }
    }
    if (!r) {
        r = declareSubprogram(sd, scope, scope.level + 1);
        sym.overloads.push_back(r);
    }
    subs.emplace_back(&sd, r);
}

// The heading of a subprogram: its parameters are slots of its own routine, one level below.
RoutinePtr Compiler::declareSubprogram(const ast::SubprogramDecl& d, Scope& scope, int level) {
    auto r = newRoutine(d.heading.name, level, d.line);
    if (scope.package) r->package = scope.package;
    else if (bodyMode_ || out_.package) r->package = out_.package.get();
    r->isFunction = d.heading.isFunction;
    Scope params;
    params.parent = &scope;
    params.level = level;
    Scope* saved = scope_;
    scope_ = &scope;
    enterRoutine(*r, [&] {
        for (auto& p : d.heading.params) {
            ParamInfo pi;
            pi.name = p.name;
            pi.mode = p.mode;
            pi.type = resolveType(p.type);
            pi.slot = newSlot();
            if (p.defaultValue) pi.defaultValue = expr(*p.defaultValue);
            r->vars.push_back(VarInfo{p.name, pi.slot, pi.type, d.line, 0});
            r->params.push_back(std::move(pi));
        }
        if (r->isFunction) r->returnType = resolveType(d.heading.returnType);
    });
    scope_ = saved;
    return r;
}

// The body of a declared subprogram, in a scope that holds its parameters (IN ones read-only).
void Compiler::defineSubprogram(const ast::SubprogramDecl& d, Routine& r, Scope& scope) {
    if (!d.body) return;
    Scope params;
    params.parent = &scope;
    params.level = r.level;
    params.routineName = d.heading.name;
    for (size_t i = 0; i < r.params.size(); ++i) {
        Symbol sym;
        sym.kind = Symbol::Kind::Var;
        sym.level = r.level;
        sym.slot = r.params[i].slot;
        sym.type = r.params[i].type;
        sym.constant = r.params[i].mode == ast::ParamMode::In;
        params.syms[r.params[i].name] = sym;
    }
    Scope* saved = scope_;
    scope_ = &params;
    r.defined = true;
    enterRoutine(r, [&] { r.body = compileBlock(*d.body, params, d.heading.name); });
    scope_ = saved;
}

// CREATE PROCEDURE / FUNCTION: a routine at level 0 that can call itself by name.
RoutinePtr Compiler::topSubprogram(const ast::SubprogramDecl& d) {
    Scope root;
    root.level = -1;
    scope_ = &root;
    auto r = declareSubprogram(d, root, 0);
    Symbol self;
    self.kind = Symbol::Kind::Subprograms;
    self.overloads = {r};
    root.syms[d.heading.name] = self;
    defineSubprogram(d, *r, root);
    scope_ = nullptr;
    return r;
}

// The instance and public scope of a package, or of an object type's methods.
std::shared_ptr<PackageCode> Compiler::newPackageCode(int line) {
    auto code = std::make_shared<PackageCode>();
    code->id = nextPackageId++;
    code->specUnit = unit_;
    code->instanceRoutine = newRoutine("", 0, line);
    out_.package = code;
    auto pub = std::make_shared<Scope>();
    pub->level = 0;
    pub->package = code.get();
    out_.publicScope = pub;
    routine_ = code->instanceRoutine.get();
    level_ = 0;
    scope_ = pub.get();
    return code;
}

// CREATE PACKAGE [BODY]: the specification's declarations are the public scope; the body's are
// private; its statements form the initialiser run once per session.
void Compiler::package(const ast::PackageUnit& spec, const ast::PackageBodyUnit* body) {
    auto code = newPackageCode(spec.line);
    Scope* pub = out_.publicScope.get();
    auto init = std::make_unique<BlockStmt>();
    std::vector<std::pair<const ast::SubprogramDecl*, RoutinePtr>> specSubs;
    declarations(spec.decls, *pub, *init, &specSubs);
    out_.specErrorCount = errors_.size();
    if (body) {
        bodyMode_ = true;
        Scope bodyScope;
        bodyScope.parent = pub;
        bodyScope.level = 0;
        scope_ = &bodyScope;
        std::vector<std::pair<const ast::SubprogramDecl*, RoutinePtr>> bodySubs;
        // Body definitions of specification subprograms fill in the declared routines.
        for (auto& d : body->block->decls) {
            if (d->kind != ast::DeclKind::Procedure && d->kind != ast::DeclKind::Function) continue;
            auto& sd = static_cast<const ast::SubprogramDecl&>(*d);
            if (!sd.body) continue;
            if (auto r = matchingDeclaration(*pub, sd)) bodySubs.emplace_back(&sd, r);
        }
        declarations(body->block->decls, bodyScope, *init, &bodySubs, &specSubs);
        compileList(body->block->body, init->body);
        handlers(body->block->handlers, *init);
        for (auto& [d, r] : specSubs)
            if (!r->defined)
                error(
                    *d,
                    pls(323,
                        "subprogram or cursor '" + d->heading.name +
                            "' is declared in a package specification and must be defined in the package body"));
        code->hasBody = true;
        if (errors_.size() > out_.specErrorCount)
            code->brokenBody = unit_->owner + "." + unit_->name;
        scope_ = pub;
    }
    code->initialiser = std::move(init);
}

}  // namespace ruvo::engine::compile
