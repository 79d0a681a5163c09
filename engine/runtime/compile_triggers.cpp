// Triggers: the body compiles as a block under an outer scope that holds the row images and the
// event flags (see triggers.h). :NEW and :OLD are binds to the parser; here they name those
// slots, in PL/SQL statements and in the SQL statements of the body alike. What Oracle refuses
// in a trigger is refused at compile time: row images in a statement trigger (ORA-04082),
// changing :OLD (ORA-04085) or :NEW outside BEFORE EACH ROW (ORA-04084), unknown columns
// (PLS-00049).
#include "runtime/compiler_internal.h"
#include "runtime/triggers.h"
#include "syntax/lexer.h"
#include "values/functions.h"

namespace ruvo::engine {

size_t triggerBlockOffset(const std::string& source) {
    int depth = 0;
    for (const Token& t : tokenize(source)) {
        if (t.isSymbol("(")) ++depth;
        else if (t.isSymbol(")")) --depth;
        else if (depth == 0 && (t.isWord("DECLARE") || t.isWord("BEGIN"))) return t.offset;
    }
    return source.size();
}

std::unique_ptr<ast::Unit> triggerHeader(const std::string& source) {
    ParseResult pr =
        parseStoredUnit(source.substr(0, triggerBlockOffset(source)) + "\nBEGIN NULL; END;");
    if (!pr.ok() || pr.unit->kind != ast::UnitKind::Trigger) return nullptr;
    return std::move(pr.unit);
}

namespace {

// UPDATING('column'): whether the firing UPDATE sets that column.
struct UpdatingColumnExpr : XExpr {
    XExprPtr setColumns, columnName;
    Value eval(Frame& f) const override {
        int c = evalCond(f);
        return c < 0 ? Value() : Value::ofBool(c == 1);
    }
    int evalCond(Frame& f) const override {
        Value set = setColumns->eval(f);
        Value col = columnName->eval(f);
        if (set.isNull() || col.isNull()) return 0;
        return set.asStr().find("," + upper(col.asStr()) + ",") != std::string::npos;
    }
};

}  // namespace

namespace compile {

// The row images and flags are variables of the trigger's routine; the debugger sees the row
// images as NEW and OLD (or their REFERENCING names).
RoutinePtr Compiler::trigger(const ast::TriggerUnit& t, TriggerCode& code) {
    using Timing = ast::TriggerUnit::Timing;
    const std::string owner = t.table.size() >= 2 ? t.table[0] : unit_->owner;
    std::optional<std::vector<SqlColumn>> columns;
    if (s_.sql) columns = s_.sql->tableColumns(owner, t.table.back());
    if (!columns) fail(t, OraError(942, "table or view does not exist"));
    code.row = t.forEachRow || t.timing == Timing::InsteadOf;
    code.mayChangeNew = code.row && t.timing != Timing::After;
    code.rowType = recordOfColumns(t.table.back() + "%ROWTYPE", *columns);
    trigger_ = &t;
    triggerCode_ = &code;
    auto r = newRoutine("", 0, t.block->line);
    Scope outer;
    outer.level = 0;
    enterRoutine(*r, [&] {
        auto declare = [&](const std::string& name, const TypePtr& type, const std::string& shown) {
            Symbol sym;
            sym.kind = Symbol::Kind::Var;
            sym.level = 0;
            sym.slot = newSlot();
            sym.type = type;
            sym.constant = true;
            outer.syms[name] = sym;
            if (!shown.empty())
                r->vars.push_back(VarInfo{shown, sym.slot, type, t.line, t.block->endLine});
            return sym.slot;
        };
        if (code.row) {
            code.newSlot = declare(":" + t.referencingNew, code.rowType, t.referencingNew);
            code.oldSlot = declare(":" + t.referencingOld, code.rowType, t.referencingOld);
        }
        code.insertingSlot = declare("INSERTING", types::boolean(), "");
        code.updatingSlot = declare("UPDATING", types::boolean(), "");
        code.deletingSlot = declare("DELETING", types::boolean(), "");
        code.setColumnsSlot = declare(":UPDATED COLUMNS", types::varchar2(), "");
        if (t.when) {
            // WHEN names the row images without colons.
            Scope when;
            when.parent = &outer;
            when.level = 0;
            if (code.row) {
                when.syms[t.referencingNew] = outer.syms[":" + t.referencingNew];
                when.syms[t.referencingOld] = outer.syms[":" + t.referencingOld];
            }
            scope_ = &when;
            try {
                code.when = condition(*t.when);
            } catch (const CompileFail& f) {
                errors_.push_back(CompileError{f.line, f.column, f.error});
            }
        }
        r->body = compileBlock(*t.block, outer);
    });
    scope_ = nullptr;
    r->defined = true;
    return r;
}

// :NEW or :OLD (under their REFERENCING names) as a whole record; any other bind is unknown.
XExprPtr Compiler::triggerRow(const ast::Expr& e) {
    const std::string& n = e.as<ast::BindExpr>().name;
    const bool rowName = n == trigger_->referencingNew || n == trigger_->referencingOld;
    if (rowName && !triggerCode_->row)
        fail(e, OraError(4082, "NEW or OLD references not allowed in table level triggers"));
    Found f = rowName ? lookup(":" + n) : Found{};
    if (!f.sym) fail(e, pls(49, "bad bind variable '" + n + "'"));
    return varExpr(e, *f.sym);
}

// :NEW.column: an unknown column is a bad bind variable, as Oracle names it.
XExprPtr Compiler::triggerColumn(const ast::Node& at, const ast::Expr& row,
                                 const std::string& column) {
    XExprPtr base = triggerRow(row);
    if (base->type->fieldIndex(column) < 0)
        fail(at,
             pls(49, "bad bind variable '" + row.as<ast::BindExpr>().name + "." + column + "'"));
    return member(at, std::move(base), column);
}

// UPDATING('column'), or null when the call is something else.
XExprPtr Compiler::updatingColumn(const ast::CallExpr& c) {
    if (c.callee->kind != ast::ExprKind::Name || c.args.size() != 1 ||
        c.callee->as<ast::NameExpr>().name != "UPDATING" || !c.args[0].name.empty())
        return nullptr;
    Found f = lookup("UPDATING");
    if (!f.sym || f.scope->parent) return nullptr;  // a local UPDATING hides the trigger's
    auto x = node<UpdatingColumnExpr>(c, types::boolean());
    x->setColumns = varExpr(c, *lookup(":UPDATED COLUMNS").sym);
    x->columnName = expr(*c.args[0].value);
    return x;
}

// Assigning to :OLD never works; to :NEW only in a BEFORE EACH ROW trigger.
void Compiler::checkTriggerTarget(const ast::Expr& target) {
    const ast::Expr* e = &target;
    while (e->kind == ast::ExprKind::Member) e = e->as<ast::MemberExpr>().object.get();
    if (e->kind != ast::ExprKind::Bind || !triggerCode_->row) return;
    const std::string& n = e->as<ast::BindExpr>().name;
    if (n == trigger_->referencingOld)
        fail(target, OraError(4085, "cannot change the value of an OLD reference variable"));
    if (n == trigger_->referencingNew && !triggerCode_->mayChangeNew)
        fail(target, OraError(4084, "cannot change NEW values for this trigger type"));
}

// :NEW.column in an SQL statement of the body is one bind, named as the SQL layer names it.
void Compiler::triggerSqlBind(const std::vector<Token>& t, size_t& i, SqlBinds& out,
                              std::set<std::string>& seen) {
    if (i + 2 >= t.size() || !t[i + 1].isSymbol(".") ||
        (t[i + 2].kind != TokenKind::Identifier && t[i + 2].kind != TokenKind::QuotedIdentifier))
        return;
    const std::string key = ":" + t[i].text + "." + t[i + 2].text;
    ast::BindExpr row;
    static_cast<ast::Node&>(row) = tokenNode(t[i]);
    row.name = t[i].text;
    XExprPtr x = triggerColumn(row, row, t[i + 2].text);
    i += 2;
    if (!seen.insert(key).second) return;
    out.buffer.names.push_back(key);
    out.exprs.push_back(std::move(x));
}

}  // namespace compile
}  // namespace ruvo::engine
