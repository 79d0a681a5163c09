// Semantic analysis and code generation in one pass over the syntax tree. Each declaration
// section opens a scope; variables get slots of the routine they belong to; references compile
// to slot accesses with the number of static links to follow. Statement-level compile errors
// are collected (with Oracle's "PL/SQL: Statement ignored" / "Item ignored" companions) and the
// pass continues, so one run reports every error as Oracle does.
#include "runtime/compiler.h"

#include "runtime/builtins.h"
#include "runtime/int_nodes.h"
#include "runtime/nodes.h"
#include "runtime/session_state.h"
#include "runtime/sql_nodes.h"
#include "values/functions.h"

#include <atomic>
#include <map>
#include <set>
#include <unordered_map>

namespace ruvo::engine {

struct Symbol {
    enum class Kind { Var, Exception, Type, Subprograms, Package, Cursor };
    Kind kind = Kind::Var;
    int level = 0, slot = 0;
    TypePtr type;
    bool constant = false;
    const ExceptionDef* exception = nullptr;
    std::vector<RoutinePtr> overloads;
    CompiledUnitPtr unit;  // Package
    std::shared_ptr<CursorQuery> cursor;  // Cursor: its query; `slot` holds its state
};

struct Scope {
    Scope* parent = nullptr;
    int level = 0;
    std::string label;
    std::string routineName;  // the subprogram's name on its outermost scope
    std::unordered_map<std::string, Symbol> syms;
    const PackageCode* package = nullptr;  // set on a package's public scope

