// Embedded SQL: the statement is kept as tokens for the SQL layer, which translates it later;
// only the PL/SQL targets of INTO clauses are parsed here, because they are PL/SQL expressions
// the runtime must resolve and assign.
#include "syntax/parser_internal.h"

namespace ruvo::engine::detail {

bool Parser::atQueryStart(std::size_t at) {
    const Token& t = tokens_[std::min(at, tokens_.size() - 1)];
    return t.isWord("SELECT") || t.isWord("WITH");
}

ast::SqlKind Parser::sqlKindOf(const Token& first) {
    using K = ast::SqlKind;
    if (first.isWord("SELECT") || first.isWord("WITH") || first.isSymbol("(")) return K::Select;
    if (first.isWord("INSERT")) return K::Insert;
    if (first.isWord("UPDATE")) return K::Update;
    if (first.isWord("DELETE")) return K::Delete;
    if (first.isWord("MERGE")) return K::Merge;
    if (first.isWord("COMMIT")) return K::Commit;
    if (first.isWord("ROLLBACK")) return K::Rollback;
    if (first.isWord("SAVEPOINT")) return K::Savepoint;
    if (first.isWord("SET")) return K::SetTransaction;
    if (first.isWord("LOCK")) return K::LockTable;
    return K::Other;
}

// The SQL statements PL/SQL allows as statements. Words that are not reserved start SQL only
// in their SQL shape (DELETE FROM, MERGE INTO …), so a procedure or variable of that name
// still parses as a call or assignment.
bool Parser::atSqlStatementStart() {
    if (atWord("SELECT") || atWord("WITH") || atWord("INSERT") || atWord("UPDATE")) return true;
    const Token& next = ahead(1);
    const bool notAName = !next.isSymbol(":=") && !next.isSymbol(".") && !next.isSymbol("(");
    if (atWord("DELETE")) return notAName;
    if (atWord("MERGE")) return next.isWord("INTO");
    if (atWord("COMMIT") || atWord("ROLLBACK") || atWord("SAVEPOINT")) return notAName;
    if (atWord("SET")) return next.isWord("TRANSACTION");
    if (atWord("LOCK")) return next.isWord("TABLE");
    return false;
}

void Parser::captureSql(ast::SqlStatement& sql, bool insideParens) {
    place(sql, cur());
    sql.kind = sqlKindOf(cur());
    sql.sourceOffset = cur().offset;
    const bool dml = sql.kind == ast::SqlKind::Insert || sql.kind == ast::SqlKind::Update ||
                     sql.kind == ast::SqlKind::Delete;
    int depth = 0;
    bool inReturning = false;
    std::size_t lastEnd = sql.sourceOffset;
    for (;;) {
        const Token& t = cur();
        if (t.kind == TokenKind::EndOfInput || t.kind == TokenKind::Invalid ||
            (t.isSymbol(";") && (depth > 0 || insideParens))) {
            note(depth > 0 || insideParens ? ")" : ";");
            syntaxError();
        }
        if (depth == 0) {
            if (t.isSymbol(";")) break;
            if (t.isSymbol(")") && insideParens) break;
            const bool intoAllowed =
                sql.into.empty() && (sql.kind == ast::SqlKind::Select || inReturning);
            const bool bulk = t.isWord("BULK") && ahead(1).isWord("COLLECT");
            if (intoAllowed && (bulk || t.isWord("INTO"))) {
                sql.intoTokenIndex = sql.tokens.size();
                sql.bulkCollect = bulk;
                sql.returning = inReturning;
                if (bulk) {
                    advance();
                    advance();
                }
                expectWord("INTO");
                sql.into = parseTargets();
                continue;
            }
            if (dml && (t.isWord("RETURNING") || t.isWord("RETURN"))) inReturning = true;
        }
        if (t.isSymbol("(")) ++depth;
        else if (t.isSymbol(")")) {
            if (depth == 0) syntaxError();
            --depth;
        }
        lastEnd = t.offset + t.length;
        sql.tokens.push_back(advance());
    }
    sql.sourceLength = lastEnd - sql.sourceOffset;
    if (sql.kind == ast::SqlKind::Select && !insideParens) parseDualSelect(sql);
}

// SELECT items FROM dual [WHERE condition]: a query of no table that PL/SQL can evaluate alone
// when every item and the condition are expressions of its own grammar (no alias, no *, no
// aggregate); anything else is left to the SQL layer.
void Parser::parseDualSelect(ast::SqlStatement& sql) {
    const std::vector<Token>& t = sql.tokens;
    std::size_t from = t.size();
    int depth = 0;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        if (t[i].isSymbol(")")) --depth;
        if (depth == 0 && t[i].isWord("FROM")) {
            from = i;
            break;
        }
    }
    if (from + 1 >= t.size()) return;
    const Token& table = t[from + 1];
    if (!table.isWord("DUAL") &&
        !(table.kind == TokenKind::QuotedIdentifier && table.text == "DUAL"))
        return;
    const std::size_t whereAt = from + 2;
    std::vector<ExprPtr> where;
    if (whereAt < t.size()) {
        if (!t[whereAt].isWord("WHERE")) return;
        if (!parseExpressionList(t, whereAt + 1, t.size(), where) || where.size() != 1) return;
    }
    std::vector<ExprPtr> items;
    if (!parseExpressionList(t, 1, from, items)) return;
    sql.dualSelectList = std::move(items);
    if (!where.empty()) sql.dualWhere = std::move(where.front());
}

// A parse of its own over a copy of the tokens, so a failure leaves this parse untouched.
bool Parser::parseExpressionList(const std::vector<Token>& tokens, std::size_t from, std::size_t to,
                                 std::vector<ExprPtr>& out) {
    if (from >= to) return false;
    std::vector<Token> slice(tokens.begin() + long(from), tokens.begin() + long(to));
    Token end;
    end.kind = TokenKind::EndOfInput;
    end.line = slice.back().line;
    end.column = slice.back().column + 1;
    end.offset = slice.back().offset + slice.back().length;
    slice.push_back(end);
    Parser p(std::move(slice));
    try {
        do out.push_back(p.parseExpr());
        while (p.acceptSym(","));
        return p.atEnd();
    } catch (const SyntaxError&) {
        return false;
    }
}

ast::ExprPtr Parser::parseOneExpression(const std::vector<Token>& tokens, std::size_t from,
                                        std::size_t to) {
    std::vector<ExprPtr> out;
    if (!parseExpressionList(tokens, from, to, out) || out.size() != 1) return nullptr;
    return std::move(out.front());
}

// "(" query ")" where PL/SQL takes a query: FOR r IN (SELECT …), (SELECT …) in expressions.
std::unique_ptr<ast::SqlStatement> Parser::captureQueryInParens() {
    expectSym("(");
    auto query = std::make_unique<ast::SqlStatement>();
    captureSql(*query, true);
    expectSym(")");
    return query;
}

}  // namespace ruvo::engine::detail
