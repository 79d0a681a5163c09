// Object types: the type with its method headings, the type body that defines them, and the
// calls: obj.method(…) with obj as SELF, type.static_method(…), user-defined constructors and
// RETURN in a constructor. Inside a member method SELF's attributes and methods are also
// reached without the SELF qualifier. Methods are compiled as a package's subprograms are; the
// type is their public scope's own symbol, so headings can name it before it is stored.
#include "runtime/compiler_internal.h"

#include "runtime/object_nodes.h"

namespace ruvo::engine::compile {

namespace {

using MethodKind = ast::MethodTraits::Kind;

MethodKind kindOf(const CompiledUnit& u, const Routine* r) {
    auto it = u.methodTraits.find(r);
    return it == u.methodTraits.end() ? MethodKind::None : it->second.kind;
}

}  // namespace

// CREATE TYPE … AS OBJECT with its body, when there is one.
void Compiler::objectType(const ast::TypeUnit& spec, const ast::TypeBodyUnit* body) {
    auto code = newPackageCode(spec.line);
    Scope& pub = *out_.publicScope;
    std::shared_ptr<TypeInfo> t;
    try {
        t = std::const_pointer_cast<TypeInfo>(typeDef(unit_->name, spec.def));
    } catch (const CompileFail& f) {
        errors_.push_back(CompileError{f.line, f.column, f.error});
        out_.specErrorCount = errors_.size();
        return;
    }
    t->owner = unit_->owner;
    t->notInstantiable = !spec.instantiable;
    t->notFinal = !spec.final;
    if (!spec.supertype.empty()) {
        try {
            inheritFrom(spec, *t);
        } catch (const CompileFail& f) {
            errors_.push_back(CompileError{f.line, f.column, f.error});
            out_.specErrorCount = errors_.size();
            return;
        }
    }
    Symbol self;
    self.kind = Symbol::Kind::Type;
    self.type = t;
    pub.syms[unit_->name] = self;
    out_.definedType = t;
    SubList specSubs;
    for (auto& m : spec.methods) {
        try {
            if (m->method.overriding)
                if (Symbol* s = pub.find(m->heading.name);
                    s && s->kind == Symbol::Kind::Subprograms)
                    if (RoutinePtr* inherited = findRoutine(s->overloads, *m))
                        s->overloads.erase(s->overloads.begin() +
                                           (inherited - s->overloads.data()));
            if (m->method.kind == MethodKind::Constructor) {
                auto r = declareSubprogram(*m, pub, 1);
                out_.constructors.push_back(r);
                specSubs.emplace_back(m.get(), r);
            } else {
                subprogramDeclaration(*m, pub, specSubs, nullptr);
            }
            out_.methodTraits[specSubs.back().second.get()] = m->method;
        } catch (const CompileFail& f) {
            errors_.push_back(CompileError{f.line, f.column, f.error});
        }
    }
    out_.specErrorCount = errors_.size();
    for (auto& [name, sym] : pub.syms)
        if (sym.kind == Symbol::Kind::Subprograms)
            for (auto& r : sym.overloads)
                if (kindOf(out_, r.get()) == MethodKind::Member) t->methods[methodKey(*r)] = r;
    if (!body) return;
    code->hasBody = true;
    bodyMode_ = true;
    Scope bodyScope;
    bodyScope.parent = &pub;
    bodyScope.level = 0;
    scope_ = &bodyScope;
    for (auto& d : body->block->decls) {
        auto& sd = static_cast<const ast::SubprogramDecl&>(*d);
        RoutinePtr r;
        if (sd.method.kind == MethodKind::Constructor) {
            if (RoutinePtr* c = findRoutine(out_.constructors, sd)) r = *c;
        } else {
            r = matchingDeclaration(pub, sd);
        }
        if (!r || kindOf(out_, r.get()) != sd.method.kind || r->defined) {
            error(sd, pls(539, "subprogram '" + sd.heading.name +
                                   "' is declared in an object type body and must be defined in "
                                   "the object type specification"));
            continue;
        }
        try {
            defineSubprogram(sd, *r, bodyScope);
        } catch (const CompileFail& f) {
            errors_.push_back(CompileError{f.line, f.column, f.error});
        }
    }
    for (auto& [d, r] : specSubs)
        if (!r->defined)
            error(*d, pls(538, "subprogram or cursor '" + d->heading.name +
                                   "' is declared in an object type specification and must be "
                                   "defined in the object type body"));
    if (errors_.size() > out_.specErrorCount) code->brokenBody = unit_->owner + "." + unit_->name;
    scope_ = &pub;
}

// CREATE TYPE t UNDER s: s's attributes come first, and its methods are t's until t overrides
// them. s must be NOT FINAL.
void Compiler::inheritFrom(const ast::TypeUnit& spec, TypeInfo& t) {
    const ast::QualifiedName& q = spec.supertype;
    CompiledUnitPtr u = q.size() == 2 ? storedUnitOf(q[0], q[1]) : storedUnit(q[0]);
    if (!u || !u->definedType || !u->definedType->isObject || !u->publicScope)
        notDeclared(spec.def, joinName(q));
    checkValid(spec.def, u);
    const TypePtr& super = u->definedType;
    if (!super->notFinal)
        fail(spec.def, pls(590, "attempting to create a subtype UNDER a FINAL type"));
    t.supertype = super;
    t.fields.insert(t.fields.begin(), super->fields.begin(), super->fields.end());
    Scope& pub = *out_.publicScope;
    for (auto& [name, sym] : u->publicScope->syms) {
        if (sym.kind != Symbol::Kind::Subprograms) continue;
        Symbol& mine = pub.syms[name];
        mine.kind = Symbol::Kind::Subprograms;
        for (auto& r : sym.overloads) {
            mine.overloads.push_back(r);
            if (auto it = u->methodTraits.find(r.get()); it != u->methodTraits.end())
                out_.methodTraits[r.get()] = it->second;
        }
    }
}

// The compiled unit holding an object type's methods: the one being compiled, or the stored one.
const CompiledUnit* Compiler::objectUnit(const TypePtr& t) {
    if (!t || t->kind != TKind::Rec || !t->isObject) return nullptr;
    if (out_.publicScope && out_.definedType && out_.definedType->name == t->name &&
        out_.owner == t->owner)
        return &out_;
    CompiledUnitPtr u = storedUnitOf(t->owner, t->name);
    return u && u->publicScope ? u.get() : nullptr;
}

// The methods of one kind named `m` of an object type's unit, as a call's candidates.
bool Compiler::methodsOf(const CompiledUnit& u, const std::string& m, MethodKind kind,
                         Callable& out) {
    Symbol* s = u.publicScope->find(m);
    if (!s || s->kind != Symbol::Kind::Subprograms) return false;
    for (auto& r : s->overloads)
        if (kindOf(u, r.get()) == kind) out.overloads.push_back(r);
    out.package = u.package.get();
    out.external = &u != &out_;
    return !out.overloads.empty();
}

// obj.m(…): null when the object's type has no member method m.
XExprPtr Compiler::methodCall(const ast::Node& at, XExprPtr object, const std::string& m,
                              const std::vector<ast::Argument>& args, bool wantFunction) {
    const CompiledUnit* u = objectUnit(object->type);
    Callable c;
    if (!u || !methodsOf(*u, m, MethodKind::Member, c)) return nullptr;
    const bool dispatch = object->type->notFinal;
    auto self = node<SelfArgExpr>(at, object->type);
    self->object = std::move(object);
    XExprPtr x = resolveCall(at, m, c, args, wantFunction, std::move(self), true);
    auto& call = static_cast<CallExpr&>(*x).call;
    if (dispatch) call.dispatchKey = methodKey(*call.routine);
    return x;
}

// The object type a plain name stands for, or null.
TypePtr Compiler::objectTypeNamed(const std::string& name) {
    Found f = lookup(name);
    if (f.sym)
        return f.sym->kind == Symbol::Kind::Type && f.sym->type->isObject ? f.sym->type : nullptr;
    CompiledUnitPtr u = storedUnit(name);
    return u && u->definedType && u->definedType->isObject ? u->definedType : nullptr;
}

// A call whose callee is a method: obj.m(…), type.static_m(…), or inside a member method an
// unqualified method of SELF. Null when the callee is something else.
XExprPtr Compiler::tryMethodCall(const ast::Node& at, const ast::Expr& callee,
                                 const std::vector<ast::Argument>& args, bool wantFunction) {
    if (callee.kind == ast::ExprKind::Name) {
        const std::string& name = callee.as<ast::NameExpr>().name;
        Found f = lookup(name);
        if (!f.sym || f.sym->kind != Symbol::Kind::Subprograms || f.scope != out_.publicScope.get())
            return nullptr;
        Found self = lookup("SELF");
        if (!self.sym || self.sym->kind != Symbol::Kind::Var || !objectUnit(self.sym->type))
            return nullptr;
        return methodCall(at, varExpr(at, *self.sym), name, args, wantFunction);
    }
    if (callee.kind != ast::ExprKind::Member) return nullptr;
    const auto& me = callee.as<ast::MemberExpr>();
    ast::QualifiedName q;
    if (qualified(*me.object, q)) {
        if (q.size() == 1)
            if (TypePtr t = objectTypeNamed(q[0])) {
                Callable c;
                const CompiledUnit* u = objectUnit(t);
                if (!u || !methodsOf(*u, me.member, MethodKind::Static, c)) return nullptr;
                return resolveCall(at, me.member, c, args, wantFunction, nullptr, true);
            }
        Found f = lookup(q[0]);
        const bool attribute = !f.sym && selfAttribute(at, q[0]);
        const bool variable = attribute || (f.sym && f.sym->kind == Symbol::Kind::Var);
        const bool packaged = !f.sym || f.sym->kind == Symbol::Kind::Package;
        if (!variable && !(packaged && q.size() >= 2)) return nullptr;
        if (!variable) {
            // pkg.variable.method(…): anything else the dotted name is resolves elsewhere.
            XExprPtr object;
            try {
                object = expr(*me.object);
            } catch (const CompileFail&) {
                return nullptr;
            }
            if (!object->type || !object->type->isObject) return nullptr;
            return methodCall(at, std::move(object), me.member, args, wantFunction);
        }
    }
    XExprPtr object = expr(*me.object);
    if (!object->type || !object->type->isObject) return nullptr;
    return methodCall(at, std::move(object), me.member, args, wantFunction);
}

// type(…) with a user-defined constructor that takes these arguments; null otherwise (the
// attribute-value constructor applies).
XExprPtr Compiler::userConstructor(const ast::CallExpr& c, const TypePtr& t) {
    const CompiledUnit* u = objectUnit(t);
    if (!u || u->constructors.empty()) return nullptr;
    Callable cl;
    cl.overloads = u->constructors;
    cl.package = u->package.get();
    cl.external = u != &out_;
    return resolveCall(c, t->name, cl, c.args, true, node<FreshObjectExpr>(c, t), false);
}

// An attribute of SELF named without SELF inside a member method; null when there is none.
XExprPtr Compiler::selfAttribute(const ast::Node& at, const std::string& name) {
    Found self = lookup("SELF");
    if (!self.sym || self.sym->kind != Symbol::Kind::Var || !self.sym->type ||
        !self.sym->type->isObject || self.sym->type->fieldIndex(name) < 0)
        return nullptr;
    return member(at, varExpr(at, *self.sym), name);
}

// A constructor's RETURN gives SELF back; null in every other routine.
XExprPtr Compiler::constructorResult(const ast::Node& at) {
    if (kindOf(out_, routine_) != MethodKind::Constructor) return nullptr;
    Found self = lookup("SELF");
    return self.sym ? varExpr(at, *self.sym) : nullptr;
}

// a op b on two objects of one type: by the values of its MAP method, or by the sign of its
// ORDER method's answer (a.order(b) op 0). Null when the type has neither.
XExprPtr Compiler::objectComparison(const ast::Node& at, CmpOp op, XExprPtr& a, XExprPtr& b) {
    const CompiledUnit* u = objectUnit(a->type);
    if (!u || !b->type || b->type->name != a->type->name) return nullptr;
    const Routine* ordering = nullptr;
    bool map = false;
    for (auto& [r, traits] : u->methodTraits)
        if (traits.map || traits.order) {
            ordering = r;
            map = traits.map;
        }
    if (!ordering || ordering->params.size() != (map ? 1u : 2u)) return nullptr;
    RoutinePtr keep;
    for (auto& r : u->routines)
        if (r.get() == ordering) keep = r;
    auto call = [&](XExprPtr self, XExprPtr other) {
        auto x = node<CallExpr>(at, ordering->returnType);
        x->call.routine = ordering;
        x->call.keep = keep;
        x->call.package = u->package.get();
        auto s = node<SelfArgExpr>(at, self->type);
        s->object = std::move(self);
        x->call.args.push_back(ArgBinding{std::move(s), false, nullptr});
        if (other) x->call.args.push_back(ArgBinding{std::move(other), false, nullptr});
        return x;
    };
    auto x = node<CompareExpr>(at, types::boolean());
    x->op = op;
    if (map) {
        x->a = call(std::move(a), nullptr);
        x->b = call(std::move(b), nullptr);
    } else {
        x->a = call(std::move(a), std::move(b));
        x->b = constant(at, Value::ofInt(0), types::plsInteger());
    }
    return x;
}

}  // namespace ruvo::engine::compile