    Symbol* find(const std::string& n) {
        auto it = syms.find(n);
        return it == syms.end() ? nullptr : &it->second;
    }
};

namespace {

std::atomic<int> nextPackageId{0};

struct CompileFail {
    int line, column;
    OraError error;
};

[[noreturn]] void fail(const ast::Node& n, OraError e) { throw CompileFail{n.line, n.column, std::move(e)}; }
OraError pls(int code, std::string text) { return OraError(code, std::move(text), OraError::Facility::PLS); }
[[noreturn]] void notDeclared(const ast::Node& n, const std::string& name) {
    fail(n, pls(201, "identifier '" + name + "' must be declared"));
}
[[noreturn]] void wrongArgs(const ast::Node& n, const std::string& name) {
    fail(n, pls(306, "wrong number or types of arguments in call to '" + name + "'"));
}

// Position of the k-th part of a dotted name written without blanks (a.b.c), where Oracle
// reports an unknown component.
ast::Node partPosition(const ast::Node& at, const ast::QualifiedName& q, size_t k) {
    ast::Node n;
    n.line = at.line;
    n.column = at.column;
    for (size_t i = 0; i < k && i < q.size(); ++i) n.column += int(q[i].size()) + 1;
    return n;
}

[[noreturn]] void noComponent(const ast::Node& at, const ast::QualifiedName& q, size_t k) {
    fail(partPosition(at, q, k), pls(302, "component '" + q[k] + "' must be declared"));
}

std::shared_ptr<TypeInfo> makeType(TKind k, std::string name) {
    auto t = std::make_shared<TypeInfo>();
    t->kind = k;
    t->name = std::move(name);
    return t;
}

bool isNumeric(TKind k) { return k == TKind::Int || k == TKind::Num; }
bool isCharacter(TKind k) { return k == TKind::Str || k == TKind::Char; }

// How well an argument of static type `a` fits a parameter of type `p`: 0 = not at all.
int fitScore(const TypePtr& a, const TypePtr& p) {
    if (!a || !p) return 1;
    if (a->kind == TKind::Null) return 1;
    if (a->kind == p->kind) {
        if (a->kind == TKind::Rec || a->kind == TKind::Coll) return a.get() == p.get() || a->name == p->name ? 3 : 0;
        return 3;
    }
    if (isNumeric(a->kind) && isNumeric(p->kind)) return 2;
    if (isCharacter(a->kind) && isCharacter(p->kind)) return 2;
    bool aScalar = isNumeric(a->kind) || isCharacter(a->kind) || a->kind == TKind::Date;
    bool pScalar = isNumeric(p->kind) || isCharacter(p->kind) || p->kind == TKind::Date;
    if (aScalar && pScalar) return 1;
    return 0;
}

std::string joinName(const ast::QualifiedName& q) {
    std::string s;
    for (auto& p : q) s += (s.empty() ? "" : ".") + p;
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

class Compiler {
public:
    Compiler(SessionState& s, CompiledUnit& out, UnitPtr unit) : s_(s), out_(out), unit_(std::move(unit)) {}

    // Anonymous block or stored subprogram body: a routine at level 0.
    RoutinePtr topRoutine(const ast::Block& block, const std::vector<std::string>& labels) {
        auto r = newRoutine("", 0, block.line);
        Scope scope;
        scope.level = 0;
        // The label names the block's own scope, so label.name reaches its declarations.
        enterRoutine(*r, [&] { r->body = compileBlock(block, scope, labels.empty() ? std::string() : labels.front()); });
        r->defined = true;
        return r;
    }

    // A block compiled inside a paused frame: the frame's variables (and those of its
    // enclosing routines) are visible as they are at the frame's current line.
    RoutinePtr blockInFrame(const ast::Block& block, const Frame& frame) {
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

    RoutinePtr topSubprogram(const ast::SubprogramDecl& d) {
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

    void package(const ast::PackageUnit& spec, const ast::PackageBodyUnit* body) {
        auto code = std::make_shared<PackageCode>();
        code->id = nextPackageId++;
        code->specUnit = unit_;
        code->instanceRoutine = newRoutine("", 0, spec.line);
        out_.package = code;
        auto pub = std::make_shared<Scope>();
        pub->level = 0;
        pub->package = code.get();
        out_.publicScope = pub;
        routine_ = code->instanceRoutine.get();
        level_ = 0;
        scope_ = pub.get();
        auto init = std::make_unique<BlockStmt>();
        std::vector<std::pair<const ast::SubprogramDecl*, RoutinePtr>> specSubs;
        declarations(spec.decls, *pub, *init, &specSubs);
        out_.specErrorCount = errors_.size();
        if (body) {
            bodyMode_ = true;
            Scope bodyScope;
            bodyScope.parent = pub.get();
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
                    error(*d, pls(323, "subprogram or cursor '" + d->heading.name +
                                           "' is declared in a package specification and must be defined in the package body"));
            code->hasBody = true;
            if (errors_.size() > out_.specErrorCount) code->brokenBody = unit_->owner + "." + unit_->name;
            scope_ = pub.get();
        }
        code->initialiser = std::move(init);
    }

    std::vector<CompileError>& errors() { return errors_; }

    TypePtr namedType(const std::string& name, const ast::TypeDef& def) {
        Scope root;
        scope_ = &root;
        auto holder = newRoutine("", 0, 1);
        routine_ = holder.get();
        TypePtr t = typeDef(name, def);
        scope_ = nullptr;
        routine_ = nullptr;
        return t;
    }

private:
    // ------------------------------------------------------------------ routines and scopes

    RoutinePtr newRoutine(std::string name, int level, int line) {
        auto r = std::make_shared<Routine>();
        r->unit = unit_;
        r->name = std::move(name);
        r->level = level;
        r->line = line;
        out_.routines.push_back(r);
        return r;
    }

    template <class F> void enterRoutine(Routine& r, F&& body) {
        Routine* savedR = routine_;
        int savedL = level_;
        routine_ = &r;
        level_ = r.level;
        body();
        routine_ = savedR;
        level_ = savedL;
    }

    int newSlot() { return routine_->nslots++; }

    struct Found {
        Symbol* sym = nullptr;
        Scope* scope = nullptr;
    };

    Found lookup(const std::string& name) {
        for (Scope* sc = scope_; sc; sc = sc->parent)
            if (Symbol* s = sc->find(name)) return {s, sc};
        return {};
    }

    Scope* findLabelScope(const std::string& label) {
        for (Scope* sc = scope_; sc; sc = sc->parent)
            if (sc->label == label || (!sc->routineName.empty() && sc->routineName == label)) return sc;
        return nullptr;
    }

    void error(const ast::Node& n, OraError e) { errors_.push_back(CompileError{n.line, n.column, std::move(e)}); }
    // "PL/SQL: Statement ignored" and friends carry no number of their own.
    void ignored(const ast::Node& n, const char* what) {
        errors_.push_back(CompileError{n.line, n.column, OraError(0, what)});
    }

    // ------------------------------------------------------------------ types

    TypePtr builtinType(const ast::TypeRef& t, bool sized) {
        const std::string& n = t.name.size() == 1 ? t.name[0] : std::string();
        auto param = [&](size_t i, int dflt) {
            if (i >= t.params.size() || t.params[i] == "*") return dflt;
            return std::atoi(t.params[i].c_str());
        };
        if (n == "PLS_INTEGER" || n == "BINARY_INTEGER") return types::plsInteger();
        auto intRange = [&](const char* name, int64_t lo, int64_t hi, bool notNull) {
            auto ty = makeType(TKind::Int, name);
            ty->hasRange = true;
            ty->rangeLow = lo;
            ty->rangeHigh = hi;
            ty->notNull = notNull;
            return TypePtr(ty);
        };
        if (n == "NATURAL") return intRange("NATURAL", 0, INT32_MAX, false);
        if (n == "NATURALN") return intRange("NATURALN", 0, INT32_MAX, true);
        if (n == "POSITIVE") return intRange("POSITIVE", 1, INT32_MAX, false);
        if (n == "POSITIVEN") return intRange("POSITIVEN", 1, INT32_MAX, true);
        if (n == "SIGNTYPE") return intRange("SIGNTYPE", -1, 1, false);
        if (n == "SIMPLE_INTEGER") {
            auto ty = makeType(TKind::Int, n);
            ty->notNull = true;
            ty->wraps = true;
            return ty;
        }
        if (n == "NUMBER" || n == "DECIMAL" || n == "DEC" || n == "NUMERIC") {
            if (t.params.empty()) return types::number();
            auto ty = makeType(TKind::Num, "NUMBER");
            ty->precision = param(0, 0);
            if (t.params.size() > 1) {
                ty->hasScale = true;
                ty->scale = param(1, 0);
            } else if (ty->precision > 0) {
                ty->hasScale = true;
                ty->scale = 0;
            }
            return ty;
        }
        if (n == "INTEGER" || n == "INT" || n == "SMALLINT") {
            auto ty = makeType(TKind::Num, "INTEGER");
            ty->hasScale = true;
            return ty;
        }
        if (n == "FLOAT" || n == "REAL" || n == "DOUBLE PRECISION" || n == "BINARY_DOUBLE" ||
            n == "BINARY_FLOAT")
            return types::number();
        if (n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2" || n == "STRING" || n == "CHAR" ||
            n == "NCHAR" || n == "CHARACTER" || n == "RAW") {
            bool isChar = n == "CHAR" || n == "NCHAR" || n == "CHARACTER";
            auto ty = makeType(isChar ? TKind::Char : TKind::Str, n == "NVARCHAR2" ? "NVARCHAR2" : isChar ? "CHAR" : "VARCHAR2");
            if (t.params.empty() && !sized) return ty;  // parameters take any length
            ty->maxLen = param(0, isChar ? 1 : 0);
            if (!isChar && t.params.empty()) fail(t, pls(215, "String length constraints must be in range (1 .. 32767)"));
            if (ty->maxLen < 1 || ty->maxLen > 32767) fail(t, pls(215, "String length constraints must be in range (1 .. 32767)"));
            return ty;
        }
        if (n == "CLOB" || n == "NCLOB" || n == "LONG" || n == "BLOB") return makeType(TKind::Str, n);
        if (n == "DATE" || n.rfind("TIMESTAMP", 0) == 0) return types::date();
        if (n == "BOOLEAN") return types::boolean();
        if (n == "SYS_REFCURSOR") return types::refCursor();
        return nullptr;
    }

    // `sized`: a declaration that needs a length (variables, fields); parameters and return
    // types take any length.
    TypePtr resolveType(const ast::TypeRef& t, bool sized = false) {
        if (t.attribute == ast::TypeRef::Attribute::Type) {
            if (TypePtr c = tableColumnType(t)) return c;
            XExprPtr e = nameChain(t, t.name);
            return e->type;
        }
        if (t.attribute == ast::TypeRef::Attribute::RowType) return rowType(t);
        if (TypePtr b = builtinType(t, sized)) return b;
        const ast::QualifiedName& q = t.name;
        if (q.size() == 1) {
            Found f = lookup(q[0]);
            if (f.sym && f.sym->kind == Symbol::Kind::Type) return f.sym->type;
            if (auto u = storedUnit(q[0]); u && u->definedType) return u->definedType;
            notDeclared(t, q[0]);
        }
        std::string full = joinName(q);
        if (full == "SYS.DBMS_DEBUG_VC2COLL" || full == "DBMS_DEBUG_VC2COLL") return vc2coll();
        if (q.size() == 2) {
            if (q[0] == "DBMS_OUTPUT" && q[1] == "CHARARR") return charArr();
            Found f = lookup(q[0]);
            CompiledUnitPtr u = f.sym && f.sym->kind == Symbol::Kind::Package ? f.sym->unit : storedUnit(q[0]);
            if (u && u->publicScope) {
                Symbol* s = u->publicScope->find(q[1]);
                if (s && s->kind == Symbol::Kind::Type) return s->type;
                noComponent(t, q, 1);
            }
            if (auto u2 = storedUnitOf(q[0], q[1]); u2 && u2->definedType) return u2->definedType;
        }
        notDeclared(t, full);
    }

    // table.column%TYPE, owner.table.column%TYPE (a PL/SQL item of the name wins).
    TypePtr tableColumnType(const ast::TypeRef& t) {
        const ast::QualifiedName& q = t.name;
        if (!s_.sql || q.size() < 2 || q.size() > 3 || lookup(q[0]).sym || findLabelScope(q[0])) return nullptr;
        auto columns = s_.sql->tableColumns(q.size() == 3 ? q[0] : s_.currentUser, q[q.size() - 2]);
        if (!columns) return nullptr;
        for (auto& c : *columns)
            if (c.name == q.back()) return typeOfColumn(c);
        noComponent(t, q, q.size() - 1);
    }

    // cursor%ROWTYPE, table%ROWTYPE, owner.table%ROWTYPE.
    TypePtr rowType(const ast::TypeRef& t) {
        const ast::QualifiedName& q = t.name;
        if (q.size() == 1) {
            Found f = lookup(q[0]);
            if (f.sym && f.sym->kind == Symbol::Kind::Cursor && f.sym->cursor && f.sym->cursor->rowType) return f.sym->cursor->rowType;
        }
        if (s_.sql && q.size() <= 2) {
            auto columns = s_.sql->tableColumns(q.size() == 2 ? q[0] : s_.currentUser, q.back());
            if (columns) return recordOfColumns(joinName(q) + "%ROWTYPE", *columns);
        }
        notDeclared(t, joinName(q));
    }

    static TypePtr vc2coll() { return types::dbmsDebugVc2Coll(); }

    static TypePtr charArr() {
        static TypePtr t = [] {
            auto el = makeType(TKind::Str, "VARCHAR2");
            el->maxLen = 32767;
            auto c = makeType(TKind::Coll, "CHARARR");
            c->collKind = CollKind::Assoc;
            c->element = el;
            return TypePtr(c);
        }();
        return t;
    }

    TypePtr typeDef(const std::string& name, const ast::TypeDef& d) {
        auto t = makeType(TKind::Rec, name);
        switch (d.kind) {
        case ast::TypeDef::Kind::Record:
        case ast::TypeDef::Kind::Object:
            t->isObject = d.kind == ast::TypeDef::Kind::Object;
            for (auto& fd : d.fields) {
                TypePtr ft = resolveType(fd.type, true);
                if (fd.notNull) {
                    auto c = std::make_shared<TypeInfo>(*ft);
                    c->notNull = true;
                    ft = c;
                }
                FieldInfo fi{fd.name, ft, {}};
                if (fd.initial) {
                    XExprPtr init = expr(*fd.initial);
                    if (auto* c = dynamic_cast<ConstExpr*>(init.get())) fi.initial = coerce(c->v, *ft);
                    // An empty constructor, e.g. members names_t := names_t()
                    if (auto* k = dynamic_cast<ConstructExpr*>(init.get()); k && k->args.empty())
                        fi.initial = k->made->kind == TKind::Coll ? makeEmptyCollection(k->made) : makeRecord(k->made);
                }
                t->fields.push_back(std::move(fi));
            }
            break;
        case ast::TypeDef::Kind::Table:
        case ast::TypeDef::Kind::Varray: {
            t->kind = TKind::Coll;
            t->element = resolveType(d.element, true);
            if (d.kind == ast::TypeDef::Kind::Varray) {
                t->collKind = CollKind::Varray;
                t->limit = std::atoll(d.varrayLimit.c_str());
            } else if (d.indexed) {
                t->collKind = CollKind::Assoc;
                TypePtr k = resolveType(d.indexBy);
                t->stringKeys = isCharacter(k->kind);
            } else {
                t->collKind = CollKind::Nested;
            }
            break;
        }
        case ast::TypeDef::Kind::RefCursor: t->kind = TKind::Cursor; break;
        }
        return t;
    }

    // ------------------------------------------------------------------ stored units

    CompiledUnitPtr storedUnit(const std::string& name) { return storedUnitOf(s_.currentUser, name); }
    // Another schema's unit is there for this one only with EXECUTE on it.
    CompiledUnitPtr storedUnitOf(const std::string& owner, const std::string& name) {
        if (!unit_->anonymous && unit_->owner == owner && unit_->name == name) return nullptr;
        if (owner != s_.currentUser && owner != "SYS" &&
            !s_.catalog->hasObjectPrivilege(s_.currentUser, owner, name, "EXECUTE"))
            return nullptr;
        CompiledUnitPtr u = findStoredUnit(s_, owner, name);
        if (u) out_.dependencies.push_back(u);
        return u;
    }

    void checkValid(const ast::Node& n, const CompiledUnitPtr& u) {
        if (!u->specValid()) fail(n, pls(905, "object " + u->owner + "." + u->name + " is invalid"));
    }

    // ------------------------------------------------------------------ declarations

    using SubList = std::vector<std::pair<const ast::SubprogramDecl*, RoutinePtr>>;

    void declarations(const ast::DeclList& decls, Scope& scope, BlockStmt& block, SubList* defined,
                      SubList* declaredInSpec = nullptr) {
        // Subprograms first get their symbols so that bodies may call each other.
        SubList local;
        for (auto& d : decls) {
            try {
                declaration(*d, scope, block, defined ? *defined : local, declaredInSpec);
            } catch (const CompileFail& f) {
                errors_.push_back(CompileError{f.line, f.column, f.error});
                if (d->kind == ast::DeclKind::Cursor && d->as<ast::CursorDecl>().query && f.error.message.rfind("PL/SQL: ORA-", 0) == 0)
                    ignored(*d->as<ast::CursorDecl>().query, "PL/SQL: SQL Statement ignored");
                else
                    ignored(*d, "PL/SQL: Item ignored");
            }
        }
        SubList& subs = defined ? *defined : local;
        for (auto& [d, r] : subs) {
            if (!d->body || r->defined) continue;
            defineSubprogram(*d, *r, scope);
        }
    }

    RoutinePtr* findRoutine(std::vector<RoutinePtr>& overloads, const ast::SubprogramDecl& d) {
        for (auto& r : overloads) {
            if (r->params.size() != d.heading.params.size()) continue;
            bool same = true;
            for (size_t i = 0; i < r->params.size(); ++i)
                if (r->params[i].name != d.heading.params[i].name) same = false;
            if (same) return &r;
        }
        return nullptr;
    }

    RoutinePtr matchingDeclaration(Scope& pub, const ast::SubprogramDecl& d) {
        Symbol* s = pub.find(d.heading.name);
        if (!s || s->kind != Symbol::Kind::Subprograms) return nullptr;
        RoutinePtr* r = findRoutine(s->overloads, d);
        return r ? *r : nullptr;
    }

    void declaration(const ast::Decl& d, Scope& scope, BlockStmt& block, SubList& subs, SubList* inSpec) {
        using K = ast::DeclKind;
        switch (d.kind) {
        case K::Variable: {
            auto& v = d.as<ast::VariableDecl>();
            TypePtr t = resolveType(v.type, true);
            if (v.notNull) {
                auto c = std::make_shared<TypeInfo>(*t);
                c->notNull = v.notNull;
                t = c;
            }
            if (v.constant && !v.initial) fail(v, pls(322, "declaration of a constant '" + v.name + "' must contain an initialization assignment"));
            auto init = std::make_unique<InitVarStmt>();
            init->line = v.line;
            init->type = t;
            init->runsCode = v.initial != nullptr;
            if (v.initial) init->value = expr(*v.initial);
            else if (t->notNull) fail(v, pls(218, "a variable declared NOT NULL must have an initialization assignment"));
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
            break;
        }
        case K::Exception: {
            auto def = std::make_unique<ExceptionDef>();
            def->name = d.name;
            Symbol sym;
            sym.kind = Symbol::Kind::Exception;
            sym.exception = def.get();
            scope.syms[d.name] = sym;
            block.exceptions.push_back(std::move(def));
            break;
        }
        case K::Type: {
            Symbol sym;
            sym.kind = Symbol::Kind::Type;
            sym.type = typeDef(d.name, d.as<ast::TypeDecl>().def);
            scope.syms[d.name] = sym;
            break;
        }
        case K::Subtype: {
            auto& st = d.as<ast::SubtypeDecl>();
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
            scope.syms[d.name] = sym;
            break;
        }
        case K::Cursor: {
            auto& c = d.as<ast::CursorDecl>();
            Symbol sym;
            sym.kind = Symbol::Kind::Cursor;
            sym.level = scope.level;
            sym.slot = newSlot();
            sym.type = types::refCursor();
            sym.cursor = cursorQuery(c, scope);
            scope.syms[d.name] = sym;
            break;
        }
        case K::Pragma: {
            auto& p = d.as<ast::PragmaDecl>();
            if (p.pragma != "EXCEPTION_INIT") break;
            if (p.args.size() != 2 || p.args[0]->kind != ast::ExprKind::Name) fail(p, pls(103, "invalid PRAGMA EXCEPTION_INIT"));
            Symbol* s = scope.find(p.args[0]->as<ast::NameExpr>().name);
            if (!s || s->kind != Symbol::Kind::Exception) notDeclared(*p.args[0], p.args[0]->as<ast::NameExpr>().name);
            long long code = 0;
            const ast::Expr* a = p.args[1].get();
            bool neg = false;
            if (a->kind == ast::ExprKind::Unary && a->as<ast::UnaryExpr>().op == ast::UnaryOp::Minus) {
                neg = true;
                a = a->as<ast::UnaryExpr>().operand.get();
            }
            if (a->kind != ast::ExprKind::NumberLiteral) fail(p, pls(702, "second argument to PRAGMA EXCEPTION_INIT must be a numeric literal"));
            code = std::atoll(a->as<ast::NumberLiteral>().text.c_str());
            const_cast<ExceptionDef*>(s->exception)->code = int(neg ? code : -code);
            if (!neg && code == 100) const_cast<ExceptionDef*>(s->exception)->code = 1403;
            break;
        }
        case K::Procedure:
        case K::Function: {
            auto& sd = static_cast<const ast::SubprogramDecl&>(d);
            Symbol& sym = scope.syms[sd.heading.name];
            if (sym.kind != Symbol::Kind::Subprograms) {
                sym = Symbol{};
                sym.kind = Symbol::Kind::Subprograms;
                // A package body sees the specification's overloads under the same name.
                if (inSpec && scope.parent)
                    if (Symbol* spec = scope.parent->find(sd.heading.name); spec && spec->kind == Symbol::Kind::Subprograms)
                        sym.overloads = spec->overloads;
            }
            RoutinePtr r;
            if (RoutinePtr* existing = findRoutine(sym.overloads, sd)) r = *existing;
            if (!r && inSpec) {
                for (auto& [sd2, r2] : *inSpec)
                    if (sd2->heading.name == sd.heading.name && r2->params.size() == sd.heading.params.size()) {
                        bool same = true;
                        for (size_t i = 0; i < r2->params.size(); ++i)
                            if (r2->params[i].name != sd.heading.params[i].name) same = false;
                        if (same) r = r2;
                    }
            }
            if (!r) {
                r = declareSubprogram(sd, scope, scope.level + 1);
                sym.overloads.push_back(r);
            }
            subs.emplace_back(&sd, r);
            break;
        }
        }
    }

    RoutinePtr declareSubprogram(const ast::SubprogramDecl& d, Scope& scope, int level) {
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

    void defineSubprogram(const ast::SubprogramDecl& d, Routine& r, Scope& scope) {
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

    // ------------------------------------------------------------------ blocks and statements

    XStmtPtr compileBlock(const ast::Block& b, Scope& outer, std::string label = {}) {
        Scope scope;
        scope.parent = &outer;
        scope.level = outer.level;
        scope.label = std::move(label);
        if (outer.level == -1) scope.level = level_;
        Scope* saved = scope_;
        scope_ = &scope;
        auto block = std::make_unique<BlockStmt>();
        block->line = b.line;
        block->column = b.column;
        declarations(b.decls, scope, *block, nullptr);
        compileList(b.body, block->body);
        handlers(b.handlers, *block);
        scope_ = saved;
        return block;
    }

    void handlers(const std::vector<ast::ExceptionHandler>& hs, BlockStmt& block) {
        for (auto& h : hs) {
            Handler out;
            for (auto& name : h.exceptions) {
                std::string full = joinName(name);
                if (full == "OTHERS") {
                    out.others = true;
                    continue;
                }
                try {
                    exceptionRef(h, name, out.codes, out.users);
                } catch (const CompileFail& f) {
                    errors_.push_back(CompileError{f.line, f.column, f.error});
                }
            }
            inHandler_++;
            compileList(h.body, out.body);
            inHandler_--;
            block.handlers.push_back(std::move(out));
        }
    }

    void exceptionRef(const ast::Node& at, const ast::QualifiedName& name, std::vector<int>& codes,
                      std::vector<const ExceptionDef*>& users) {
        const ExceptionDef* def = nullptr;
        int code = 0;
        resolveException(at, name, def, code);
        if (def && def->code == 0) users.push_back(def);
        else codes.push_back(def ? def->code : code);
    }

    void resolveException(const ast::Node& at, const ast::QualifiedName& name, const ExceptionDef*& def, int& code) {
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
            CompiledUnitPtr u = f.sym && f.sym->kind == Symbol::Kind::Package ? f.sym->unit : storedUnit(name[0]);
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

    void compileList(const ast::StmtList& in, XStmtList& out) {
        for (auto& st : in) {
            try {
                XStmtPtr x = statement(*st);
                if (x) {
                    x->line = st->line;
                    x->column = st->column;
                    out.stmts.push_back(std::move(x));
                }
            } catch (const CompileFail& f) {
                errors_.push_back(CompileError{f.line, f.column, f.error});
                ignored(*st, st->kind == ast::StmtKind::Sql ? "PL/SQL: SQL Statement ignored" : "PL/SQL: Statement ignored");
            }
        }
    }

    int loopLabel(const ast::Stmt& s) {
        int id = ++labelCounter_;
        for (auto& l : s.labels) loopLabels_.emplace_back(l, id);
        loopLabels_.emplace_back("", id);
        return id;
    }
    void endLoop(const ast::Stmt& s) { loopLabels_.resize(loopLabels_.size() - 1 - s.labels.size()); }

    XStmtPtr statement(const ast::Stmt& st) {
        using K = ast::StmtKind;
        switch (st.kind) {
        case K::Null: return std::make_unique<NullStmt>();
        case K::Assign: return assignment(st.as<ast::AssignStmt>());
        case K::Call: return callStatement(st.as<ast::CallStmt>());
        case K::If: {
            auto& s = st.as<ast::IfStmt>();
            auto x = std::make_unique<IfStmt>();
            for (auto& b : s.branches) {
                XStmtList body;
                XExprPtr c = condition(*b.condition);
                compileList(b.body, body);
                x->branches.emplace_back(std::move(c), std::move(body));
            }
            compileList(s.elseBody, x->elseBody);
            return x;
        }
        case K::Case: {
            auto& s = st.as<ast::CaseStmt>();
            auto x = std::make_unique<CaseStmt>();
            if (s.selector) x->selector = expr(*s.selector);
            for (auto& w : s.whens) {
                XStmtList body;
                XExprPtr c = s.selector ? expr(*w.condition) : condition(*w.condition);
                compileList(w.body, body);
                x->whens.emplace_back(std::move(c), std::move(body));
            }
            x->hasElse = s.hasElse;
            compileList(s.elseBody, x->elseBody);
            return x;
        }
        case K::Loop: {
            auto& s = st.as<ast::LoopStmt>();
            auto x = std::make_unique<LoopStmt>();
            x->labelId = loopLabel(st);
            compileList(s.body, x->body);
            endLoop(st);
            return x;
        }
        case K::While: {
            auto& s = st.as<ast::WhileStmt>();
            auto x = std::make_unique<WhileStmt>();
            x->cond = condition(*s.condition);
            x->labelId = loopLabel(st);
            compileList(s.body, x->body);
            endLoop(st);
            return x;
        }
        case K::ForNumeric: {
            auto& s = st.as<ast::ForNumericStmt>();
            auto x = std::make_unique<ForStmt>();
            x->lo = expr(*s.low);
            x->hi = expr(*s.high);
            x->reverse = s.reverse;
            x->slot = loopBody(st, s.variable, types::plsInteger(), s.endLine, s.body, *x);
            return x;
        }
        case K::Exit:
        case K::Continue: {
            auto x = std::make_unique<ExitStmt>();
            const std::string& label = st.kind == K::Exit ? st.as<ast::ExitStmt>().label : st.as<ast::ContinueStmt>().label;
            const ast::ExprPtr& when = st.kind == K::Exit ? st.as<ast::ExitStmt>().when : st.as<ast::ContinueStmt>().when;
            x->isContinue = st.kind == K::Continue;
            if (loopLabels_.empty()) fail(st, pls(376, "illegal EXIT/CONTINUE statement; it must appear inside a loop"));
            if (!label.empty()) {
                bool found = false;
                for (auto it = loopLabels_.rbegin(); it != loopLabels_.rend(); ++it)
                    if (it->first == label) {
                        x->labelId = it->second;
                        found = true;
                        break;
                    }
                if (!found) fail(st, pls(373, "EXIT label '" + label + "' must label a LOOP statement"));
            }
            if (when) x->when = condition(*when);
            return x;
        }
        case K::Return: {
            auto& s = st.as<ast::ReturnStmt>();
            auto x = std::make_unique<ReturnStmt>();
            if (s.value) {
                if (!routine_->isFunction) fail(st, pls(372, "In a procedure, RETURN statement cannot contain an expression"));
                x->value = expr(*s.value);
                x->resultType = routine_->returnType;
            } else if (routine_->isFunction) {
                fail(st, pls(503, "RETURN statement required for this return from function"));
            }
            return x;
        }
        case K::Raise: {
            auto& s = st.as<ast::RaiseStmt>();
            if (s.exception.empty()) {
                if (!inHandler_) fail(st, pls(367, "a RAISE statement with no exception name must be inside an exception handler"));
                return std::make_unique<ReraiseStmt>();
            }
            auto x = std::make_unique<RaiseStmt>();
            resolveException(st, s.exception, x->user, x->code);
            return x;
        }
        case K::Block: {
            auto& s = st.as<ast::BlockStmt>();
            return compileBlock(*s.block, *scope_, st.labels.empty() ? std::string() : st.labels.front());
        }
        case K::Sql: return sqlStatement(st.as<ast::SqlStmt>().sql);
        case K::ForCursor: return cursorFor(st.as<ast::ForCursorStmt>());
        case K::Open: {
            auto x = std::make_unique<OpenCursorStmt>();
            const std::vector<ast::Argument>* args = nullptr;
            auto q = cursorRef(*st.as<ast::OpenStmt>().cursor, x->cursor, args);
            if (x->cursor.variable) fail(st, pls(221, "'" + describe(*st.as<ast::OpenStmt>().cursor) + "' is not a procedure or is undefined"));
            x->source = namedSource(st, q, args);
            return x;
        }
        case K::OpenFor: {
            auto& s = st.as<ast::OpenForStmt>();
            auto x = std::make_unique<OpenCursorStmt>();
            const std::vector<ast::Argument>* args = nullptr;
            cursorRef(*s.cursor, x->cursor, args);
            if (!x->cursor.variable) fail(*s.cursor, pls(382, "expression is of wrong type"));
            if (s.query) {
                x->source.cursor = inlineQuery(*s.query);
            } else {
                x->source.dynamicText = expr(*s.dynamicText);
                x->source.usingValues = usingValues(s.usingBinds);
            }
            return x;
        }
        case K::Fetch: {
            auto& s = st.as<ast::FetchStmt>();
            auto x = std::make_unique<FetchStmt>();
            const std::vector<ast::Argument>* args = nullptr;
            auto q = cursorRef(*s.cursor, x->cursor, args);
            int columns = q && q->rowType ? int(q->rowType->fields.size()) : -1;
            x->into = rowTargets(st, s.into, s.bulkCollect, columns);
            if (s.limit) x->limit = expr(*s.limit);
            return x;
        }
        case K::Close: {
            auto x = std::make_unique<CloseStmt>();
            const std::vector<ast::Argument>* args = nullptr;
            cursorRef(*st.as<ast::CloseStmt>().cursor, x->cursor, args);
            return x;
        }
        case K::ExecuteImmediate: {
            auto& s = st.as<ast::ExecuteImmediateStmt>();
            if (!s_.sql) fail(st, OraError(942, "ORA-00942: table or view does not exist"));
            auto x = std::make_unique<ExecuteImmediateStmt>();
            x->text = expr(*s.text);
            x->usingValues = usingValues(s.usingBinds);
            if (!s.returningInto.empty()) fail(st, pls(999, "implementation restriction (may be temporary) RETURNING INTO of dynamic SQL"));
            x->into = rowTargets(st, s.into, s.bulkCollect, -1);
            return x;
        }
        case K::Goto: fail(st, pls(999, "implementation restriction (may be temporary) GOTO"));
        default:
            fail(st, OraError(942, "ORA-00942: table or view does not exist"));
        }
    }

    XStmtPtr sqlStatement(const ast::SqlStatement& sql) {
        using K = ast::SqlKind;
        if (s_.sql) {
            // SELECT expressions INTO … FROM dual needs no table: evaluated here when it can be.
            if (sql.kind == K::Select && !sql.into.empty() && !sql.bulkCollect) {
                size_t errors = errors_.size();
                try {
                    if (auto x = dualSelect(sql)) return x;
                } catch (const CompileFail&) {
                }
                errors_.erase(errors_.begin() + long(errors), errors_.end());
            }
            return executedSql(sql);
        }
        if (sql.kind == K::Commit || sql.kind == K::Rollback || sql.kind == K::Savepoint ||
            sql.kind == K::SetTransaction) {
            auto x = std::make_unique<SqlStmt>();
            x->sql = &sql;
            x->noop = true;
            return x;
        }
        if (sql.kind == K::Select)
            if (auto x = dualSelect(sql)) return x;
        fail(tableTokenNode(sql), OraError(942, "PL/SQL: ORA-00942: table or view does not exist"));
    }

    // Where Oracle reports a missing table: the name after FROM / INTO / UPDATE.
    ast::Node tableTokenNode(const ast::SqlStatement& sql) {
        const auto& t = sql.tokens;
        if (t.empty()) return static_cast<const ast::Node&>(sql);
        size_t at = 0;
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].isWord("INTO") || t[i].isWord("FROM") || t[i].isWord("UPDATE")) {
                at = i + 1 < t.size() ? i + 1 : i;
                if (!t[i].isWord("UPDATE")) break;
            }
        return tokenNode(t[at]);
    }

    // Where Oracle reports an invalid identifier: the first place the name is written.
    ast::Node identifierNode(const ast::SqlStatement& sql, const std::string& message) {
        std::vector<std::string> parts;
        for (size_t q = message.find('"'); q != std::string::npos; q = message.find('"', q)) {
            size_t e = message.find('"', q + 1);
            if (e == std::string::npos) break;
            parts.push_back(message.substr(q + 1, e - q - 1));
            q = e + 1;
            if (q >= message.size() || message[q] != '.') break;
        }
        const auto& t = sql.tokens;
        for (size_t i = 0; !parts.empty() && i < t.size(); ++i) {
            bool match = true;
            for (size_t k = 0; k < parts.size() && match; ++k)
                match = i + 2 * k < t.size() && t[i + 2 * k].text == parts[k] && (k == 0 || t[i + 2 * k - 1].isSymbol("."));
            if (match) return tokenNode(t[i]);
        }
        return static_cast<const ast::Node&>(sql);
    }

    // The SQL layer's verdict on a statement at compile time; its columns when it is a query.
    std::vector<SqlColumn> describeSql(const ast::SqlStatement& sql, const SqlBinds& binds) {
        try {
            return s_.sql->describe(sql, binds.buffer);
        } catch (const OraError& e) {
            ast::Node at = e.code == 942 ? tableTokenNode(sql) : e.code == 904 ? identifierNode(sql, e.message)
                                                                                : static_cast<const ast::Node&>(sql);
            fail(at, OraError(e.code, "PL/SQL: " + e.formatted()));
        }
    }

    // The PL/SQL items named in a SQL statement: variables, parameters, record fields, package
    // variables, label- or subprogram-qualified names. Whether such a name really stands for
    // the item (and not for a column) is the SQL layer's decision.
    void collectBinds(const ast::SqlStatement& sql, SqlBinds& out) {
        const auto& t = sql.tokens;
        auto isWord = [&](size_t i) {
            return i < t.size() && (t[i].kind == TokenKind::Identifier || t[i].kind == TokenKind::QuotedIdentifier);
        };
        std::set<std::string> seen;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!isWord(i) || (i > 0 && t[i - 1].isSymbol("."))) continue;
            ast::QualifiedName q{t[i].text};
            size_t start = i;
            while (i + 2 < t.size() && t[i + 1].isSymbol(".") && isWord(i + 2)) {
                q.push_back(t[i + 2].text);
                i += 2;
            }
            if (i + 1 < t.size() && (t[i + 1].isSymbol("(") || t[i + 1].isSymbol("."))) continue;
            std::string key = joinName(q);
            if (seen.count(key) || !mayNameVariable(q)) continue;
            XExprPtr x;
            try {
                x = nameChain(tokenNode(t[start]), q);
            } catch (const CompileFail&) {
                continue;
            }
            if (!x->assignable()) continue;
            seen.insert(key);
            out.buffer.names.push_back(key);
            out.exprs.push_back(std::move(x));
        }
    }

    bool mayNameVariable(const ast::QualifiedName& q) {
        if (q.size() >= 2 && (findLabelScope(q[0]) || isOwnName(q[0]))) return true;
        Found f = lookup(q[0]);
        if (f.sym) return f.sym->kind == Symbol::Kind::Var || f.sym->kind == Symbol::Kind::Package;
        if (q.size() < 2) return false;
        CompiledUnitPtr u = storedUnit(q[0]);
        return u && u->publicScope;
    }

    XStmtPtr executedSql(const ast::SqlStatement& sql) {
        auto x = std::make_unique<SqlExecStmt>();
        x->sql = &sql;
        x->query = sql.kind == ast::SqlKind::Select;
        collectBinds(sql, x->binds);
        std::vector<SqlColumn> columns = describeSql(sql, x->binds);
        if (!sql.into.empty()) {
            if (!x->query && !sql.returning) fail(sql, OraError(933, "PL/SQL: ORA-00933: SQL command not properly ended"));
            x->into = rowTargets(sql, sql.into, sql.bulkCollect, int(columns.size()));
        } else if (x->query) {
            fail(sql, pls(428, "an INTO clause is expected in this SELECT statement"));
        }
        return x;
    }

    // INTO targets of a SELECT, FETCH, RETURNING or EXECUTE IMMEDIATE; `columns` is the row's
    // width when known (-1 when not).
    RowTargets rowTargets(const ast::Node& at, const std::vector<ast::ExprPtr>& into, bool bulk, int columns) {
        RowTargets rt;
        rt.bulk = bulk;
        for (auto& i : into) {
            XExprPtr target = expr(*i);
            if (!target->assignable())
                fail(*i, pls(403, "expression '" + describe(*i) + "' cannot be used as an INTO-target of a SELECT/FETCH statement"));
            TypePtr type = target->type ? target->type : types::null();
            if (bulk && type->kind != TKind::Coll) fail(*i, pls(497, "cannot mix between single row and multi-row (BULK) in INTO list"));
            rt.types.push_back(type);
            rt.targets.push_back(std::move(target));
        }
        if (rt.targets.size() == 1) {
            const TypePtr& t = rt.types[0];
            rt.record = bulk ? t->element && t->element->kind == TKind::Rec : t->kind == TKind::Rec;
        }
        int width = rt.record ? int((bulk ? rt.types[0]->element : rt.types[0])->fields.size()) : int(rt.targets.size());
        if (columns >= 0 && width != columns)
            fail(at, width < columns ? OraError(913, "PL/SQL: ORA-00913: too many values") : OraError(947, "PL/SQL: ORA-00947: not enough values"));
        return rt;
    }

    std::vector<XExprPtr> usingValues(const std::vector<ast::UsingBind>& binds) {
        std::vector<XExprPtr> out;
        for (auto& b : binds) {
            if (b.mode != ast::UsingBind::Mode::In) fail(b, pls(999, "implementation restriction (may be temporary) OUT binds of dynamic SQL"));
            out.push_back(expr(*b.value));
        }
        return out;
    }

    // CURSOR c [(params)] IS query: the parameters are variables seen by the query alone.
    std::shared_ptr<CursorQuery> cursorQuery(const ast::CursorDecl& c, Scope& scope) {
        auto q = std::make_shared<CursorQuery>();
        q->name = c.name;
        q->level = scope.level;
        Scope params;
        params.parent = &scope;
        params.level = scope.level;
        for (auto& p : c.params) {
            ParamInfo pi;
            pi.name = p.name;
            pi.type = resolveType(p.type);
            pi.slot = newSlot();
            if (p.defaultValue) pi.defaultValue = expr(*p.defaultValue);
            Symbol sym;
            sym.kind = Symbol::Kind::Var;
            sym.level = scope.level;
            sym.slot = pi.slot;
            sym.type = pi.type;
            sym.constant = true;
            params.syms[p.name] = sym;
            q->params.push_back(std::move(pi));
        }
        if (c.query) {
            if (!s_.sql) fail(tableTokenNode(*c.query), OraError(942, "PL/SQL: ORA-00942: table or view does not exist"));
            Scope* saved = scope_;
            scope_ = &params;
            struct Restore {
                Scope*& s;
                Scope* v;
                ~Restore() { s = v; }
            } restore{scope_, saved};
            q->sql = c.query.get();
            collectBinds(*c.query, q->binds);
            q->rowType = recordOfColumns(c.name + "%ROWTYPE", describeSql(*c.query, q->binds));
        } else if (c.hasReturn) {
            q->rowType = resolveType(c.returnType);
        }
        return q;
    }

    // An inline query of a FOR loop or OPEN … FOR, compiled in the current scope.
    std::shared_ptr<CursorQuery> inlineQuery(const ast::SqlStatement& sql) {
        if (!s_.sql) fail(tableTokenNode(sql), OraError(942, "PL/SQL: ORA-00942: table or view does not exist"));
        auto q = std::make_shared<CursorQuery>();
        q->sql = &sql;
        q->level = level_;
        collectBinds(sql, q->binds);
        q->rowType = recordOfColumns("", describeSql(sql, q->binds));
        return q;
    }

    // The cursor an OPEN, FETCH, CLOSE or attribute names: an explicit cursor (its query
    // returned, its arguments in `args`) or a cursor variable.
    std::shared_ptr<CursorQuery> cursorRef(const ast::Expr& e, CursorRef& ref, const std::vector<ast::Argument>*& args) {
        const ast::Expr* name = &e;
        if (e.kind == ast::ExprKind::Call) {
            name = e.as<ast::CallExpr>().callee.get();
            args = &e.as<ast::CallExpr>().args;
        }
        if (name->kind == ast::ExprKind::Name) {
            Found f = lookup(name->as<ast::NameExpr>().name);
            if (f.sym && f.sym->kind == Symbol::Kind::Cursor) {
                ref.slot = varExpr(e, *f.sym);
                return f.sym->cursor;
            }
        }
        XExprPtr x = expr(*name);
        if (!x->type || x->type->kind != TKind::Cursor || !x->assignable()) fail(e, pls(456, "item '" + describe(*name) + "' is not a cursor"));
        if (args && !args->empty()) fail(e, pls(306, "wrong number or types of arguments in call to '" + describe(*name) + "'"));
        ref.slot = std::move(x);
        ref.variable = true;
        return nullptr;
    }

    // OPEN c(args) / FOR r IN c(args): the arguments matched to the cursor's parameters.
    CursorSource namedSource(const ast::Node& at, const std::shared_ptr<CursorQuery>& q, const std::vector<ast::Argument>* args) {
        CursorSource src;
        if (!q || !q->sql) fail(at, pls(201, "identifier '" + (q ? q->name : std::string()) + "' must be declared"));
        src.cursor = q;
        src.hops = level_ - q->level;
        src.args.resize(q->params.size());
        size_t n = args ? args->size() : 0;
        if (n > q->params.size()) fail(at, pls(306, "wrong number or types of arguments in call to '" + q->name + "'"));
        for (size_t i = 0; i < n; ++i) {
            const ast::Argument& a = (*args)[i];
            size_t k = i;
            if (!a.name.empty()) {
                k = q->params.size();
                for (size_t j = 0; j < q->params.size(); ++j)
                    if (q->params[j].name == a.name) k = j;
                if (k == q->params.size()) fail(a, pls(306, "wrong number or types of arguments in call to '" + q->name + "'"));
            }
            src.args[k] = expr(*a.value);
        }
        for (size_t i = 0; i < q->params.size(); ++i)
            if (!src.args[i] && !q->params[i].defaultValue) fail(at, pls(306, "wrong number or types of arguments in call to '" + q->name + "'"));
        return src;
    }

    XStmtPtr cursorFor(const ast::ForCursorStmt& s) {
        auto x = std::make_unique<CursorForStmt>();
        if (s.query) {
            x->source.cursor = inlineQuery(*s.query);
        } else {
            const std::vector<ast::Argument>* args = nullptr;
            auto q = cursorRef(*s.cursor, x->cursor, args);
            if (x->cursor.variable) fail(*s.cursor, pls(221, "'" + describe(*s.cursor) + "' is not a procedure or is undefined"));
            x->source = namedSource(s, q, args);
        }
        x->recordType = x->source.cursor->rowType;
        x->recordSlot = loopBody(s, s.record, x->recordType, s.endLine, s.body, *x);
        return x;
    }

    // The body of a FOR loop in a scope of its own that declares the loop's index or record
    // (read-only, a slot of the routine); returns that slot.
    int loopBody(const ast::Stmt& st, const std::string& variable, const TypePtr& type, int endLine,
                 const ast::StmtList& body, LoopBase& loop) {
        Scope loopScope;
        loopScope.parent = scope_;
        loopScope.level = scope_->level;
        if (!st.labels.empty()) loopScope.label = st.labels.front();
        Symbol sym;
        sym.kind = Symbol::Kind::Var;
        sym.level = loopScope.level;
        sym.slot = newSlot();
        sym.type = type;
        sym.constant = true;
        loopScope.syms[variable] = sym;
        routine_->vars.push_back(VarInfo{variable, sym.slot, sym.type, st.line, endLine});
        Scope* saved = scope_;
        scope_ = &loopScope;
        loop.labelId = loopLabel(st);
        compileList(body, loop.body);
        endLoop(st);
        scope_ = saved;
        return sym.slot;
    }

    // SELECT e1, e2 INTO … FROM dual [WHERE c]: evaluated by the engine; null when the
    // statement is not of that shape.
    XStmtPtr dualSelect(const ast::SqlStatement& sql) {
        auto x = std::make_unique<SqlStmt>();
        x->sql = &sql;
        const auto& t = sql.tokens;
        size_t from = t.size();
        int depth = 0;
        for (size_t i = 1; i < t.size(); ++i) {
            if (t[i].isSymbol("(")) depth++;
            if (t[i].isSymbol(")")) depth--;
            if (depth == 0 && t[i].isWord("FROM")) { from = i; break; }
        }
        bool dual = from + 2 <= t.size() && (t[from + 1].isWord("DUAL") ||
                    (t[from + 1].kind == TokenKind::QuotedIdentifier && t[from + 1].text == "DUAL"));
        size_t whereAt = from + 2;
        if (dual && whereAt < t.size() && !t[whereAt].isWord("WHERE")) dual = false;
        if (!dual) return nullptr;
        inSql_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{inSql_};
        if (whereAt < t.size()) {
            std::vector<ast::ExprPtr> cond = parseSelectList(sql, whereAt + 1, t.size());
            if (cond.size() == 1) {
                x->where = condition(*cond[0]);
                keptExprs_.push_back(std::move(cond));
            }
        }
        std::vector<ast::ExprPtr> exprs = parseSelectList(sql, 1, from);
        if (exprs.empty()) return nullptr;
        for (auto& e : exprs) x->selectList.push_back(expr(*e));
        keptExprs_.push_back(std::move(exprs));
        for (auto& i : sql.into) {
            XExprPtr target = expr(*i);
            if (!target->assignable()) fail(*i, pls(403, "expression cannot be used as an INTO-target of a SELECT/FETCH statement"));
            x->intoTypes.push_back(target->type ? target->type : types::null());
            x->into.push_back(std::move(target));
        }
        if (x->into.size() != x->selectList.size())
            fail(sql, OraError(913, sql.into.size() < x->selectList.size() ? "PL/SQL: ORA-00913: too many values" : "PL/SQL: ORA-00947: not enough values"));
        return x;
    }

    ast::Node tokenNode(const Token& t) {
        ast::Node n;
        n.line = t.line;
        n.column = t.column;
        return n;
    }

    // Parses the select list of a FROM-dual query by wrapping each item in a block.
    std::vector<ast::ExprPtr> parseSelectList(const ast::SqlStatement& sql, size_t from, size_t to) {
        std::vector<ast::ExprPtr> out;
        size_t start = from;
        int depth = 0;
        for (size_t i = from; i <= to; ++i) {
            bool end = i == to;
            if (!end) {
                if (sql.tokens[i].isSymbol("(")) depth++;
                if (sql.tokens[i].isSymbol(")")) depth--;
            }
            if (end || (depth == 0 && sql.tokens[i].isSymbol(","))) {
                std::string text = "BEGIN :x := ";
                for (size_t j = start; j < i; ++j) {
                    const Token& tk = sql.tokens[j];
                    if (tk.kind == TokenKind::String) {
                        std::string q;
                        for (char c : tk.text) q += c == '\'' ? std::string("''") : std::string(1, c);
                        text += "'" + q + "' ";
                    } else if (tk.kind == TokenKind::QuotedIdentifier) {
                        text += "\"" + tk.text + "\" ";
                    } else if (tk.kind == TokenKind::Bind) {
                        text += ":" + tk.text + " ";
                    } else {
                        text += tk.text + " ";
                    }
                }
                // A column alias after the expression: drop a trailing bare identifier.
                text += "; END;";
                ParseResult pr = parseUnit(text);
                if (!pr.ok()) return {};
                auto& blk = *pr.unit->as<ast::AnonymousBlockUnit>().block;
                if (blk.body.size() != 1 || blk.body[0]->kind != ast::StmtKind::Assign) return {};
                auto e = std::move(blk.body[0]->as<ast::AssignStmt>().value);
                relocate(*e, sql.tokens[start]);
                out.push_back(std::move(e));
                keptTrees_.push_back(std::shared_ptr<ast::Unit>(std::move(pr.unit)));
                start = i + 1;
            }
        }
        return out;
    }

    void relocate(ast::Expr& e, const Token& t) {
        e.line = t.line;
        e.column = t.column;
    }

    XStmtPtr assignment(const ast::AssignStmt& s) {
        XExprPtr target = expr(*s.target);
        if (!target->assignable()) fail(*s.target, pls(363, "expression '" + describe(*s.target) + "' cannot be used as an assignment target"));
        if (isConstantTarget(*s.target)) fail(*s.target, pls(363, "expression '" + describe(*s.target) + "' cannot be used as an assignment target"));
        XExprPtr value = expr(*s.value);
        TypePtr tt = target->type ? target->type : types::null();
        checkAssignable(*s.value, value->type, tt);
        auto* var = dynamic_cast<VarExpr*>(target.get());
        if (var && var->hops == 0) {
            // s := s || ... appends in place.
            if (isCharacter(tt->kind) && tt->kind == TKind::Str && s.value->kind == ast::ExprKind::Binary) {
                std::vector<const ast::Expr*> parts;
                const ast::Expr* e = s.value.get();
                while (e->kind == ast::ExprKind::Binary && e->as<ast::BinaryExpr>().op == ast::BinaryOp::Concat) {
                    parts.push_back(e->as<ast::BinaryExpr>().right.get());
                    e = e->as<ast::BinaryExpr>().left.get();
                }
                if (!parts.empty() && e->kind == ast::ExprKind::Name && !e->as<ast::NameExpr>().quoted == true) {
                    XExprPtr leftmost = expr(*e);
                    auto* lv = dynamic_cast<VarExpr*>(leftmost.get());
                    if (lv && lv->hops == 0 && lv->slot == var->slot) {
                        auto x = std::make_unique<AppendStmt>();
                        x->slot = var->slot;
                        x->maxLen = tt->maxLen;
                        for (auto it = parts.rbegin(); it != parts.rend(); ++it) x->parts.push_back(expr(**it));
                        return x;
                    }
                }
            }
            if (tt->kind == TKind::Int && !tt->notNull && !tt->hasRange && value->type && value->type->kind == TKind::Int) {
                auto x = std::make_unique<IntAssignStmt>();
                x->slot = var->slot;
                x->value = std::move(value);
                return x;
            }
        }
        auto x = std::make_unique<AssignStmt>();
        x->target = std::move(target);
        x->value = std::move(value);
        x->targetType = tt;
        return x;
    }

    bool isConstantTarget(const ast::Expr& e) {
        if (e.kind != ast::ExprKind::Name) return false;
        Found f = lookup(e.as<ast::NameExpr>().name);
        return f.sym && f.sym->kind == Symbol::Kind::Var && f.sym->constant;
    }

    std::string describe(const ast::Expr& e) {
        switch (e.kind) {
        case ast::ExprKind::Name: return e.as<ast::NameExpr>().name;
        case ast::ExprKind::Member: return describe(*e.as<ast::MemberExpr>().object) + "." + e.as<ast::MemberExpr>().member;
        case ast::ExprKind::NumberLiteral: return e.as<ast::NumberLiteral>().text;
        default: return "";
        }
    }

    void checkAssignable(const ast::Node& at, const TypePtr& from, const TypePtr& to) {
        if (!from || !to || from->kind == TKind::Null) return;
        bool bf = from->kind == TKind::Bool, bt = to->kind == TKind::Bool;
        if (bf != bt) fail(at, pls(382, "expression is of wrong type"));
        if ((from->kind == TKind::Coll || from->kind == TKind::Rec || to->kind == TKind::Coll || to->kind == TKind::Rec) &&
            from.get() != to.get() && from->name != to->name)
            fail(at, pls(382, "expression is of wrong type"));
    }

    // ------------------------------------------------------------------ calls

    // Resolves callee + arguments of a call statement or expression.
    XStmtPtr callStatement(const ast::CallStmt& s) {
        const ast::Expr& c = *s.call;
        const ast::Expr* callee = &c;
        const std::vector<ast::Argument>* args = &noArgs_;
        if (c.kind == ast::ExprKind::Call) {
            callee = c.as<ast::CallExpr>().callee.get();
            args = &c.as<ast::CallExpr>().args;
        }
        ast::QualifiedName q;
        if (!qualified(*callee, q)) fail(c, pls(221, "'" + describe(*callee) + "' is not a procedure or is undefined"));
        // Collection methods used as statements.
        if (q.size() >= 2) {
            const std::string& m = q.back();
            if (m == "DELETE" || m == "EXTEND" || m == "TRIM") {
                ast::QualifiedName baseName(q.begin(), q.end() - 1);
                Found f = lookup(baseName[0]);
                if (f.sym && f.sym->kind == Symbol::Kind::Var)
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
                if (e->type && e->type->kind == TKind::Bool && full.rfind("DBMS_OUTPUT.", 0) == 0) wrongArgs(c, q.back());
                x->args.push_back(std::move(e));
            }
            for (int i : bp->outArgs)
                if (size_t(i) < x->args.size() && !x->args[size_t(i)]->assignable()) wrongArgs(c, q.back());
            return x;
        }
        if (q.size() == 1 && findBuiltinFunction(q[0]))
            fail(*callee, pls(221, "'" + q[0] + "' is not a procedure or is undefined"));
        unresolvedCallee(*callee, q);
    }

    [[noreturn]] void unresolvedCallee(const ast::Node& at, const ast::QualifiedName& q) {
        if (q.size() >= 2) {
            if (isBuiltinPackage(q[0])) noComponent(at, q, 1);
            Found f = lookup(q[0]);
            CompiledUnitPtr u = f.sym && f.sym->kind == Symbol::Kind::Package ? f.sym->unit : (f.sym ? nullptr : storedUnit(q[0]));
            if (u && u->publicScope) {
                checkValid(at, u);
                noComponent(at, q, 1);
            }
        }
        Found f = lookup(q[0]);
        if (f.sym && q.size() == 1) fail(at, pls(221, "'" + q[0] + "' is not a procedure or is undefined"));
        notDeclared(at, joinName(q));
    }

    XStmtPtr collectionProc(const ast::Expr& callee, const std::string& m, const std::vector<ast::Argument>& args) {
        XExprPtr base = expr(*callee.as<ast::MemberExpr>().object);
        if (!base->type || base->type->kind != TKind::Coll) fail(callee, pls(302, "component '" + m + "' must be declared"));
        auto x = std::make_unique<BuiltinProcStmt>();
        const TypeInfo& ct = *base->type;
        if (m == "DELETE") {
            if (ct.collKind == CollKind::Varray && !args.empty()) wrongArgs(callee, "DELETE");
            if (args.size() > 2) wrongArgs(callee, "DELETE");
            x->fn = [n = args.size()](Frame&, std::vector<Value>& a) {
                Value& c = a[0];
                if (c.kind() != VKind::Coll || c.coll().atomicNull) throw oraError(6531);
                Collection& col = c.mutableColl();
                auto key = [&](const Value& k) {
                    return col.stringKeys() ? CollKey{true, 0, strOf(k)} : CollKey{false, numOf(k).truncToInt64Clamped(), {}};
                };
                if (n == 0) col.deleteAll();
                else if (n == 1) { if (!a[1].isNull()) col.deleteKey(key(a[1])); }
                else if (!a[1].isNull() && !a[2].isNull()) col.deleteRange(key(a[1]), key(a[2]));
            };
        } else if (m == "EXTEND") {
            if (ct.collKind == CollKind::Assoc) fail(callee, pls(306, "wrong number or types of arguments in call to 'EXTEND'"));
            if (args.size() > 2) wrongArgs(callee, "EXTEND");
            x->fn = [n = args.size()](Frame&, std::vector<Value>& a) {
                Value& c = a[0];
                if (c.kind() != VKind::Coll || c.coll().atomicNull) throw oraError(6531);
                Collection& col = c.mutableColl();
                int64_t count = n >= 1 ? (a[1].isNull() ? 0 : numOf(a[1]).truncToInt64Clamped()) : 1;
                Value copied;
                if (n == 2) copied = col.get(CollKey{false, numOf(a[2]).truncToInt64Clamped(), {}});
                col.extend(count, n == 2 ? &copied : nullptr);
            };
        } else {
            if (ct.collKind == CollKind::Assoc) fail(callee, pls(306, "wrong number or types of arguments in call to 'TRIM'"));
            if (args.size() > 1) wrongArgs(callee, "TRIM");
            x->fn = [n = args.size()](Frame&, std::vector<Value>& a) {
                Value& c = a[0];
                if (c.kind() != VKind::Coll || c.coll().atomicNull) throw oraError(6531);
                int64_t count = n == 1 ? (a[1].isNull() ? 0 : numOf(a[1]).truncToInt64Clamped()) : 1;
                c.mutableColl().trim(count);
            };
        }
        x->args.push_back(std::move(base));
        for (auto& a : args) x->args.push_back(expr(*a.value));
        x->outArgs = {0};
        return x;
    }

    bool qualified(const ast::Expr& e, ast::QualifiedName& q) {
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

    // Overload set named by q (local, package member or stored subprogram); null if q is not one.
    struct Callable {
        std::vector<RoutinePtr> overloads;
        const PackageCode* package = nullptr;  // called through the package instance
        bool external = false;                 // stored unit: no static parent
        CompiledUnitPtr unit;
    };

    bool isOwnName(const std::string& n) const { return !unit_->anonymous && unit_->name == n; }

    bool findCallable(const ast::Node& at, const ast::QualifiedName& q, Callable& out) {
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

    // A call of a user subprogram; null when q names none.
    XExprPtr userCall(const ast::Node& at, const ast::QualifiedName& q, const std::vector<ast::Argument>& args, bool wantFunction) {
        Callable c;
        if (!findCallable(at, q, c)) return nullptr;
        std::vector<XExprPtr> actual;
        for (auto& a : args) actual.push_back(expr(*a.value));
        // Overload resolution: by count, named parameters, then best type fit.
        const Routine* best = nullptr;
        RoutinePtr bestPtr;
        int bestScore = -1;
        bool tie = false;
        std::vector<int> bestMap;
        for (auto& r : c.overloads) {
            if (r->isFunction != wantFunction) continue;
            std::vector<int> map(r->params.size(), -1);
            bool ok = true;
            size_t pos = 0;
            for (size_t i = 0; i < args.size() && ok; ++i) {
                if (args[i].name.empty()) {
                    if (pos >= map.size()) ok = false;
                    else map[pos++] = int(i);
                } else {
                    size_t j = 0;
                    while (j < r->params.size() && r->params[j].name != args[i].name) ++j;
                    if (j == r->params.size() || map[j] != -1) ok = false;
                    else map[j] = int(i);
                }
            }
            int score = 0;
            for (size_t j = 0; j < map.size() && ok; ++j) {
                if (map[j] < 0) {
                    if (!r->params[j].defaultValue) ok = false;
                    continue;
                }
                int fs = fitScore(actual[size_t(map[j])]->type, r->params[j].type);
                if (fs == 0) ok = false;
                if (r->params[j].mode != ast::ParamMode::In && !actual[size_t(map[j])]->assignable()) ok = false;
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
            bool anyOther = false;
            for (auto& r : c.overloads) anyOther |= r->isFunction != wantFunction;
            if (anyOther && c.overloads.size() == 1) {
                if (wantFunction) fail(at, pls(222, "no function with name '" + q.back() + "' exists in this scope"));
                fail(at, pls(221, "'" + q.back() + "' is not a procedure or is undefined"));
            }
            wrongArgs(at, q.back());
        }
        if (tie) fail(at, pls(307, "too many declarations of '" + q.back() + "' match this call"));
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
            if (bestMap[j] >= 0) {
                b.value = std::move(actual[size_t(bestMap[j])]);
                b.copyBack = best->params[j].mode != ast::ParamMode::In;
                b.targetType = b.value->type;
                if (b.copyBack && isConstantArg(args[size_t(bestMap[j])]))
                    fail(*args[size_t(bestMap[j])].value, pls(363, "expression '" + describe(*args[size_t(bestMap[j])].value) + "' cannot be used as an assignment target"));
            }
            cs.args.push_back(std::move(b));
        }
        return x;
    }

    bool isConstantArg(const ast::Argument& a) { return isConstantTarget(*a.value); }

    // ------------------------------------------------------------------ expressions

    XExprPtr condition(const ast::Expr& e) {
        XExprPtr x = expr(e);
        if (x->type && x->type->kind != TKind::Bool && x->type->kind != TKind::Null)
            fail(e, pls(382, "expression is of wrong type"));
        return x;
    }

    template <class T> std::unique_ptr<T> node(const ast::Node& at, TypePtr t) {
        auto x = std::make_unique<T>();
        x->line = at.line;
        x->column = at.column;
        x->type = std::move(t);
        return x;
    }

    XExprPtr placed(const ast::Node& at, XExprPtr x, TypePtr t) {
        x->line = at.line;
        x->column = at.column;
        x->type = std::move(t);
        return x;
    }

    XExprPtr constant(const ast::Node& at, Value v, TypePtr t) {
        auto x = node<ConstExpr>(at, std::move(t));
        x->v = std::move(v);
        return x;
    }

    XExprPtr expr(const ast::Expr& e) {
        using K = ast::ExprKind;
        switch (e.kind) {
        case K::NumberLiteral: {
            std::string text = e.as<ast::NumberLiteral>().text;
            if (!text.empty() && (text.back() == 'd' || text.back() == 'D' || text.back() == 'f' || text.back() == 'F'))
                text.pop_back();
            Number n = Number::parse(text);
            auto i = n.toInt64();
            if (i && *i >= INT32_MIN && *i <= INT32_MAX && text.find_first_of(".eE") == std::string::npos)
                return constant(e, Value::ofInt(int32_t(*i)), types::plsInteger());
            return constant(e, Value::ofNum(n), types::number());
        }
        case K::StringLiteral: {
            auto t = makeType(TKind::Char, "CHAR");
            return constant(e, Value::ofStr(e.as<ast::StringLiteral>().value), t);
        }
        case K::TypedLiteral: {
            auto& tl = e.as<ast::TypedLiteral>();
            if (tl.typeName == "DATE") {
                try {
                    return constant(e, Value::ofDate(toDate(tl.value, "YYYY-MM-DD")), types::date());
                } catch (const OraError& err) {
                    fail(e, err);
                }
            }
            if (tl.typeName == "TIMESTAMP")
                return constant(e, Value::ofDate(toDate(tl.value.substr(0, 19), "YYYY-MM-DD HH24:MI:SS")), types::date());
            fail(e, pls(201, "identifier '" + tl.typeName + "' must be declared"));
        }
        case K::Null: return constant(e, Value(), types::null());
        case K::Boolean: return constant(e, Value::ofBool(e.as<ast::BooleanLiteral>().value), types::boolean());
        case K::Name:
        case K::Member: {
            ast::QualifiedName q;
            if (qualified(e, q)) return nameChain(e, q);
            auto& m = e.as<ast::MemberExpr>();
            return member(e, expr(*m.object), m.member);
        }
        case K::Bind: return bind(e);
        case K::Call: return call(e.as<ast::CallExpr>());
        case K::Attribute: {
            auto& a = e.as<ast::AttributeExpr>();
            if (a.object->kind == K::Name && a.object->as<ast::NameExpr>().name == "SQL") {
                auto x = node<SqlAttrExpr>(e, a.attribute == "ROWCOUNT" ? types::number() : types::boolean());
                x->attr = a.attribute;
                return x;
            }
            static const std::map<std::string, CursorAttr> attrs{{"FOUND", CursorAttr::Found}, {"NOTFOUND", CursorAttr::NotFound},
                                                                 {"ISOPEN", CursorAttr::IsOpen}, {"ROWCOUNT", CursorAttr::RowCount}};
            auto it = attrs.find(a.attribute);
            if (it == attrs.end()) fail(e, pls(201, "identifier '" + describe(*a.object) + "' must be declared"));
            auto x = node<CursorAttrExpr>(e, it->second == CursorAttr::RowCount ? types::number() : types::boolean());
            const std::vector<ast::Argument>* args = nullptr;
            cursorRef(*a.object, x->cursor, args);
            x->attr = it->second;
            return x;
        }
        case K::Unary: {
            auto& u = e.as<ast::UnaryExpr>();
            XExprPtr a = expr(*u.operand);
            if (u.op == ast::UnaryOp::Not) {
                if (a->type && a->type->kind != TKind::Bool && a->type->kind != TKind::Null) wrongArgs(e, "NOT");
                auto x = node<NotExpr>(e, types::boolean());
                x->a = std::move(a);
                return x;
            }
            if (u.op == ast::UnaryOp::Plus) return a;
            if (a->type && (a->type->kind == TKind::Bool || a->type->kind == TKind::Coll || a->type->kind == TKind::Rec)) wrongArgs(e, "-");
            if (auto* c = dynamic_cast<ConstExpr*>(a.get()); c && c->v.kind() == VKind::Int && c->v.asInt() != INT32_MIN) {
                c->v = Value::ofInt(-c->v.asInt());
                return a;
            }
            if (auto* c = dynamic_cast<ConstExpr*>(a.get()); c && c->v.kind() == VKind::Num) {
                c->v = Value::ofNum(-c->v.asNum());
                return a;
            }
            auto x = node<NegExpr>(e, a->type && a->type->kind == TKind::Int ? types::plsInteger() : types::number());
            x->a = std::move(a);
            return x;
        }
        case K::Binary: return binary(e.as<ast::BinaryExpr>());
        case K::IsNull: {
            auto x = node<IsNullExpr>(e, types::boolean());
            x->a = expr(*e.as<ast::IsNullExpr>().operand);
            x->negated = e.as<ast::IsNullExpr>().negated;
            return x;
        }
        case K::MultisetCondition: {
            auto& m = e.as<ast::MultisetConditionExpr>();
            static constexpr std::pair<ast::MultisetTest, std::pair<MultisetOp, const char*>> kTests[] = {
                {ast::MultisetTest::IsEmpty, {MultisetOp::IsEmpty, "IS EMPTY"}},
                {ast::MultisetTest::MemberOf, {MultisetOp::Member, "MEMBER OF"}},
                {ast::MultisetTest::SubmultisetOf, {MultisetOp::Included, "SUBMULTISET OF"}},
            };
            const auto& [op, name] = std::find_if(std::begin(kTests), std::end(kTests),
                                                  [&](const auto& t) { return t.first == m.test; })->second;
            return multiset(e, op, m.negated, expr(*m.operand), m.collection ? expr(*m.collection) : nullptr, name);
        }
        case K::Like: {
            auto& l = e.as<ast::LikeExpr>();
            auto x = node<LikeExpr>(e, types::boolean());
            x->a = expr(*l.operand);
            x->pattern = expr(*l.pattern);
            if (l.escape) x->escape = expr(*l.escape);
            x->negated = l.negated;
            return x;
        }
        case K::Between: {
            auto& b = e.as<ast::BetweenExpr>();
            auto x = node<BetweenExpr>(e, types::boolean());
            x->a = expr(*b.operand);
            x->lo = expr(*b.low);
            x->hi = expr(*b.high);
            x->negated = b.negated;
            return x;
        }
        case K::In: {
            auto& in = e.as<ast::InExpr>();
            auto x = node<InExpr>(e, types::boolean());
            x->a = expr(*in.operand);
            for (auto& i : in.list) x->list.push_back(expr(*i));
            x->negated = in.negated;
            return x;
        }
        case K::Case: {
            auto& c = e.as<ast::CaseExpr>();
            auto x = node<CaseExpr>(e, nullptr);
            if (c.selector) x->selector = expr(*c.selector);
            for (auto& w : c.whens) {
                XExprPtr cond = c.selector ? expr(*w.condition) : condition(*w.condition);
                XExprPtr r = expr(*w.result);
                if (!x->type || x->type->kind == TKind::Null) x->type = r->type;
                x->whens.emplace_back(std::move(cond), std::move(r));
            }
            if (c.elseResult) x->elseResult = expr(*c.elseResult);
            if (!x->type && x->elseResult) x->type = x->elseResult->type;
            if (x->type && x->type->kind == TKind::Char) x->type = types::varchar2();
            return x;
        }
        case K::Subquery: fail(e, pls(405, "subquery not allowed in this context"));
        case K::Star: fail(e, pls(103, "Encountered the symbol \"*\""));
        }
        fail(e, pls(103, "unsupported expression"));
    }

    XExprPtr bind(const ast::Expr& e) {
        const std::string& n = e.as<ast::BindExpr>().name;
        if (!s_.binds) fail(e, pls(49, "bad bind variable '" + n + "'"));
        for (size_t i = 0; i < s_.binds->size(); ++i)
            if ((*s_.binds)[i].name == n) {
                auto x = node<BindExpr>(e, bindType((*s_.binds)[i].value));
                x->index = int(i);
                return x;
            }
        fail(e, pls(49, "bad bind variable '" + n + "'"));
    }

    TypePtr bindType(const Value& v) {
        switch (v.kind()) {
        case VKind::Int: return types::plsInteger();
        case VKind::Num: return types::number();
        case VKind::Date: return types::date();
        case VKind::Bool: return types::boolean();
        case VKind::Coll: return v.coll().type;
        default: return types::varchar2();
        }
    }

    // name, a.b, a.b.c: variables, fields, package members, zero-argument functions.
    XExprPtr nameChain(const ast::Node& at, const ast::QualifiedName& q) {
        if (inSql_ && ((q.size() == 1 && q[0] == "DUMMY") || (q.size() == 2 && q[0] == "DUAL" && q[1] == "DUMMY")))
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
            x = globalName(at, q, used);
        }
        for (; used < q.size(); ++used) x = member(partPosition(at, q, used), std::move(x), q[used]);
        return x;
    }

    XExprPtr varExpr(const ast::Node& at, const Symbol& s) {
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

    XExprPtr symbolExpr(const ast::Node& at, const ast::QualifiedName& q, Found f, size_t& used) {
        Symbol& s = *f.sym;
        switch (s.kind) {
        case Symbol::Kind::Var: return varExpr(at, s);
        case Symbol::Kind::Subprograms: {
            if (auto x = userCall(at, {q[0]}, noArgs_, true)) return x;
            wrongArgs(at, q[0]);
        }
        case Symbol::Kind::Package: return packageMember(at, s.unit, q, used);
        case Symbol::Kind::Exception: fail(at, pls(321, "expression '" + q[0] + "' is inappropriate as the left hand side of an assignment statement"));
        default: break;
        }
        fail(at, pls(382, "expression is of wrong type"));
    }

    XExprPtr packageMember(const ast::Node& at, const CompiledUnitPtr& u, const ast::QualifiedName& q, size_t& used) {
        checkValid(at, u);
        if (q.size() < used + 1) fail(at, pls(221, "'" + q[0] + "' is not a procedure or is undefined"));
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

    XExprPtr globalName(const ast::Node& at, const ast::QualifiedName& q, size_t& used) {
        const std::string& n = q[0];
        if (q.size() == 1) {
            if (const BuiltinFunction* bf = findBuiltinFunction(n); bf && bf->minArgs == 0) {
                auto x = node<BuiltinExpr>(at, makeType(bf->result, ""));
                x->fn = bf->fn;
                if (n == "SQLCODE" || n == "SQLERRM") x->type = n == "SQLCODE" ? types::plsInteger() : types::varchar2();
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

    // object.member: record field or collection method without arguments.
    XExprPtr member(const ast::Node& at, XExprPtr base, const std::string& m) {
        const TypePtr& t = base->type;
        if (t && t->kind == TKind::Rec) {
            int i = t->fieldIndex(m);
            if (i < 0) fail(at, pls(302, "component '" + m + "' must be declared"));
            auto x = node<FieldExpr>(at, t->fields[size_t(i)].type);
            x->base = std::move(base);
            x->index = i;
            return x;
        }
        if (t && t->kind == TKind::Coll) {
            static const std::map<std::string, CollMethod> methods{
                {"COUNT", CollMethod::Count}, {"FIRST", CollMethod::First}, {"LAST", CollMethod::Last},
                {"LIMIT", CollMethod::Limit}};
            auto it = methods.find(m);
            if (it == methods.end()) fail(at, pls(302, "component '" + m + "' must be declared"));
            TypePtr rt = (it->second == CollMethod::First || it->second == CollMethod::Last) && t->stringKeys
                             ? types::varchar2() : types::plsInteger();
            auto x = node<CollMethodExpr>(at, rt);
            x->base = std::move(base);
            x->method = it->second;
            return x;
        }
        fail(at, pls(302, "component '" + m + "' must be declared"));
    }

    XExprPtr call(const ast::CallExpr& c) {
        if (c.trimSide != ast::TrimSide::None) {
            const TrimSide side = c.trimSide == ast::TrimSide::Leading    ? TrimSide::Leading
                                  : c.trimSide == ast::TrimSide::Trailing ? TrimSide::Trailing
                                                                          : TrimSide::Both;
            return builtinCall(c, trimFromFunction(side), "TRIM");
        }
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
                        CollMethod m = q.back() == "NEXT" ? CollMethod::Next : q.back() == "PRIOR" ? CollMethod::Prior : CollMethod::Exists;
                        TypePtr rt = m == CollMethod::Exists ? types::boolean() : base->type->stringKeys ? types::varchar2() : types::plsInteger();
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
            if (f.sym && f.sym->kind == Symbol::Kind::Type && q.size() == 1) return construct(c, f.sym->type, q[0]);
            if (auto x = userCall(c, q, c.args, true)) return x;
            std::string full = joinName(q);
            if (q.size() == 3 && q[0] == "SYS") full = q[1] + "." + q[2];
            if (full == "SYS.DBMS_DEBUG_VC2COLL" || full == "DBMS_DEBUG_VC2COLL") return construct(c, vc2coll(), "DBMS_DEBUG_VC2COLL");
            if (q.size() == 2 && q[0] == "SYS") full = q[1];
            if (!f.sym) {
                if (const BuiltinFunction* bf = findBuiltinFunction(full)) return builtinCall(c, *bf, q.back());
                if (q.size() == 1) {
                    if (auto u = storedUnit(q[0]); u && u->definedType) return construct(c, u->definedType, q[0]);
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

    [[noreturn]] void unresolvedFunction(const ast::CallExpr& c, const ast::QualifiedName& q) {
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
                if (u->routine && !u->routine->isFunction) fail(c, pls(222, "no function with name '" + q[0] + "' exists in this scope"));
                wrongArgs(c, q[0]);
            }
            if (findBuiltinProcedure(q[0])) fail(c, pls(222, "no function with name '" + q[0] + "' exists in this scope"));
        }
        notDeclared(c, joinName(q));
    }

    XExprPtr element(const ast::CallExpr& c, XExprPtr base) {
        if (!base->type || base->type->kind != TKind::Coll) {
            if (auto* call = dynamic_cast<CallExpr*>(base.get()); call && c.args.empty()) return base;
            fail(c, pls(222, "no function with name '" + describe(*c.callee) + "' exists in this scope"));
        }
        if (c.args.size() != 1) wrongArgs(c, describe(*c.callee));
        auto x = node<ElementExpr>(c, base->type->element);
        x->base = std::move(base);
        x->key = expr(*c.args[0].value);
        return x;
    }

    XExprPtr construct(const ast::CallExpr& c, const TypePtr& t, const std::string& name) {
        if (t->kind == TKind::Coll && t->collKind == CollKind::Assoc) fail(c, pls(222, "no function with name '" + name + "' exists in this scope"));
        if (t->kind == TKind::Rec && !t->isObject) fail(c, pls(222, "no function with name '" + name + "' exists in this scope"));
        if (t->kind == TKind::Rec && c.args.size() != t->fields.size()) wrongArgs(c, name);
        auto x = node<ConstructExpr>(c, t);
        x->made = t;
        for (auto& a : c.args) x->args.push_back(expr(*a.value));
        return x;
    }

    XExprPtr builtinCall(const ast::CallExpr& c, const BuiltinFunction& bf, const std::string& name) {
        int n = int(c.args.size());
        if (n < bf.minArgs || n > bf.maxArgs) wrongArgs(c, name);
        std::vector<XExprPtr> args;
        for (auto& a : c.args) args.push_back(expr(*a.value));
        for (auto& a : args)
            if (a->type && (a->type->kind == TKind::Coll || a->type->kind == TKind::Rec ||
                            (a->type->kind == TKind::Bool && name != "NVL" && name != "COALESCE" && name != "NVL2")))
                wrongArgs(c, name);
        TypePtr rt = makeType(bf.result, "");
        if (name == "MOD" && args[0]->type && args[1]->type && args[0]->type->kind == TKind::Int &&
            args[1]->type->kind == TKind::Int) {
            return placed(c, makeIntArith(ArithOp::Mod, std::move(args[0]), std::move(args[1])), types::plsInteger());
        }
        if ((name == "NVL" || name == "COALESCE" || name == "NVL2" || name == "GREATEST" || name == "LEAST" ||
             name == "NULLIF" || name == "DECODE") && !args.empty()) {
            const TypePtr& at = args[name == "NVL2" || name == "DECODE" ? std::min<size_t>(args.size() - 1, name == "DECODE" ? 2 : 1) : 0]->type;
            rt = at && at->kind != TKind::Null ? at : types::varchar2();
            if (rt->kind == TKind::Char) rt = types::varchar2();
            if (rt->kind == TKind::Int && name != "NVL") rt = types::number();
            if (name == "NVL" && rt->kind == TKind::Int && !(args[1]->type && args[1]->type->kind == TKind::Int)) rt = types::number();
        }
        if (name == "ROUND" || name == "TRUNC") {
            if (!args.empty() && args[0]->type && args[0]->type->kind == TKind::Date) rt = types::date();
        }
        if (name == "DECODE" && !inSql_) fail(c, pls(204, "function or pseudo-column 'DECODE' may be used inside a SQL statement only"));
        auto x = node<BuiltinExpr>(c, rt);
        x->fn = bf.fn;
        x->args = std::move(args);
        return x;
    }

    // Multiset conditions take nested tables; two multisets must be of one type.
    XExprPtr multiset(const ast::Node& at, MultisetOp op, bool negated, XExprPtr a, XExprPtr b, const char* name) {
        auto nested = [](const XExprPtr& x) {
            return x->type && x->type->kind == TKind::Coll && x->type->collKind == CollKind::Nested;
        };
        const bool ok = op == MultisetOp::Member ? nested(b)
                        : op == MultisetOp::IsEmpty ? nested(a)
                                                    : nested(a) && nested(b) && a->type == b->type;
        if (!ok) wrongArgs(at, name);
        auto x = node<MultisetExpr>(at, types::boolean());
        x->op = op;
        x->negated = negated;
        x->a = std::move(a);
        x->b = std::move(b);
        return x;
    }

    XExprPtr binary(const ast::BinaryExpr& b) {
        using Op = ast::BinaryOp;
        XExprPtr l = expr(*b.left), r = expr(*b.right);
        auto kindOf = [](const XExprPtr& x) { return x->type ? x->type->kind : TKind::Null; };
        TKind lk = kindOf(l), rk = kindOf(r);
        auto badOperand = [&](const char* op) {
            for (TKind k : {lk, rk})
                if (k == TKind::Rec || k == TKind::Coll || k == TKind::Bool) wrongArgs(b, op);
        };
        switch (b.op) {
        case Op::And:
        case Op::Or: {
            for (TKind k : {lk, rk})
                if (k != TKind::Bool && k != TKind::Null) wrongArgs(b, b.op == Op::And ? "AND" : "OR");
            auto x = node<LogicExpr>(b, types::boolean());
            x->isAnd = b.op == Op::And;
            x->a = std::move(l);
            x->b = std::move(r);
            return x;
        }
        case Op::Concat: {
            badOperand("||");
            auto x = node<ConcatExpr>(b, types::varchar2());
            x->a = std::move(l);
            x->b = std::move(r);
            return x;
        }
        case Op::Equal: case Op::NotEqual: case Op::Less: case Op::LessEqual: case Op::Greater: case Op::GreaterEqual: {
            static const char* names[] = {"=", "!=", "<", "<=", ">", ">="};
            CmpOp op = b.op == Op::Equal ? CmpOp::Eq : b.op == Op::NotEqual ? CmpOp::Ne : b.op == Op::Less ? CmpOp::Lt
                     : b.op == Op::LessEqual ? CmpOp::Le : b.op == Op::Greater ? CmpOp::Gt : CmpOp::Ge;
            if ((lk == TKind::Bool) != (rk == TKind::Bool) && lk != TKind::Null && rk != TKind::Null) wrongArgs(b, names[int(op)]);
            if (lk == TKind::Coll && rk == TKind::Coll && (op == CmpOp::Eq || op == CmpOp::Ne))
                return multiset(b, MultisetOp::Equal, op == CmpOp::Ne, std::move(l), std::move(r), names[int(op)]);
            if (lk == TKind::Rec || lk == TKind::Coll || rk == TKind::Rec || rk == TKind::Coll) wrongArgs(b, names[int(op)]);
            if (lk == TKind::Int && rk == TKind::Int)
                return placed(b, makeIntCompare(op, std::move(l), std::move(r)), types::boolean());
            auto x = node<CompareExpr>(b, types::boolean());
            x->op = op;
            x->intOperands = lk == TKind::Int && rk == TKind::Int;
            x->padded = lk == TKind::Char && rk == TKind::Char;
            x->a = std::move(l);
            x->b = std::move(r);
            return x;
        }
        default: break;
        }
        static const char* opNames[] = {"+", "-", "*", "/", "**", "||", "MOD", "REM"};
        badOperand(opNames[int(b.op)]);
        ArithOp op = b.op == Op::Add ? ArithOp::Add : b.op == Op::Subtract ? ArithOp::Sub : b.op == Op::Multiply ? ArithOp::Mul
                   : b.op == Op::Divide ? ArithOp::Div : b.op == Op::Power ? ArithOp::Pow : b.op == Op::Mod ? ArithOp::Mod : ArithOp::Rem;
        if (lk == TKind::Int && rk == TKind::Int && (op == ArithOp::Add || op == ArithOp::Sub || op == ArithOp::Mul || op == ArithOp::Mod)) {
            bool wraps = l->type->wraps || r->type->wraps;
            if (!wraps) return placed(b, makeIntArith(op, std::move(l), std::move(r)), types::plsInteger());
            auto x = node<IntArithExpr>(b, l->type->wraps ? l->type : r->type);
            x->op = op;
            x->wraps = wraps;
            x->a = std::move(l);
            x->b = std::move(r);
            return x;
        }
        TypePtr rt = types::number();
        if ((lk == TKind::Date) != (rk == TKind::Date) && (op == ArithOp::Add || op == ArithOp::Sub)) rt = types::date();
        auto x = node<ArithExpr>(b, rt);
        x->op = op;
        x->a = std::move(l);
        x->b = std::move(r);
        return x;
    }

    SessionState& s_;
    CompiledUnit& out_;
    UnitPtr unit_;
    Routine* routine_ = nullptr;
    int level_ = 0;
    Scope* scope_ = nullptr;
    bool bodyMode_ = false;
    int inHandler_ = 0;
    bool inSql_ = false;  // compiling a select list or WHERE of a FROM-dual query
    int labelCounter_ = 0;
    std::vector<std::pair<std::string, int>> loopLabels_;
    std::vector<CompileError> errors_;
    std::vector<std::vector<ast::ExprPtr>> keptExprs_;
    std::vector<std::shared_ptr<ast::Unit>> keptTrees_;
    const std::vector<ast::Argument> noArgs_;

public:
    void handOverTrees(CompiledUnit& out) {
        for (auto& t : keptTrees_) out.trees.push_back(t);
        auto holder = std::make_shared<std::vector<std::vector<ast::ExprPtr>>>(std::move(keptExprs_));
        keptHolder_ = holder;
    }
    std::shared_ptr<void> keptHolder_;
};

// ---------------------------------------------------------------------------------------------

namespace {

UnitPtr unitInfoFor(const std::string& owner, const std::string& name, UnitType type, bool anonymous,
                    std::string source, bool invokerRights = false) {
    auto u = std::make_shared<UnitInfo>();
    u->anonymous = anonymous;
    u->invokerRights = invokerRights;
    u->owner = owner;
    u->name = name;
    u->type = type;
    u->source = std::move(source);
    u->ns = anonymous ? CodeNamespace::AnonymousBlock
          : type == UnitType::PackageBody ? CodeNamespace::PackageBody
          : type == UnitType::Trigger ? CodeNamespace::Trigger : CodeNamespace::PackageSpecOrTopLevel;
    return u;
}

// Keeps compile-time leftovers (parsed select lists) alive with the unit.
struct KeepAlive : ast::Unit {
    KeepAlive() : ast::Unit(ast::UnitKind::Sql) {}
    std::shared_ptr<void> payload;
};

void finish(Compiler& c, CompiledUnit& out) {
    c.handOverTrees(out);
    auto k = std::make_shared<KeepAlive>();
    k->payload = c.keptHolder_;
    out.trees.push_back(k);
    out.errors = std::move(c.errors());
}

}  // namespace

std::string diagnosticText(const OraError& e) {
    if (e.code == 0 || e.message.rfind("PL/SQL:", 0) == 0) return e.message;
    return e.formatted();
}

std::string formatDiagnostics(const std::vector<CompileError>& errors) {
    std::string out;
    for (auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += "ORA-06550: line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ":\n";
        out += diagnosticText(e.error);
    }
    return out;
}

namespace {

// An anonymous block compiled by `compileTop` (at top level or inside a paused frame).
template <class CompileTop>
CompiledUnitPtr compileBlockUnit(SessionState& s, std::shared_ptr<ast::Unit> tree, std::string source,
                                 CompileTop&& compileTop) {
    auto out = std::make_shared<CompiledUnit>();
    out->anonymous = true;
    out->trees.push_back(tree);
    out->sourceText = source;
    UnitPtr info = unitInfoFor("", "", UnitType::Procedure, true, std::move(source));
    Compiler c(s, *out, info);
    out->routine = compileTop(c, tree->as<ast::AnonymousBlockUnit>());
    finish(c, *out);
    return out;
}

}  // namespace

CompiledUnitPtr compileAnonymousBlock(SessionState& s, std::shared_ptr<ast::Unit> tree, std::string source) {
    return compileBlockUnit(s, std::move(tree), std::move(source), [](Compiler& c, const ast::AnonymousBlockUnit& ab) {
        return c.topRoutine(*ab.block, ab.labels);
    });
}

CompiledUnitPtr compileBlockInFrame(SessionState& s, std::shared_ptr<ast::Unit> tree, std::string source,
                                    const Frame& frame) {
    return compileBlockUnit(s, std::move(tree), std::move(source), [&](Compiler& c, const ast::AnonymousBlockUnit& ab) {
        return c.blockInFrame(*ab.block, frame);
    });
}

// AUTHID CURRENT_USER of a procedure, function or package; a package body follows its spec.
static bool invokerRightsOf(const ast::Unit& tree) {
    switch (tree.kind) {
    case ast::UnitKind::Procedure: return tree.as<ast::ProcedureUnit>().subprogram->heading.authid == "CURRENT_USER";
    case ast::UnitKind::Function: return tree.as<ast::FunctionUnit>().subprogram->heading.authid == "CURRENT_USER";
    case ast::UnitKind::Package: return tree.as<ast::PackageUnit>().authid == "CURRENT_USER";
    default: return false;
    }
}

CompiledUnitPtr compileStoredUnit(SessionState& s, const StoredUnit& unit, const StoredUnit* body) {
    // Names in a stored unit resolve in its owner's schema, with its owner's privileges.
    ActingAs owner(s, unit.owner);
    auto out = std::make_shared<CompiledUnit>();
    out->type = unit.type;
    out->owner = unit.owner;
    out->name = unit.name;
    out->sourceText = unit.source + (body ? "\n/\n" + body->source : std::string());
    ParseResult pr = parseUnit("CREATE " + unit.source);
    auto shiftErrors = [](std::vector<CompileError>& errs) {
        for (auto& e : errs)
            if (e.line == 1 && e.column > 7) e.column -= 7;
    };
    if (!pr.ok()) {
        out->errors = std::move(pr.errors);
        shiftErrors(out->errors);
        if (out->errors.empty()) out->errors.push_back(CompileError{1, 1, OraError(103, "unsupported unit", OraError::Facility::PLS)});
        return out;
    }
    std::shared_ptr<ast::Unit> tree(std::move(pr.unit));
    out->trees.push_back(tree);
    const bool invokerRights = invokerRightsOf(*tree);
    UnitPtr info = unitInfoFor(unit.owner, unit.name, unit.type, false, unit.source, invokerRights);
    Compiler c(s, *out, info);
    try {
        switch (tree->kind) {
        case ast::UnitKind::Procedure:
            out->routine = c.topSubprogram(*tree->as<ast::ProcedureUnit>().subprogram);
            break;
        case ast::UnitKind::Function:
            out->routine = c.topSubprogram(*tree->as<ast::FunctionUnit>().subprogram);
            break;
        case ast::UnitKind::Package: {
            std::shared_ptr<ast::Unit> bodyTree;
            if (body) {
                ParseResult br = parseUnit("CREATE " + body->source);
                if (br.ok() && br.unit->kind == ast::UnitKind::PackageBody) bodyTree = std::shared_ptr<ast::Unit>(std::move(br.unit));
            }
            if (bodyTree) {
                out->trees.push_back(bodyTree);
                // Body code reports its own unit in backtraces.
                UnitPtr binfo = unitInfoFor(unit.owner, unit.name, UnitType::PackageBody, false, body->source, invokerRights);
                Compiler cb(s, *out, binfo);
                cb.package(tree->as<ast::PackageUnit>(), &bodyTree->as<ast::PackageBodyUnit>());
                if (out->package) out->package->bodyUnit = binfo;
                finish(cb, *out);
                return out;
            }
            c.package(tree->as<ast::PackageUnit>(), nullptr);
            break;
        }
        case ast::UnitKind::Type:
            out->definedType = c.namedType(unit.name, tree->as<ast::TypeUnit>().def);
            break;
        default: break;
        }
    } catch (const CompileFail& f) {
        c.errors().push_back(CompileError{f.line, f.column, f.error});
    }
    finish(c, *out);
    return out;
}

}  // namespace ruvo::engine
