// Blocks, exception handlers and the executable statements of PL/SQL.
#include "syntax/parser_internal.h"

namespace ruvo::engine::detail {

// [DECLARE declarations] BEGIN statements [EXCEPTION handlers] END [label];
std::unique_ptr<ast::Block> Parser::parseBlock() {
    DepthGuard guard(*this);
    auto block = node<ast::Block>(cur());
    if (acceptWord("DECLARE")) block->decls = parseDeclarations({"BEGIN"});
    parseBlockTail(*block);
    return block;
}

void Parser::parseBlockTail(ast::Block& block) {
    const Token& begin = cur();
    expectWord("BEGIN");
    block.beginLine = begin.line;
    block.beginColumn = begin.column;
    block.body = parseStatements({"EXCEPTION", "END"});
    if (acceptWord("EXCEPTION")) parseHandlers(block);
    parseBlockEnd(block);
}

// END [name];
void Parser::parseBlockEnd(ast::Block& block) {
    const Token& end = cur();
    expectWord("END");
    block.endLine = end.line;
    block.endColumn = end.column;
    if (atName()) block.endLabel = advance().text;
    expectSym(";");
}

// WHEN e1 [OR e2 …] | OTHERS THEN statements, at least one.
void Parser::parseHandlers(ast::Block& block) {
    do {
        ast::ExceptionHandler handler;
        place(handler, cur());
        expectWord("WHEN");
        do {
            if (cur().isWord("OTHERS")) handler.exceptions.push_back({advance().text});
            else handler.exceptions.push_back(expectQualifiedName());
        } while (acceptWord("OR"));
        expectWord("THEN");
        handler.body = parseStatements({"WHEN", "END"});
        block.handlers.push_back(std::move(handler));
    } while (atWord("WHEN"));
}

// One or more statements up to one of the terminator words (not consumed).
ast::StmtList Parser::parseStatements(std::initializer_list<std::string_view> terminators) {
    ast::StmtList list;
    do list.push_back(parseStatement());
    while (!atAnyWord(terminators));
    return list;
}

// [<<label>> …] statement
Parser::StmtPtr Parser::parseStatement() {
    DepthGuard guard(*this);
    std::vector<std::string> labels;
    while (acceptSym("<<")) {
        labels.push_back(expectName());
        expectSym(">>");
    }
    StmtPtr stmt = parseStatementBody(cur());
    stmt->labels = std::move(labels);
    return stmt;
}

// Words that start a statement but are not reserved may still be variable names being
// assigned ("exit := 1" would be odd but legal), so they start their statement only when not
// followed by ":=".
bool Parser::atNonReservedKeywordStatement(std::string_view word, std::string_view next) {
    if (!atWord(word)) return false;
    if (ahead(1).isSymbol(":=")) return false;
    return next.empty() || ahead(1).isWord(next);
}

Parser::StmtPtr Parser::parseStatementBody(const Token& start) {
    if (atWord("NULL")) {
        auto stmt = node<ast::NullStmt>(advance());
        expectSym(";");
        return stmt;
    }
    if (atWord("IF")) return parseIf(start);
    if (atWord("CASE")) return parseCaseStatement(start);
    if (atWord("LOOP")) return parseLoop(start);
    if (atNonReservedKeywordStatement("WHILE", "")) return parseWhile(start);
    if (atWord("FOR")) return parseFor(start);
    if (atNonReservedKeywordStatement("EXIT", "")) return parseExitOrContinue(start, true);
    if (atNonReservedKeywordStatement("CONTINUE", "")) return parseExitOrContinue(start, false);
    if (atNonReservedKeywordStatement("RETURN", "")) return parseReturn(start);
    if (atNonReservedKeywordStatement("RAISE", "")) return parseRaise(start);
    if (atWord("GOTO")) return parseGoto(start);
    if (atWord("DECLARE") || atWord("BEGIN")) {
        auto stmt = node<ast::BlockStmt>(start);
        stmt->block = parseBlock();
        return stmt;
    }
    if (atNonReservedKeywordStatement("OPEN", "")) return parseOpen(start);
    if (atWord("FETCH")) return parseFetch(start);
    if (atNonReservedKeywordStatement("CLOSE", "")) return parseClose(start);
    if (atNonReservedKeywordStatement("FORALL", "")) return parseForall(start);
    if (atNonReservedKeywordStatement("EXECUTE", "IMMEDIATE")) return parseExecuteImmediate(start);
    if (atNonReservedKeywordStatement("PIPE", "ROW")) return parsePipeRow(start);
    if (atSqlStatementStart()) {
        auto stmt = node<ast::SqlStmt>(start);
        captureSql(stmt->sql, false);
        expectSym(";");
        return stmt;
    }
    note("<<");
    return parseAssignmentOrCall(start);
}

// IF c THEN … {ELSIF c THEN …} [ELSE …] END IF;
Parser::StmtPtr Parser::parseIf(const Token& start) {
    auto stmt = node<ast::IfStmt>(start);
    advance();
    do {
        ast::IfBranch branch;
        place(branch, cur());
        branch.condition = parseExpr();
        expectWord("THEN");
        branch.body = parseStatements({"ELSIF", "ELSE", "END"});
        stmt->branches.push_back(std::move(branch));
    } while (acceptWord("ELSIF"));
    if (acceptWord("ELSE")) {
        stmt->hasElse = true;
        stmt->elseBody = parseStatements({"END"});
    }
    expectWord("END");
    expectWord("IF");
    expectSym(";");
    return stmt;
}

// CASE [selector] WHEN … THEN … [ELSE …] END CASE [label];
Parser::StmtPtr Parser::parseCaseStatement(const Token& start) {
    auto stmt = node<ast::CaseStmt>(start);
    advance();
    if (!cur().isWord("WHEN")) stmt->selector = parseExpr();
    do {
        ast::CaseStmtWhen when;
        place(when, cur());
        expectWord("WHEN");
        when.condition = parseExpr();
        expectWord("THEN");
        when.body = parseStatements({"WHEN", "ELSE", "END"});
        stmt->whens.push_back(std::move(when));
    } while (atWord("WHEN"));
    if (acceptWord("ELSE")) {
        stmt->hasElse = true;
        stmt->elseBody = parseStatements({"END"});
    }
    expectWord("END");
    expectWord("CASE");
    if (atName()) advance();
    expectSym(";");
    return stmt;
}

// END LOOP [label];
void Parser::parseEndLoop(ast::EndPosition& end) {
    end.endLine = cur().line;
    end.endColumn = cur().column;
    expectWord("END");
    expectWord("LOOP");
    if (atName()) advance();
    expectSym(";");
}

Parser::StmtPtr Parser::parseLoop(const Token& start) {
    auto stmt = node<ast::LoopStmt>(start);
    advance();
    stmt->body = parseStatements({"END"});
    parseEndLoop(*stmt);
    return stmt;
}

Parser::StmtPtr Parser::parseWhile(const Token& start) {
    auto stmt = node<ast::WhileStmt>(start);
    advance();
    stmt->condition = parseExpr();
    expectWord("LOOP");
    stmt->body = parseStatements({"END"});
    parseEndLoop(*stmt);
    return stmt;
}

// FOR i IN [REVERSE] a..b LOOP, FOR r IN cursor[(args)] LOOP, FOR r IN (query) LOOP; the
// iteration controls of 21c go to parseForIteration.
Parser::StmtPtr Parser::parseFor(const Token& start) {
    advance();
    std::string variable = expectName();
    if (!atWord("IN")) return parseForIteration(start, std::move(variable));
    // Tested without noting them, so the symbols listed after a syntax error stay the classic
    // ones.
    const std::size_t control = ahead(1).isWord("REVERSE") ? 2 : 1;
    const Token& word = ahead(control);
    const bool ofControl =
        (word.isWord("VALUES") || word.isWord("INDICES") || word.isWord("PAIRS")) &&
        ahead(control + 1).isWord("OF");
    const bool repeatControl = control == 1 && word.isWord("REPEAT") && !ahead(2).isWord("LOOP") &&
                               !ahead(2).isSymbol("..");
    if (ofControl || repeatControl) return parseForIteration(start, std::move(variable));
    expectWord("IN");
    const bool reverse = acceptWord("REVERSE");
    if (!reverse && cur().isSymbol("(") && atQueryStart(pos_ + 1)) {
        auto stmt = node<ast::ForCursorStmt>(start);
        stmt->record = std::move(variable);
        stmt->query = captureQueryInParens();
        expectWord("LOOP");
        stmt->body = parseStatements({"END"});
        parseEndLoop(*stmt);
        return stmt;
    }
    ExprPtr first = parseExpr();
    if (reverse || atSym("..")) {
        auto stmt = node<ast::ForNumericStmt>(start);
        stmt->variable = std::move(variable);
        stmt->reverse = reverse;
        stmt->low = std::move(first);
        expectSym("..");
        stmt->high = parseExpr();
        if (cur().isWord("BY") || cur().isWord("WHILE") || cur().isWord("WHEN") ||
            cur().isSymbol(",")) {
            ast::IterationControl range;
            static_cast<ast::Node&>(range) = *stmt->low;
            range.reverse = reverse;
            range.low = std::move(stmt->low);
            range.high = std::move(stmt->high);
            return continueForIteration(start, std::move(stmt->variable), std::move(range));
        }
        expectWord("LOOP");
        stmt->body = parseStatements({"END"});
        parseEndLoop(*stmt);
        return stmt;
    }
    if (cur().isWord("WHILE") || cur().isWord("WHEN") || cur().isSymbol(",")) {
        ast::IterationControl single;
        static_cast<ast::Node&>(single) = *first;
        single.kind = ast::IterationControl::Kind::Single;
        single.value = std::move(first);
        return continueForIteration(start, std::move(variable), std::move(single));
    }
    const ast::ExprKind k = first->kind;
    if (k != ast::ExprKind::Name && k != ast::ExprKind::Member && k != ast::ExprKind::Call &&
        k != ast::ExprKind::Bind) {
        syntaxError();
    }
    auto stmt = node<ast::ForCursorStmt>(start);
    stmt->record = std::move(variable);
    stmt->cursor = std::move(first);
    expectWord("LOOP");
    stmt->body = parseStatements({"END"});
    parseEndLoop(*stmt);
    return stmt;
}

// EXIT|CONTINUE [label] [WHEN condition];
Parser::StmtPtr Parser::parseExitOrContinue(const Token& start, bool isExit) {
    advance();
    std::string label;
    if (atName()) label = advance().text;
    ExprPtr when;
    if (acceptWord("WHEN")) when = parseExpr();
    expectSym(";");
    if (isExit) {
        auto stmt = node<ast::ExitStmt>(start);
        stmt->label = std::move(label);
        stmt->when = std::move(when);
        return stmt;
    }
    auto stmt = node<ast::ContinueStmt>(start);
    stmt->label = std::move(label);
    stmt->when = std::move(when);
    return stmt;
}

Parser::StmtPtr Parser::parseReturn(const Token& start) {
    auto stmt = node<ast::ReturnStmt>(start);
    advance();
    if (!atSym(";")) stmt->value = parseExpr();
    expectSym(";");
    return stmt;
}

Parser::StmtPtr Parser::parseRaise(const Token& start) {
    auto stmt = node<ast::RaiseStmt>(start);
    advance();
    if (atName()) stmt->exception = expectQualifiedName();
    expectSym(";");
    return stmt;
}

Parser::StmtPtr Parser::parseGoto(const Token& start) {
    auto stmt = node<ast::GotoStmt>(start);
    advance();
    stmt->label = expectName();
    expectSym(";");
    return stmt;
}

// OPEN c[(args)]; or OPEN cv FOR query | FOR text [USING …];
Parser::StmtPtr Parser::parseOpen(const Token& start) {
    advance();
    ExprPtr cursor = parseName();
    if (!acceptWord("FOR")) {
        expectSym(";");
        auto stmt = node<ast::OpenStmt>(start);
        stmt->cursor = std::move(cursor);
        return stmt;
    }
    auto stmt = node<ast::OpenForStmt>(start);
    stmt->cursor = std::move(cursor);
    if (atQueryStart(pos_) || (cur().isSymbol("(") && atQueryStart(pos_ + 1))) {
        stmt->query = std::make_unique<ast::SqlStatement>();
        captureSql(*stmt->query, false);
    } else {
        stmt->dynamicText = parseExpr();
        if (atWord("USING")) stmt->usingBinds = parseUsing();
    }
    expectSym(";");
    return stmt;
}

// FETCH c [BULK COLLECT] INTO targets [LIMIT n];
Parser::StmtPtr Parser::parseFetch(const Token& start) {
    auto stmt = node<ast::FetchStmt>(start);
    advance();
    stmt->cursor = parseName();
    if (acceptWord("BULK")) {
        expectWord("COLLECT");
        stmt->bulkCollect = true;
    }
    expectWord("INTO");
    stmt->into = parseTargets();
    if (stmt->bulkCollect && acceptWord("LIMIT")) stmt->limit = parseExpr();
    expectSym(";");
    return stmt;
}

Parser::StmtPtr Parser::parseClose(const Token& start) {
    auto stmt = node<ast::CloseStmt>(start);
    advance();
    stmt->cursor = parseName();
    expectSym(";");
    return stmt;
}

// FORALL i IN a..b | INDICES OF c [BETWEEN a AND b] | VALUES OF c [SAVE EXCEPTIONS] dml;
Parser::StmtPtr Parser::parseForall(const Token& start) {
    auto stmt = node<ast::ForallStmt>(start);
    advance();
    stmt->variable = expectName();
    expectWord("IN");
    using Bounds = ast::ForallStmt::Bounds;
    if (acceptWord("INDICES")) {
        expectWord("OF");
        stmt->bounds = Bounds::IndicesOf;
        stmt->collection = parseName();
        if (acceptWord("BETWEEN")) {
            stmt->low = parseAdditive();
            expectWord("AND");
            stmt->high = parseAdditive();
        }
    } else if (acceptWord("VALUES")) {
        expectWord("OF");
        stmt->bounds = Bounds::ValuesOf;
        stmt->collection = parseName();
    } else {
        stmt->low = parseExpr();
        expectSym("..");
        stmt->high = parseExpr();
    }
    if (acceptWord("SAVE")) {
        expectWord("EXCEPTIONS");
        stmt->saveExceptions = true;
    }
    const Token& bodyStart = cur();
    if (atNonReservedKeywordStatement("EXECUTE", "IMMEDIATE")) {
        stmt->body = parseExecuteImmediate(bodyStart);
    } else if (atSqlStatementStart()) {
        auto body = node<ast::SqlStmt>(bodyStart);
        captureSql(body->sql, false);
        expectSym(";");
        stmt->body = std::move(body);
    } else {
        syntaxError();
    }
    return stmt;
}

// USING [IN | OUT | IN OUT] expr, …
std::vector<ast::UsingBind> Parser::parseUsing() {
    std::vector<ast::UsingBind> binds;
    expectWord("USING");
    do {
        ast::UsingBind bind;
        place(bind, cur());
        if (acceptWord("IN")) {
            bind.mode = acceptWord("OUT") ? ast::UsingBind::Mode::InOut : ast::UsingBind::Mode::In;
        } else if (acceptWord("OUT")) {
            bind.mode = ast::UsingBind::Mode::Out;
        }
        bind.value = parseExpr();
        binds.push_back(std::move(bind));
    } while (acceptSym(","));
    return binds;
}

// EXECUTE IMMEDIATE text [[BULK COLLECT] INTO targets] [USING binds]
// [RETURNING|RETURN [BULK COLLECT] INTO targets];
Parser::StmtPtr Parser::parseExecuteImmediate(const Token& start) {
    auto stmt = node<ast::ExecuteImmediateStmt>(start);
    advance();
    advance();
    stmt->text = parseExpr();
    auto intoClause = [&](bool& bulk, std::vector<ExprPtr>& targets) {
        if (acceptWord("BULK")) {
            expectWord("COLLECT");
            bulk = true;
            expectWord("INTO");
        } else if (!acceptWord("INTO")) {
            return false;
        }
        targets = parseTargets();
        return true;
    };
    intoClause(stmt->bulkCollect, stmt->into);
    if (atWord("USING")) stmt->usingBinds = parseUsing();
    if (acceptWord("RETURNING") || acceptWord("RETURN")) {
        if (!intoClause(stmt->bulkReturning, stmt->returningInto)) syntaxError();
    }
    expectSym(";");
    return stmt;
}

Parser::StmtPtr Parser::parsePipeRow(const Token& start) {
    auto stmt = node<ast::PipeRowStmt>(start);
    advance();
    advance();
    expectSym("(");
    stmt->value = parseExpr();
    expectSym(")");
    expectSym(";");
    return stmt;
}

// target := expr; or a procedure call: name, pkg.proc, proc(args).
Parser::StmtPtr Parser::parseAssignmentOrCall(const Token& start) {
    ExprPtr target = parseName();
    if (acceptSym(":=")) {
        auto stmt = node<ast::AssignStmt>(start);
        stmt->target = std::move(target);
        stmt->value = parseExpr();
        expectSym(";");
        return stmt;
    }
    const ast::ExprKind k = target->kind;
    if (k != ast::ExprKind::Name && k != ast::ExprKind::Member && k != ast::ExprKind::Call)
        syntaxError();
    if (k == ast::ExprKind::Name && !cur().isSymbol(";")) {
        // After a lone identifier Oracle also offers a database link, in its own order.
        expected_.clear();
        expectedPos_ = pos_;
        noteAll({":=", ".", "(", "@", "%", ";"});
    }
    expectSym(";");
    auto stmt = node<ast::CallStmt>(start);
    stmt->call = std::move(target);
    return stmt;
}

std::vector<Parser::ExprPtr> Parser::parseTargets() {
    std::vector<ExprPtr> targets;
    do targets.push_back(parseName());
    while (acceptSym(","));
    return targets;
}

}  // namespace ruvo::engine::detail
