// Blocks and statements: one function per kind of statement, exception handlers, loops with
// their labels, assignments. Embedded SQL and cursors are in compile_sql.cpp, calls in
// compile_calls.cpp.
#include "runtime/compiler_internal.h"

namespace ruvo::engine::compile {

// Anonymous block or stored subprogram body: a routine at level 0.
RoutinePtr Compiler::topRoutine(const ast::Block& block, const std::vector<std::string>& labels) {
    auto r = newRoutine("", 0, block.line);
    Scope scope;
    scope.level = 0;
    // The label names the block's own scope, so label.name reaches its declarations.
    enterRoutine(*r, [&] {
        r->body = compileBlock(block, scope, labels.empty() ? std::string() : labels.front());
    });
    r->defined = true;
    return r;
}

// DECLARE … BEGIN … EXCEPTION … END: a scope for the declarations, in the routine of the block.
XStmtPtr Compiler::compileBlock(const ast::Block& b, Scope& outer, std::string label) {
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
    // A subprogram's outermost block: where GOTO looks for labels out of its reach.
    const bool outermost = routineBlocks_.empty() || routineBlocks_.back().second != routine_;
    if (outermost) routineBlocks_.emplace_back(&b, routine_);
    struct Pop {
        std::vector<std::pair<const ast::Block*, const Routine*>>& blocks;
        bool pop;
        ~Pop() {
            if (pop) blocks.pop_back();
        }
    } pop{routineBlocks_, outermost};
    declarations(b.decls, scope, *block, nullptr);
    compileList(b.body, block->body);
    handlers(b.handlers, *block);
    scope_ = saved;
    return block;
}

// WHEN e1 OR e2 THEN …: each exception name is resolved apart; RAISE without a name is allowed
// inside.
void Compiler::handlers(const std::vector<ast::ExceptionHandler>& hs, BlockStmt& block) {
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

// A handler catches user exceptions by identity unless EXCEPTION_INIT gave them a code.
void Compiler::exceptionRef(const ast::Node& at, const ast::QualifiedName& name,
                            std::vector<int>& codes, std::vector<const ExceptionDef*>& users) {
    const ExceptionDef* def = nullptr;
    int code = 0;
    resolveException(at, name, def, code);
    if (def && def->code == 0) users.push_back(def);
    else codes.push_back(def ? def->code : code);
}

// Each statement's error is its own ("Statement ignored"), so the pass reports them all.
void Compiler::compileList(const ast::StmtList& in, XStmtList& out) {
    openLabelSequence(in);
    struct Close {
        Compiler& c;
        ~Close() { c.closeLabelSequence(); }
    } close{*this};
    for (auto& st : in) {
        placeLabels(*st, out);
        try {
            XStmtPtr x = statement(*st);
            if (x) {
                x->line = st->line;
                x->column = st->column;
                out.stmts.push_back(std::move(x));
            }
        } catch (const CompileFail& f) {
            errors_.push_back(CompileError{f.line, f.column, f.error});
            ignored(*st, st->kind == ast::StmtKind::Sql ? "PL/SQL: SQL Statement ignored"
                                                        : "PL/SQL: Statement ignored");
        }
    }
}

// Loop labels are visible to EXIT and CONTINUE inside the loop only.
int Compiler::loopLabel(const ast::Stmt& s) {
    int id = ++labelCounter_;
    for (auto& l : s.labels) loopLabels_.emplace_back(l, id);
    loopLabels_.emplace_back("", id);
    return id;
}

// Leaving the loop hides its labels again.
void Compiler::endLoop(const ast::Stmt& s) {
    loopLabels_.resize(loopLabels_.size() - 1 - s.labels.size());
}

// One function per kind of statement; a kind without a case is named by -Wswitch.
XStmtPtr Compiler::statement(const ast::Stmt& st) {
    using K = ast::StmtKind;
    switch (st.kind) {
    case K::Null: return std::make_unique<NullStmt>();
    case K::Assign: return assignment(st.as<ast::AssignStmt>());
    case K::Call: return callStatement(st.as<ast::CallStmt>());
    case K::If: return ifStatement(st.as<ast::IfStmt>());
    case K::Case: return caseStatement(st.as<ast::CaseStmt>());
    case K::Loop: return loopStatement(st.as<ast::LoopStmt>());
    case K::While: return whileStatement(st.as<ast::WhileStmt>());
    case K::ForNumeric: return forNumeric(st.as<ast::ForNumericStmt>());
    case K::ForCursor: return cursorFor(st.as<ast::ForCursorStmt>());
    case K::ForIteration: return forIteration(st.as<ast::ForIterationStmt>());
    case K::Exit:
        return exitOrContinue(st, st.as<ast::ExitStmt>().label, st.as<ast::ExitStmt>().when);
    case K::Continue:
        return exitOrContinue(st, st.as<ast::ContinueStmt>().label,
                              st.as<ast::ContinueStmt>().when);
    case K::Return: return returnStatement(st.as<ast::ReturnStmt>());
    case K::Raise: return raiseStatement(st.as<ast::RaiseStmt>());
    case K::Goto: return gotoStatement(st.as<ast::GotoStmt>());
    case K::Block: return blockStatement(st.as<ast::BlockStmt>());
    case K::Open: return openStatement(st.as<ast::OpenStmt>());
    case K::OpenFor: return openForStatement(st.as<ast::OpenForStmt>());
    case K::Fetch: return fetchStatement(st.as<ast::FetchStmt>());
    case K::Close: return closeStatement(st.as<ast::CloseStmt>());
    case K::Forall: return forallStatement(st.as<ast::ForallStmt>());
    case K::ExecuteImmediate: return executeImmediate(st.as<ast::ExecuteImmediateStmt>());
    case K::Sql: return sqlStatement(st.as<ast::SqlStmt>().sql);
    case K::PipeRow: unsupported(st, "PIPE ROW");
    }
    unsupported(st, "statement");
}

// IF c THEN … ELSIF c THEN … ELSE … END IF: each condition must be BOOLEAN.
XStmtPtr Compiler::ifStatement(const ast::IfStmt& s) {
    auto x = std::make_unique<IfStmt>();
    for (auto& b : s.branches) {
        XStmtList body;
        XExprPtr c = condition(*b.condition);
        compileList(b.body, body);
        x->branches.emplace_back(std::move(c), std::move(body));
    }
    compileList(s.elseBody, x->elseBody);
    return makeIf(std::move(x));
}

// Simple CASE compares the selector with each WHEN value; searched CASE tests conditions.
XStmtPtr Compiler::caseStatement(const ast::CaseStmt& s) {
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

// LOOP … END LOOP: left by EXIT, RETURN or an exception.
XStmtPtr Compiler::loopStatement(const ast::LoopStmt& s) {
    auto x = std::make_unique<LoopStmt>();
    x->labelId = loopLabel(s);
    compileList(s.body, x->body);
    endLoop(s);
    return x;
}

// WHILE c LOOP … END LOOP: c is tested before each pass.
XStmtPtr Compiler::whileStatement(const ast::WhileStmt& s) {
    auto x = std::make_unique<WhileStmt>();
    x->cond = condition(*s.condition);
    x->labelId = loopLabel(s);
    compileList(s.body, x->body);
    endLoop(s);
    return x;
}

// FOR i IN [REVERSE] lo .. hi: the bounds are evaluated once; i is a PLS_INTEGER of the loop.
XStmtPtr Compiler::forNumeric(const ast::ForNumericStmt& s) {
    auto x = std::make_unique<ForStmt>();
    x->lo = expr(*s.low);
    x->hi = expr(*s.high);
    x->reverse = s.reverse;
    x->slot = loopBody(s, s.variable, types::plsInteger(), s.endLine, s.body, *x);
    return x;
}

// EXIT / CONTINUE [label] [WHEN c]: only inside a loop, and a label must name an enclosing loop.
XStmtPtr Compiler::exitOrContinue(const ast::Stmt& st, const std::string& label,
                                  const ast::ExprPtr& when) {
    auto x = std::make_unique<ExitStmt>();
    x->isContinue = st.kind == ast::StmtKind::Continue;
    if (loopLabels_.empty())
        fail(st, pls(376, "illegal EXIT/CONTINUE statement; it must appear inside a loop"));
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

// RETURN [expr]: a function returns a value, a procedure none.
XStmtPtr Compiler::returnStatement(const ast::ReturnStmt& s) {
    auto x = std::make_unique<ReturnStmt>();
    if (s.value) {
        if (!routine_->isFunction)
            fail(s, pls(372, "In a procedure, RETURN statement cannot contain an expression"));
        x->value = expr(*s.value);
        x->resultType = routine_->returnType;
    } else if (XExprPtr self = routine_->isFunction ? constructorResult(s) : nullptr) {
        x->value = std::move(self);
        x->resultType = routine_->returnType;
    } else if (routine_->isFunction) {
        fail(s, pls(503, "RETURN statement required for this return from function"));
    }
    return x;
}

// RAISE name, or a bare RAISE that re-raises inside a handler.
XStmtPtr Compiler::raiseStatement(const ast::RaiseStmt& s) {
    if (s.exception.empty()) {
        if (!inHandler_)
            fail(
                s,
                pls(367,
                    "a RAISE statement with no exception name must be inside an exception handler"));
        return std::make_unique<ReraiseStmt>();
    }
    auto x = std::make_unique<RaiseStmt>();
    resolveException(s, s.exception, x->user, x->code);
    return x;
}

// A nested block; its label names its scope.
XStmtPtr Compiler::blockStatement(const ast::BlockStmt& s) {
    return compileBlock(*s.block, *scope_, s.labels.empty() ? std::string() : s.labels.front());
}

// target := value: the target must be assignable and not a constant (PLS-00363); s := s || …
// appends in place, and PLS_INTEGER assignments skip the conversion.
XStmtPtr Compiler::assignment(const ast::AssignStmt& s) {
    if (trigger_) checkTriggerTarget(*s.target);
    XExprPtr target = expr(*s.target);
    if (!target->assignable())
        fail(*s.target, pls(363, "expression '" + describe(*s.target) +
                                     "' cannot be used as an assignment target"));
    if (isConstantTarget(*s.target))
        fail(*s.target, pls(363, "expression '" + describe(*s.target) +
                                     "' cannot be used as an assignment target"));
    XExprPtr value = expr(*s.value);
    TypePtr tt = target->type ? target->type : types::null();
    checkAssignable(*s.value, value->type, tt);
    auto* var = dynamic_cast<VarExpr*>(target.get());
    if (var && var->hops == 0) {
        // s := s || ... appends in place.
        if (isCharacter(tt->kind) && tt->kind == TKind::Str &&
            s.value->kind == ast::ExprKind::Binary) {
            std::vector<const ast::Expr*> parts;
            const ast::Expr* e = s.value.get();
            while (e->kind == ast::ExprKind::Binary &&
                   e->as<ast::BinaryExpr>().op == ast::BinaryOp::Concat) {
                parts.push_back(e->as<ast::BinaryExpr>().right.get());
                e = e->as<ast::BinaryExpr>().left.get();
            }
            if (!parts.empty() && e->kind == ast::ExprKind::Name &&
                !e->as<ast::NameExpr>().quoted == true) {
                XExprPtr leftmost = expr(*e);
                auto* lv = dynamic_cast<VarExpr*>(leftmost.get());
                if (lv && lv->hops == 0 && lv->slot == var->slot) {
                    auto x = std::make_unique<AppendStmt>();
                    x->slot = var->slot;
                    x->maxLen = tt->maxLen;
                    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                        x->parts.push_back(expr(**it));
                    return x;
                }
            }
        }
        if (tt->kind == TKind::Int && !tt->notNull && !tt->hasRange && value->type &&
            value->type->kind == TKind::Int) {
            return makeIntAssign(var->slot, std::move(value));
        }
    }
    auto x = std::make_unique<AssignStmt>();
    x->target = std::move(target);
    x->value = std::move(value);
    x->targetType = tt;
    return x;
}

// Constants and IN parameters cannot be assigned.
bool Compiler::isConstantTarget(const ast::Expr& e) {
    // A field or element is as read-only as the variable it belongs to.
    const ast::Expr* root = &e;
    while (root->kind == ast::ExprKind::Member || root->kind == ast::ExprKind::Call)
        root = root->kind == ast::ExprKind::Member ? root->as<ast::MemberExpr>().object.get()
                                                   : root->as<ast::CallExpr>().callee.get();
    if (root->kind != ast::ExprKind::Name) return false;
    const std::string& name = root->as<ast::NameExpr>().name;
    Found f = lookup(name);
    // An attribute named without SELF in a member function, whose SELF is IN.
    if (!f.sym && selfAttribute(e, name)) f = lookup("SELF");
    return f.sym && f.sym->kind == Symbol::Kind::Var && f.sym->constant;
}

// The body of a FOR loop in a scope of its own that declares the loop's index or record
// (read-only, a slot of the routine); returns that slot.
int Compiler::loopBody(const ast::Stmt& st, const std::string& variable, const TypePtr& type,
                       int endLine, const ast::StmtList& body, LoopBase& loop) {
    std::vector<Iterand> iterands{Iterand{variable, type, 0}};
    iterandLoopBody(st, iterands, true, endLine, body, loop, {});
    return iterands.front().slot;
}

// The loop's scope declares each iterand (a slot of the routine, filled in `iterands`);
// `inScope` compiles what else sees them (the conditions of an iteration control).
void Compiler::iterandLoopBody(const ast::Stmt& st, std::vector<Iterand>& iterands, bool readOnly,
                               int endLine, const ast::StmtList& body, LoopBase& loop,
                               const std::function<void()>& inScope) {
    Scope loopScope;
    loopScope.parent = scope_;
    loopScope.level = scope_->level;
    if (!st.labels.empty()) loopScope.label = st.labels.front();
    for (Iterand& it : iterands) {
        Symbol sym;
        sym.kind = Symbol::Kind::Var;
        sym.level = loopScope.level;
        sym.slot = newSlot();
        sym.type = it.type;
        sym.constant = readOnly;
        loopScope.syms[it.name] = sym;
        routine_->vars.push_back(VarInfo{it.name, sym.slot, sym.type, st.line, endLine});
        it.slot = sym.slot;
    }
    Scope* saved = scope_;
    scope_ = &loopScope;
    struct Restore {
        Scope*& s;
        Scope* v;
        ~Restore() { s = v; }
    } restore{scope_, saved};
    if (inScope) inScope();
    loop.labelId = loopLabel(st);
    compileList(body, loop.body);
    endLoop(st);
}

}  // namespace ruvo::engine::compile
