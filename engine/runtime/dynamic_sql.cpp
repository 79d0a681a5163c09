// EXECUTE IMMEDIATE: dynamic SQL and dynamic anonymous blocks. SQL placeholders take the USING
// arguments by position, one per occurrence; a block's take them by name, one per distinct name
// (as Oracle binds them). A block runs as a call of its own, so the debugger steps into it.
#include "runtime/compiler.h"
#include "runtime/dynamic_block.h"
#include "runtime/sql_nodes.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"

#include <algorithm>

namespace ruvo::engine {

namespace {

// RETURNING … INTO :a, :b of dynamic DML: the INTO placeholders leave the tokens (the SQL layer
// returns the RETURNING values as a row) and are counted in `into`, whose targets the
// EXECUTE IMMEDIATE supplies.
void splitReturningInto(ast::SqlStatement& sql) {
    using K = ast::SqlKind;
    if (sql.kind != K::Insert && sql.kind != K::Update && sql.kind != K::Delete) return;
    std::vector<Token>& t = sql.tokens;
    int depth = 0;
    bool inReturning = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        else if (t[i].isSymbol(")")) --depth;
        if (depth != 0) continue;
        if (t[i].isWord("RETURNING") || t[i].isWord("RETURN")) inReturning = true;
        if (!inReturning || !t[i].isWord("INTO")) continue;
        size_t placeholders = 0;
        for (size_t k = i + 1; k < t.size(); k += 2) {
            if (t[k].kind != TokenKind::Bind)
                throw OraError(1747,
                               "invalid user.table.column, table.column, or column specification");
            ++placeholders;
            if (k + 1 < t.size() && !t[k + 1].isSymbol(","))
                throw OraError(933, "SQL command not properly ended");
        }
        if (placeholders == 0) throw OraError(936, "missing expression");
        t.erase(t.begin() + long(i), t.end());
        sql.returning = true;
        sql.intoTokenIndex = i;
        sql.into.resize(placeholders);
        return;
    }
}

}  // namespace

std::shared_ptr<ExecuteImmediateStmt::Parsed> parseDynamicSql(const std::string& text,
                                                              bool blocks) {
    auto parsed = std::make_shared<ExecuteImmediateStmt::Parsed>();
    parsed->text = text;
    ParseResult pr = parseUnit(text);
    if (blocks && pr.unit && pr.unit->kind == ast::UnitKind::AnonymousBlock) {
        for (const Token& t : tokenize(text)) {
            if (t.kind != TokenKind::Bind) continue;
            auto& names = parsed->binds.names;
            if (std::find(names.begin(), names.end(), t.text) == names.end())
                names.push_back(t.text);
        }
        parsed->block = true;
        parsed->unit = std::shared_ptr<ast::Unit>(std::move(pr.unit));
        return parsed;
    }
    if (!pr.unit && blocks && !pr.errors.empty()) {
        // A block that does not parse fails as Oracle's dynamic blocks do: with its errors.
        std::vector<Token> tokens = tokenize(text);
        if (!tokens.empty() && (tokens[0].isWord("BEGIN") || tokens[0].isWord("DECLARE")))
            throw OraError(6550, formatCompileErrors(pr.errors).substr(11));
    }
    if (!pr.unit || pr.unit->kind != ast::UnitKind::Sql ||
        pr.unit->as<ast::SqlUnit>().sql.tokens.empty())
        throw OraError(900, "invalid SQL statement");
    ast::SqlStatement& sql = pr.unit->as<ast::SqlUnit>().sql;
    splitReturningInto(sql);
    for (auto& t : sql.tokens) {
        if (t.isSymbol(";")) throw OraError(911, "invalid character");
        if (t.kind != TokenKind::Bind) continue;
        t.text = "$P" + std::to_string(parsed->binds.names.size() + 1);
        parsed->binds.names.push_back(":" + t.text);
    }
    parsed->unit = std::shared_ptr<ast::Unit>(std::move(pr.unit));
    return parsed;
}

Ctl runDynamicBlock(Frame& f, std::vector<Bind>& binds, const std::vector<TypePtr>& bindTypes,
                    const std::shared_ptr<ast::Unit>& unit, const std::string& text,
                    std::shared_ptr<CompiledUnit>& compiled) {
    SessionState& s = *f.session;
    struct SwapBinds {
        SessionState& s;
        std::vector<Bind>* saved;
        ~SwapBinds() { s.binds = saved; }
    } swap{s, s.binds};
    s.binds = &binds;
    if (!compiled) {
        s.bindTypes = bindTypes;
        struct ClearTypes {
            std::vector<TypePtr>& types;
            ~ClearTypes() { types.clear(); }
        } clear{s.bindTypes};
        CompiledUnitPtr cu = compileAnonymousBlock(s, unit, text);
        if (!cu->valid()) throw OraError(6550, formatDiagnostics(cu->errors).substr(11));
        compiled = cu;
    }
    return callRoutine(f, *compiled->routine, nullptr, nullptr, 0);
}

