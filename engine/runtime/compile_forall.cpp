// FORALL index IN bounds [SAVE EXCEPTIONS] dml: the index is a PLS_INTEGER constant seen only by
// the statement, which must be INSERT, UPDATE, DELETE, MERGE or EXECUTE IMMEDIATE.
#include "runtime/compiler_internal.h"

namespace ruvo::engine::compile {

namespace {

// Where the FORALL index stands in the statement as a value of its own rather than as a
// subscript (subscripted elements are placeholders by now); tokens.size() when nowhere.
size_t bareIndexUse(const std::vector<Token>& t, const std::string& index) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Identifier || t[i].text != index) continue;
        if (i > 0 && t[i - 1].isSymbol(".")) continue;
        if (i + 1 < t.size() && (t[i + 1].isSymbol("(") || t[i + 1].isSymbol("."))) continue;
        return i;
    }
    return t.size();
}

}  // namespace

// Oracle lets the index serve only as a subscript: as a value in its own right it is
// PLS-00430, reported alone (the statement is not marked ignored). A column of that name in
// the target table is the column, not the index.
void Compiler::checkForallIndexUse(const SqlExecStmt& dml, const std::string& index) {
    const std::vector<Token>& t = dml.sql->tokens;
    const size_t at = bareIndexUse(t, index);
    if (at == t.size()) return;
    std::vector<Token> head(t.begin(), t.end());
    // updatedColumns reads the table after the first word: INSERT INTO t, DELETE FROM t.
    if (head.size() > 2 && (head[1].isWord("INTO") || head[1].isWord("FROM")))
        head.erase(head.begin() + 1);
    for (const std::string& column : updatedColumns(head))
        if (column == index) return;
    const ast::Node n = tokenNode(t[at]);
    errors_.push_back(CompileError{n.line, n.column,
                                   pls(430, "FORALL iteration variable " + index +
                                                " is not allowed in this context")});
}

XStmtPtr Compiler::forallStatement(const ast::ForallStmt& s) {
    auto x = std::make_unique<ForallStmt>();
    using B = ast::ForallStmt::Bounds;
    x->bounds = s.bounds == B::Range       ? ForallStmt::Bounds::Range
                : s.bounds == B::IndicesOf ? ForallStmt::Bounds::IndicesOf
                                           : ForallStmt::Bounds::ValuesOf;
    x->saveExceptions = s.saveExceptions;
    if (s.low) x->low = expr(*s.low);
    if (s.high) x->high = expr(*s.high);
    if (s.collection) {
        x->collection = expr(*s.collection);
        const TypePtr& t = x->collection->type;
        if (!t || t->kind != TKind::Coll)
            fail(*s.collection, pls(382, "expression is of wrong type"));
        if (x->bounds == ForallStmt::Bounds::ValuesOf &&
            (t->stringKeys || !t->element || !isNumeric(t->element->kind)))
            fail(*s.collection, pls(382, "expression is of wrong type"));
    }
    const ast::Stmt& body = *s.body;
    if (body.kind == ast::StmtKind::Sql) {
        using K = ast::SqlKind;
        K kind = body.as<ast::SqlStmt>().sql.kind;
        if (kind != K::Insert && kind != K::Update && kind != K::Delete && kind != K::Merge)
            fail(body, pls(432,
                           "implementation restriction: cannot use FORALL and BULK COLLECT "
                           "in INTO clause"));
    }

    Scope scope;
    scope.parent = scope_;
    scope.level = scope_->level;
    Symbol sym;
    sym.kind = Symbol::Kind::Var;
    sym.level = scope.level;
    sym.slot = newSlot();
    sym.type = types::plsInteger();
    sym.constant = true;
    scope.syms[s.variable] = sym;
    routine_->vars.push_back(VarInfo{s.variable, sym.slot, sym.type, s.line, body.line});
    x->slot = sym.slot;
    Scope* saved = scope_;
    scope_ = &scope;
    struct Restore {
        Scope*& s;
        Scope* v;
        ~Restore() { s = v; }
    } restore{scope_, saved};
    x->body = statement(body);
    x->body->line = body.line;
    x->body->column = body.column;
    RowTargets* into = nullptr;
    if (auto* dml = dynamic_cast<SqlExecStmt*>(x->body.get())) {
        into = &dml->into;
        checkForallIndexUse(*dml, s.variable);
    } else if (auto* dyn = dynamic_cast<ExecuteImmediateStmt*>(x->body.get()))
        into = dyn->returning.empty() ? &dyn->into : &dyn->returning;
    if (into && into->bulk) {
        into->append = true;
        x->returning = into;
    }
    return x;
}

}  // namespace ruvo::engine::compile
