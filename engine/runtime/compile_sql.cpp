// Embedded SQL and cursors: the SQL layer describes each statement at compile time (its
// errors are the statement's); the PL/SQL items a statement names become binds; INTO targets,
// cursor parameters and FROM-dual queries the engine evaluates itself.
#include "runtime/compiler_internal.h"
#include "runtime/fetch_rules.h"

#include <set>

namespace ruvo::engine::compile {

// An SQL statement in PL/SQL needs the SQL layer, except transaction control (a no-op without
// one) and FROM-dual queries the engine evaluates itself.
XStmtPtr Compiler::sqlStatement(const ast::SqlStatement& sql) {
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
ast::Node Compiler::tableTokenNode(const ast::SqlStatement& sql) {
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
ast::Node Compiler::identifierNode(const ast::SqlStatement& sql, const std::string& message) {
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
            match = i + 2 * k < t.size() && t[i + 2 * k].text == parts[k] &&
                    (k == 0 || t[i + 2 * k - 1].isSymbol("."));
        if (match) return tokenNode(t[i]);
    }
    return static_cast<const ast::Node&>(sql);
}

// The SQL layer's verdict on a statement at compile time; its columns when it is a query.
std::vector<SqlColumn> Compiler::describeSql(const ast::SqlStatement& sql, const SqlBinds& binds) {
    try {
        return s_.sql->describe(sql, binds.buffer);
    } catch (const OraError& e) {
        ast::Node at = e.code == 942   ? tableTokenNode(sql)
                       : e.code == 904 ? identifierNode(sql, e.message)
                                       : static_cast<const ast::Node&>(sql);
        fail(at, OraError(e.code, "PL/SQL: " + e.formatted()));
    }
}

// The PL/SQL items named in a SQL statement: variables, parameters, record fields, package
// variables, label- or subprogram-qualified names. Whether such a name really stands for
// the item (and not for a column) is the SQL layer's decision.
void Compiler::collectBinds(const ast::SqlStatement& sql, SqlBinds& out) {
    const auto& t = sql.tokens;
    auto isWord = [&](size_t i) {
        return i < t.size() &&
               (t[i].kind == TokenKind::Identifier || t[i].kind == TokenKind::QuotedIdentifier);
    };
    std::set<std::string> seen;
    for (size_t i = 0; i < t.size(); ++i) {
        if (trigger_ && t[i].kind == TokenKind::Bind) triggerSqlBind(t, i, out, seen);
        // A :name of the block's own binds (a dynamic block's placeholders).
        else if (t[i].kind == TokenKind::Bind && s_.binds && !seen.count(":" + t[i].text)) {
            for (auto& b : *s_.binds)
                if (b.name == t[i].text) {
                    ast::BindExpr at;
                    static_cast<ast::Node&>(at) = tokenNode(t[i]);
                    at.name = t[i].text;
                    seen.insert(":" + t[i].text);
                    out.buffer.names.push_back(":" + t[i].text);
                    out.exprs.push_back(bind(at));
                    break;
                }
            continue;
        }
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

const ast::SqlStatement* Compiler::bindSql(const ast::SqlStatement& sql, SqlBinds& binds) {
    const ast::SqlStatement* bound = boundStatement(sql, binds);
    collectBinds(*bound, binds);
    return bound;
}

// A name in SQL can stand for a PL/SQL variable only when it resolves to one (or to a package).
bool Compiler::mayNameVariable(const ast::QualifiedName& q) {
    if (q.size() >= 2 && (findLabelScope(q[0]) || isOwnName(q[0]))) return true;
    Found f = lookup(q[0]);
    if (f.sym) return f.sym->kind == Symbol::Kind::Var || f.sym->kind == Symbol::Kind::Package;
    if (q.size() < 2) return false;
    CompiledUnitPtr u = storedUnit(q[0]);
    return u && u->publicScope;
}

// A statement the SQL layer runs: a query needs INTO, and only queries and RETURNING have one.
XStmtPtr Compiler::executedSql(const ast::SqlStatement& sql) {
    auto x = std::make_unique<SqlExecStmt>();
    x->query = sql.kind == ast::SqlKind::Select;
    x->sql = bindSql(sql, x->binds);
    std::vector<SqlColumn> columns = describeSql(*x->sql, x->binds);
    if (!sql.into.empty()) {
        if (!x->query && !sql.returning)
            fail(sql, OraError(933, "PL/SQL: ORA-00933: SQL command not properly ended"));
        x->into = rowTargets(sql, sql.into, sql.bulkCollect, int(columns.size()));
    } else if (x->query) {
        fail(sql, pls(428, "an INTO clause is expected in this SELECT statement"));
    }
    return x;
}

// INTO targets of a SELECT, FETCH, RETURNING or EXECUTE IMMEDIATE; `columns` is the row's
// width when known (-1 when not).
RowTargets Compiler::rowTargets(const ast::Node& at, const std::vector<ast::ExprPtr>& into,
                                bool bulk, int columns) {
    RowTargets rt;
    rt.bulk = bulk;
    for (auto& i : into) {
        XExprPtr target = expr(*i);
        if (!target->assignable())
            fail(*i,
                 pls(403, "expression '" + describe(*i) +
                              "' cannot be used as an INTO-target of a SELECT/FETCH statement"));
        TypePtr type = target->type ? target->type : types::null();
        if (bulk && type->kind != TKind::Coll)
            fail(*i, pls(497, "cannot mix between single row and multi-row (BULK) in INTO list"));
        rt.types.push_back(type);
        rt.targets.push_back(std::move(target));
    }
    if (rt.targets.size() == 1) {
        const TypePtr& t = rt.types[0];
        rt.record = bulk ? t->element && t->element->kind == TKind::Rec : t->kind == TKind::Rec;
    }
    int width = rt.record ? int((bulk ? rt.types[0]->element : rt.types[0])->fields.size())
                          : int(rt.targets.size());
    if (columns >= 0 && width != columns)
        fail(at, width < columns ? OraError(913, "PL/SQL: ORA-00913: too many values")
                                 : OraError(947, "PL/SQL: ORA-00947: not enough values"));
    return rt;
}

// USING binds of OPEN … FOR, which are IN only.
std::vector<XExprPtr> Compiler::usingValues(const std::vector<ast::UsingBind>& binds) {
    std::vector<XExprPtr> out;
    for (auto& b : binds) {
        if (b.mode != ast::UsingBind::Mode::In) unsupported(b, "OUT binds of dynamic SQL");
        out.push_back(expr(*b.value));
    }
    return out;
}

// CURSOR c [(params)] IS query: the parameters are variables seen by the query alone.
std::shared_ptr<CursorQuery> Compiler::cursorQuery(const ast::CursorDecl& c, Scope& scope) {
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
        if (!s_.sql)
            fail(tableTokenNode(*c.query),
                 OraError(942, "PL/SQL: ORA-00942: table or view does not exist"));
        Scope* saved = scope_;
        scope_ = &params;
        struct Restore {
            Scope*& s;
            Scope* v;
            ~Restore() { s = v; }
        } restore{scope_, saved};
        q->sql = bindSql(*c.query, q->binds);
        q->rowType = recordOfColumns(c.name + "%ROWTYPE", describeSql(*q->sql, q->binds));
    } else if (c.hasReturn) {
        q->rowType = resolveType(c.returnType);
    }
    return q;
}

// An inline query of a FOR loop or OPEN … FOR, compiled in the current scope.
std::shared_ptr<CursorQuery> Compiler::inlineQuery(const ast::SqlStatement& sql) {
    if (!s_.sql)
        fail(tableTokenNode(sql), OraError(942, "PL/SQL: ORA-00942: table or view does not exist"));
    auto q = std::make_shared<CursorQuery>();
    q->level = level_;
    q->sql = bindSql(sql, q->binds);
    q->rowType = recordOfColumns("", describeSql(*q->sql, q->binds));
    return q;
}

// The cursor an OPEN, FETCH, CLOSE or attribute names: an explicit cursor (its query
// returned, its arguments in `args`) or a cursor variable.
std::shared_ptr<CursorQuery> Compiler::cursorRef(const ast::Expr& e, CursorRef& ref,
                                                 const std::vector<ast::Argument>*& args) {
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
    if (auto q = packageCursor(*name, ref)) return q;
    XExprPtr x = expr(*name);
    if (!x->type || x->type->kind != TKind::Cursor || !x->assignable())
        fail(e, pls(456, "item '" + describe(*name) + "' is not a cursor"));
    if (args && !args->empty())
        fail(e,
             pls(306, "wrong number or types of arguments in call to '" + describe(*name) + "'"));
    ref.slot = std::move(x);
    ref.variable = true;
    return nullptr;
}

// pkg.c or owner.pkg.c: a cursor of another unit's package specification, its state in the
// package instance. Null when the name is no such cursor.
std::shared_ptr<CursorQuery> Compiler::packageCursor(const ast::Expr& name, CursorRef& ref) {
    ast::QualifiedName q;
    if (!qualified(name, q) || q.size() < 2 || q.size() > 3) return nullptr;
    Found f = lookup(q[0]);
    CompiledUnitPtr u;
    if (q.size() == 2)
        u = f.sym && f.sym->kind == Symbol::Kind::Package ? f.sym->unit
            : f.sym                                       ? nullptr
                                                          : storedUnit(q[0]);
    else if (!f.sym) u = storedUnitOf(q[0], q[1]);
    if (!u || !u->publicScope || !u->package) return nullptr;
    Symbol* s = u->publicScope->find(q.back());
    if (!s || s->kind != Symbol::Kind::Cursor) return nullptr;
    checkValid(name, u);
    auto x = node<PackageVarExpr>(name, s->type);
    x->pkg = u->package.get();
    x->slot = s->slot;
    ref.slot = std::move(x);
    ref.package = u->package.get();
    return s->cursor;
}

// OPEN c(args) / FOR r IN c(args): the arguments matched to the cursor's parameters.
CursorSource Compiler::namedSource(const ast::Node& at, const std::shared_ptr<CursorQuery>& q,
                                   const std::vector<ast::Argument>* args,
                                   const PackageCode* package) {
    CursorSource src;
    if (!q || !q->sql)
        fail(at, pls(201, "identifier '" + (q ? q->name : std::string()) + "' must be declared"));
    src.cursor = q;
    src.hops = level_ - q->level;
    src.package = package;
    src.args.resize(q->params.size());
    size_t n = args ? args->size() : 0;
    if (n > q->params.size())
        fail(at, pls(306, "wrong number or types of arguments in call to '" + q->name + "'"));
    for (size_t i = 0; i < n; ++i) {
        const ast::Argument& a = (*args)[i];
        size_t k = i;
        if (!a.name.empty()) {
            k = q->params.size();
            for (size_t j = 0; j < q->params.size(); ++j)
                if (q->params[j].name == a.name) k = j;
            if (k == q->params.size())
                fail(a,
                     pls(306, "wrong number or types of arguments in call to '" + q->name + "'"));
        }
        src.args[k] = expr(*a.value);
    }
    for (size_t i = 0; i < q->params.size(); ++i)
        if (!src.args[i] && !q->params[i].defaultValue)
            fail(at, pls(306, "wrong number or types of arguments in call to '" + q->name + "'"));
    return src;
}

// FOR r IN cursor | (query) LOOP: r is a record of the query's row, declared by the loop.
XStmtPtr Compiler::cursorFor(const ast::ForCursorStmt& s) {
    auto x = std::make_unique<CursorForStmt>();
    if (s.query) {
        x->source.cursor = inlineQuery(*s.query);
    } else {
        const std::vector<ast::Argument>* args = nullptr;
        auto q = cursorRef(*s.cursor, x->cursor, args);
        if (x->cursor.variable)
            fail(*s.cursor,
                 pls(221, "'" + describe(*s.cursor) + "' is not a procedure or is undefined"));
        x->source = namedSource(s, q, args, x->cursor.package);
    }
    x->recordType = x->source.cursor->rowType;
    x->recordSlot = loopBody(s, s.record, x->recordType, s.endLine, s.body, *x);
    return x;
}

// SELECT e1, e2 INTO … FROM dual [WHERE c]: evaluated by the engine; null when the parser
// found the statement not of that shape.
XStmtPtr Compiler::dualSelect(const ast::SqlStatement& sql) {
    if (sql.dualSelectList.empty()) return nullptr;
    auto x = std::make_unique<SqlStmt>();
    x->sql = &sql;
    inSql_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inSql_};
    if (sql.dualWhere) x->where = condition(*sql.dualWhere);
    for (auto& e : sql.dualSelectList) x->selectList.push_back(expr(*e));
    for (auto& i : sql.into) {
        XExprPtr target = expr(*i);
        if (!target->assignable())
            fail(*i,
                 pls(403,
                     "expression cannot be used as an INTO-target of a SELECT/FETCH statement"));
        x->intoTypes.push_back(target->type ? target->type : types::null());
        x->into.push_back(std::move(target));
    }
    if (x->into.size() != x->selectList.size())
        fail(sql, OraError(913, sql.into.size() < x->selectList.size()
                                    ? "PL/SQL: ORA-00913: too many values"
                                    : "PL/SQL: ORA-00947: not enough values"));
    return x;
}

// OPEN c[(args)]: an explicit cursor with its arguments; a cursor variable needs OPEN … FOR.
XStmtPtr Compiler::openStatement(const ast::OpenStmt& s) {
    auto x = std::make_unique<OpenCursorStmt>();
    const std::vector<ast::Argument>* args = nullptr;
    auto q = cursorRef(*s.cursor, x->cursor, args);
    if (x->cursor.variable)
        fail(s, pls(221, "'" + describe(*s.cursor) + "' is not a procedure or is undefined"));
    x->source = namedSource(s, q, args, x->cursor.package);
    return x;
}

// OPEN cv FOR query | OPEN cv FOR text [USING …]: cursor variables only.
XStmtPtr Compiler::openForStatement(const ast::OpenForStmt& s) {
    auto x = std::make_unique<OpenCursorStmt>();
    const std::vector<ast::Argument>* args = nullptr;
    cursorRef(*s.cursor, x->cursor, args);
    if (!x->cursor.variable) fail(*s.cursor, pls(382, "expression is of wrong type"));
    // A strong cursor type promises a row the compiler cannot check against a text.
    if (s.dynamicText && x->cursor.slot->type && x->cursor.slot->type->cursorRow)
        fail(*s.cursor, pls(455, "cursor '" + describe(*s.cursor) +
                                     "' cannot be used in dynamic SQL OPEN statement"));
    if (s.query) {
        x->source.cursor = inlineQuery(*s.query);
    } else {
        x->source.dynamicText = expr(*s.dynamicText);
        x->source.usingValues = usingValues(s.usingBinds);
    }
    return x;
}

// FETCH c [BULK COLLECT] INTO … [LIMIT n]: the targets must match the cursor's row when it is
// known here (a declared cursor, a strong cursor variable); other rows are checked as they come.
XStmtPtr Compiler::fetchStatement(const ast::FetchStmt& s) {
    auto x = std::make_unique<FetchStmt>();
    const std::vector<ast::Argument>* args = nullptr;
    auto q = cursorRef(*s.cursor, x->cursor, args);
    TypePtr row = q ? q->rowType : x->cursor.slot->type ? x->cursor.slot->type->cursorRow : nullptr;
    x->into = rowTargets(s, s.into, s.bulkCollect, -1);
    if (row && row->kind == TKind::Rec && x->into.width() != row->fields.size())
        fail(s, fetchCountCompileError());
    if (s.limit) x->limit = expr(*s.limit);
    return x;
}

// CLOSE c: an explicit cursor or a cursor variable.
XStmtPtr Compiler::closeStatement(const ast::CloseStmt& s) {
    auto x = std::make_unique<CloseStmt>();
    const std::vector<ast::Argument>* args = nullptr;
    cursorRef(*s.cursor, x->cursor, args);
    return x;
}

// EXECUTE IMMEDIATE text [INTO …] [USING [IN|OUT|IN OUT] …] [RETURNING INTO …]: needs the
// SQL layer; OUT arguments must be variables.
XStmtPtr Compiler::executeImmediate(const ast::ExecuteImmediateStmt& s) {
    if (!s_.sql) fail(s, OraError(942, "ORA-00942: table or view does not exist"));
    auto x = std::make_unique<ExecuteImmediateStmt>();
    x->text = expr(*s.text);
    for (auto& b : s.usingBinds) {
        UsingArg a;
        a.value = expr(*b.value);
        a.in = b.mode != ast::UsingBind::Mode::Out;
        a.out = b.mode != ast::UsingBind::Mode::In;
        if (a.out && !a.value->assignable())
            fail(*b.value, pls(363, "expression '" + describe(*b.value) +
                                        "' cannot be used as an assignment target"));
        x->usingArgs.push_back(std::move(a));
    }
    x->into = rowTargets(s, s.into, s.bulkCollect, -1);
    x->returning = rowTargets(s, s.returningInto, s.bulkReturning, -1);
    return x;
}

}  // namespace ruvo::engine::compile
