// The iteration controls of a FOR loop beyond the plain range and cursor forms:
//   FOR iterand [MUTABLE | IMMUTABLE] [type] [, value_iterand] IN control [, control …] LOOP
//   control: [REVERSE] lo .. hi [BY step] | [REPEAT] expr | VALUES OF c | INDICES OF c
//            | PAIRS OF c, each followed by [WHILE condition] [WHEN condition]
#include "syntax/parser_internal.h"

namespace ruvo::engine::detail {

Parser::StmtPtr Parser::parseForIteration(const Token& start, std::string variable) {
    auto stmt = node<ast::ForIterationStmt>(start);
    stmt->variable = std::move(variable);
    if (!atWord("IN")) {
        if (acceptWord("MUTABLE")) stmt->mutableIterand = true;
        else acceptWord("IMMUTABLE");
        if (!atWord("IN") && !atSym(",")) {
            stmt->typed = true;
            stmt->type = parseTypeRef();
        }
        if (acceptSym(",")) stmt->second = expectName();
    }
    expectWord("IN");
    parseIterationControls(*stmt);
    finishForIteration(*stmt);
    return stmt;
}

Parser::StmtPtr Parser::continueForIteration(const Token& start, std::string variable,
                                             ast::IterationControl first) {
    auto stmt = node<ast::ForIterationStmt>(start);
    stmt->variable = std::move(variable);
    parseControlTail(first);
    stmt->controls.push_back(std::move(first));
    if (acceptSym(",")) parseIterationControls(*stmt);
    finishForIteration(*stmt);
    return stmt;
}

void Parser::parseIterationControls(ast::ForIterationStmt& stmt) {
    using Kind = ast::IterationControl::Kind;
    do {
        ast::IterationControl control;
        place(control, cur());
        control.reverse = acceptWord("REVERSE");
        if (atAnyWord({"VALUES", "INDICES", "PAIRS"}) && ahead(1).isWord("OF")) {
            control.kind = cur().isWord("VALUES")    ? Kind::ValuesOf
                           : cur().isWord("INDICES") ? Kind::IndicesOf
                                                     : Kind::PairsOf;
            advance();
            advance();
            control.value = parseExpr();
        } else {
            control.repeat = !control.reverse && acceptWord("REPEAT");
            ExprPtr first = parseExpr();
            if (!control.repeat && acceptSym("..")) {
                control.low = std::move(first);
                control.high = parseExpr();
            } else {
                control.kind = Kind::Single;
                control.value = std::move(first);
            }
        }
        parseControlTail(control);
        stmt.controls.push_back(std::move(control));
    } while (acceptSym(","));
}

// [BY step] (ranges only) [WHILE condition] [WHEN condition]
void Parser::parseControlTail(ast::IterationControl& control) {
    if (control.kind == ast::IterationControl::Kind::Stepped && acceptWord("BY"))
        control.step = parseExpr();
    if (acceptWord("WHILE")) control.whileCondition = parseExpr();
    if (acceptWord("WHEN")) control.whenCondition = parseExpr();
}

void Parser::finishForIteration(ast::ForIterationStmt& stmt) {
    expectWord("LOOP");
    stmt.body = parseStatements({"END"});
    parseEndLoop(stmt);
}

}  // namespace ruvo::engine::detail