Ctl ExecuteImmediateStmt::exec(Frame& f) const {
    Value t = text->eval(f);
    std::string sqlText = t.isNull() ? std::string() : strOf(t);
    // Trailing blanks and a final newline are harmless; a trailing ';' of SQL is not (ORA-00911).
    while (!sqlText.empty() && (sqlText.back() == ' ' || sqlText.back() == '\n' ||
                                sqlText.back() == '\r' || sqlText.back() == '\t'))
        sqlText.pop_back();
    std::shared_ptr<Parsed> parsed =
        last && last->text == sqlText ? last : parseDynamicSql(sqlText, true);
    last = parsed;
    if (parsed->block) return runBlock(f, *parsed);
    runSql(f, *parsed);
    return Ctl::Normal;
}

// The block's binds are the session's binds while it compiles and runs; OUT values go back to
// the USING arguments after a normal end.
Ctl ExecuteImmediateStmt::runBlock(Frame& f, Parsed& parsed) const {
    const std::vector<std::string>& names = parsed.binds.names;
    if (usingArgs.size() < names.size()) throw oraError(1008);
    if (usingArgs.size() > names.size()) throw oraError(1006);
    std::vector<Bind> binds(names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        binds[k].name = names[k];
        if (usingArgs[k].in) binds[k].value = usingArgs[k].value->eval(f);
    }
    std::vector<TypePtr> types;
    if (!parsed.compiled)
        for (auto& u : usingArgs) types.push_back(u.value->type);
    if (runDynamicBlock(f, binds, types, parsed.unit, parsed.text, parsed.compiled) == Ctl::Raise)
        return Ctl::Raise;
    for (size_t k = 0; k < names.size(); ++k) {
        const UsingArg& a = usingArgs[k];
        if (!a.out) continue;
        a.value->store(f, a.value->type ? coerce(std::move(binds[k].value), *a.value->type)
                                        : std::move(binds[k].value));
    }
    return Ctl::Normal;
}

// Placeholders of a DML's RETURNING … INTO take the RETURNING INTO targets or, without them,
// the last USING arguments (OUT).
void ExecuteImmediateStmt::runSql(Frame& f, Parsed& parsed) const {
    SessionState& s = *f.session;
    SqlExecutor& executor = executorOf(f);
    ast::SqlStatement& sql = parsed.unit->as<ast::SqlUnit>().sql;
    using K = ast::SqlKind;
    const bool query = sql.kind == K::Select;
    const bool dml = sql.kind == K::Insert || sql.kind == K::Update || sql.kind == K::Delete;
    const size_t returned = dml && sql.returning ? sql.into.size() : 0;
    const size_t placeholders = parsed.binds.names.size();
    const size_t wanted = placeholders + (returning.empty() ? returned : 0);
    if (usingArgs.size() < wanted) throw oraError(1008);
    if (usingArgs.size() > wanted) throw oraError(1006);
    SqlBindValues binds;
    binds.names = parsed.binds.names;
    for (size_t k = 0; k < placeholders; ++k) binds.values.push_back(usingArgs[k].value->eval(f));
    if (returned) sql.bulkCollect = returning.bulk;
    SqlResult r = executor.execute(sql, binds);
    if (query || dml) setImplicitCursor(s, r.rowsAffected > 0 ? 1 : 0, r.rowsAffected);
    if (returned) {
        if (!returning.empty()) {
            if (returning.bulk) returning.assignBulk(f, r.rows, 0, r.rows.size());
            else if (!r.rows.empty()) returning.assign(f, r.rows.front());
            return;
        }
        if (r.rows.empty()) return;
        for (size_t k = 0; k < returned && k < r.rows.front().size(); ++k) {
            const UsingArg& a = usingArgs[placeholders + k];
            if (!a.out) throw oraError(1006);
            const Value& v = r.rows.front()[k];
            a.value->store(f, a.value->type ? coerce(v, *a.value->type) : v);
        }
        return;
    }
    if (into.empty()) return;
    if (into.bulk) {
        into.assignBulk(f, r.rows, 0, r.rows.size());
        return;
    }
    if (r.rows.empty()) {
        setImplicitCursor(s, 0, 0);
        throw oraError(1403);
    }
    if (r.rows.size() > 1) {
        setImplicitCursor(s, 1, 1);
        throw oraError(1422);
    }
    if (!into.record && r.rows.front().size() != into.targets.size())
        throw OraError(into.targets.size() < r.rows.front().size() ? 913 : 947,
                       into.targets.size() < r.rows.front().size() ? "too many values"
                                                                   : "not enough values");
    into.assign(f, r.rows.front());
}

}  // namespace ruvo::engine
