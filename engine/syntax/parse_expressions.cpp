// Expressions with Oracle's precedence, loosest first: OR, AND, NOT, comparisons (= <> < > <=
// >= IS NULL LIKE BETWEEN IN), + - ||, * / MOD REM, unary + -, **, then operands with their
// postfix chain of .member, (arguments) and %attribute.
#include "syntax/parser_internal.h"

#include <algorithm>

namespace ruvo::engine::detail {

namespace {

template <class Node> std::unique_ptr<Node> at(const ast::Expr& first) {
    auto n = std::make_unique<Node>();
    n->line = first.line;
    n->column = first.column;
    return n;
}

int heightOf(const ast::ExprPtr& e) { return e ? e->height : 0; }

}  // namespace

void Parser::setHeight(ast::Expr& e, int tallestChild) {
    e.height = tallestChild + 1;
    if (e.height > kMaxExpressionHeight) errorAt(cur(), 123, "program too large (Diana nodes)");
}

Parser::ExprPtr Parser::binary(ast::BinaryOp op, ExprPtr left, ExprPtr right) {
    auto n = at<ast::BinaryExpr>(*left);
    n->op = op;
    setHeight(*n, std::max(left->height, right->height));
    n->left = std::move(left);
    n->right = std::move(right);
    return n;
}

Parser::ExprPtr Parser::parseExpr() {
    DepthGuard guard(*this);
    return parseOr();
}

Parser::ExprPtr Parser::parseOr() {
    ExprPtr left = parseAnd();
    while (acceptWord("OR")) left = binary(ast::BinaryOp::Or, std::move(left), parseAnd());
    return left;
}

Parser::ExprPtr Parser::parseAnd() {
    ExprPtr left = parseNot();
    while (acceptWord("AND")) left = binary(ast::BinaryOp::And, std::move(left), parseNot());
    return left;
}

Parser::ExprPtr Parser::parseNot() {
    if (!atWord("NOT")) return parseComparison();
    DepthGuard guard(*this);
    auto n = node<ast::UnaryExpr>(advance());
    n->op = ast::UnaryOp::Not;
    n->operand = parseNot();
    setHeight(*n, n->operand->height);
    return n;
}

Parser::ExprPtr Parser::parseComparison() {
    static constexpr std::pair<std::string_view, ast::BinaryOp> kComparisons[] = {
        {"=", ast::BinaryOp::Equal},         {"<>", ast::BinaryOp::NotEqual},
        {"!=", ast::BinaryOp::NotEqual},     {"~=", ast::BinaryOp::NotEqual},
        {"^=", ast::BinaryOp::NotEqual},     {"<", ast::BinaryOp::Less},
        {"<=", ast::BinaryOp::LessEqual},    {">", ast::BinaryOp::Greater},
        {">=", ast::BinaryOp::GreaterEqual},
    };
    ExprPtr left = parseAdditive();
    for (;;) {
        bool matched = false;
        for (const auto& [symbol, op] : kComparisons) {
            if (acceptSym(symbol)) {
                left = binary(op, std::move(left), parseAdditive());
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (acceptWord("IS")) {
            const bool negatedIs = acceptWord("NOT");
            const bool isASet = cur().isWord("A") && ahead(1).isWord("SET");
            if (cur().isWord("EMPTY") || isASet) {
                advance();
                if (isASet) advance();
                auto n = at<ast::MultisetConditionExpr>(*left);
                n->test = isASet ? ast::MultisetTest::IsASet : ast::MultisetTest::IsEmpty;
                n->negated = negatedIs;
                n->operand = std::move(left);
                setHeight(*n, n->operand->height);
                left = std::move(n);
                continue;
            }
            auto n = at<ast::IsNullExpr>(*left);
            n->negated = negatedIs;
            expectWord("NULL");
            n->operand = std::move(left);
            setHeight(*n, n->operand->height);
            left = std::move(n);
            continue;
        }
        const Token& after = ahead(1);
        bool negated = false;
        if (cur().isWord("NOT") &&
            (after.isWord("LIKE") || after.isWord("BETWEEN") || after.isWord("IN") ||
             after.isWord("MEMBER") || after.isWord("SUBMULTISET"))) {
            advance();
            negated = true;
        } else {
            note("not");
        }
        if (cur().isWord("MEMBER") || cur().isWord("SUBMULTISET")) {
            auto n = at<ast::MultisetConditionExpr>(*left);
            n->test = advance().isWord("MEMBER") ? ast::MultisetTest::MemberOf
                                                 : ast::MultisetTest::SubmultisetOf;
            n->negated = negated;
            acceptWord("OF");
            n->operand = std::move(left);
            n->collection = parseAdditive();
            setHeight(*n, std::max(n->operand->height, n->collection->height));
            left = std::move(n);
        } else if (acceptWord("LIKE")) {
            auto n = at<ast::LikeExpr>(*left);
            n->negated = negated;
            n->operand = std::move(left);
            n->pattern = parseAdditive();
            if (acceptWord("ESCAPE")) n->escape = parseAdditive();
            setHeight(*n,
                      std::max({heightOf(n->operand), heightOf(n->pattern), heightOf(n->escape)}));
            left = std::move(n);
        } else if (acceptWord("BETWEEN")) {
            auto n = at<ast::BetweenExpr>(*left);
            n->negated = negated;
            n->operand = std::move(left);
            n->low = parseAdditive();
            expectWord("AND");
            n->high = parseAdditive();
            setHeight(*n, std::max({heightOf(n->operand), heightOf(n->low), heightOf(n->high)}));
            left = std::move(n);
        } else if (acceptWord("IN")) {
            auto n = at<ast::InExpr>(*left);
            n->negated = negated;
            n->operand = std::move(left);
            if (cur().isSymbol("(") && atQueryStart(pos_ + 1)) {
                auto sub = node<ast::SubqueryExpr>(cur());
                sub->query = captureQueryInParens();
                n->list.push_back(std::move(sub));
            } else {
                expectSym("(");
                do n->list.push_back(parseExpr());
                while (acceptSym(","));
                expectSym(")");
            }
            int tallest = n->operand->height;
            for (const ExprPtr& e : n->list) tallest = std::max(tallest, e->height);
            setHeight(*n, tallest);
            left = std::move(n);
        } else {
            return left;
        }
    }
}

Parser::ExprPtr Parser::parseAdditive() {
    static constexpr std::pair<std::string_view, ast::MultisetCombine> kMultisetOps[] = {
        {"UNION", ast::MultisetCombine::Union},
        {"INTERSECT", ast::MultisetCombine::Intersect},
        {"EXCEPT", ast::MultisetCombine::Except},
    };
    ExprPtr left = parseMultiplicative();
    for (;;) {
        ast::BinaryOp op;
        if (atWord("MULTISET")) {
            auto it = std::find_if(std::begin(kMultisetOps), std::end(kMultisetOps),
                                   [&](const auto& m) { return ahead(1).isWord(m.first); });
            if (it == std::end(kMultisetOps)) return left;
            advance();
            advance();
            auto n = at<ast::MultisetOperationExpr>(*left);
            n->op = it->second;
            n->distinct = acceptWord("DISTINCT");
            if (!n->distinct) acceptWord("ALL");
            n->left = std::move(left);
            n->right = parseMultiplicative();
            setHeight(*n, std::max(n->left->height, n->right->height));
            left = std::move(n);
            continue;
        }
        if (acceptSym("+")) op = ast::BinaryOp::Add;
        else if (acceptSym("-")) op = ast::BinaryOp::Subtract;
        else if (acceptSym("||")) op = ast::BinaryOp::Concat;
        else return left;
        left = binary(op, std::move(left), parseMultiplicative());
    }
}

Parser::ExprPtr Parser::parseMultiplicative() {
    ExprPtr left = parseUnary();
    for (;;) {
        ast::BinaryOp op;
        if (acceptSym("*")) op = ast::BinaryOp::Multiply;
        else if (acceptSym("/")) op = ast::BinaryOp::Divide;
        else if (acceptWord("MOD")) op = ast::BinaryOp::Mod;
        else if (acceptWord("REM")) op = ast::BinaryOp::Rem;
        else return left;
        left = binary(op, std::move(left), parseUnary());
    }
}

Parser::ExprPtr Parser::parseUnary() {
    const bool minus = atSym("-");
    if (!minus && !atSym("+")) return parsePower();
    DepthGuard guard(*this);
    auto n = node<ast::UnaryExpr>(advance());
    n->op = minus ? ast::UnaryOp::Minus : ast::UnaryOp::Plus;
    n->operand = parseUnary();
    setHeight(*n, n->operand->height);
    return n;
}

// ** binds tighter than the signs: -2**2 is -(2**2); the exponent may carry a sign.
Parser::ExprPtr Parser::parsePower() {
    ExprPtr left = parsePrimary();
    while (acceptSym("**")) left = binary(ast::BinaryOp::Power, std::move(left), parseUnary());
    return left;
}

void Parser::noteExpressionStart() {
    noteAll({"(", "-", "+", "case", "not", "null", "true", "false", "sql", "date", "timestamp",
             "interval", "<an identifier>", "<a double-quoted delimited-identifier>",
             "<a bind variable>", "<a number>", "<a single-quoted SQL string>"});
}

Parser::ExprPtr Parser::parsePrimary() {
    const Token& t = cur();
    switch (t.kind) {
    case TokenKind::Number: {
        auto n = node<ast::NumberLiteral>(t);
        n->text = advance().text;
        return n;
    }
    case TokenKind::String:
    case TokenKind::NationalString: {
        if (t.text.size() > kMaxStringLiteralBytes) errorAt(t, 172, "string literal too long");
        auto n = node<ast::StringLiteral>(t);
        n->national = t.kind == TokenKind::NationalString;
        n->value = advance().text;
        return n;
    }
    case TokenKind::Bind:
    case TokenKind::QuotedIdentifier: return parseName();
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            if (atQueryStart(pos_ + 1)) {
                auto sub = node<ast::SubqueryExpr>(t);
                sub->query = captureQueryInParens();
                return sub;
            }
            advance();
            ExprPtr inner = parseExpr();
            expectSym(")");
            return inner;
        }
        break;
    case TokenKind::Identifier: {
        if (t.isWord("NULL")) return node<ast::NullLiteral>(advance());
        if (t.isWord("TRUE") || t.isWord("FALSE")) {
            auto n = node<ast::BooleanLiteral>(t);
            n->value = advance().isWord("TRUE");
            return n;
        }
        if (t.isWord("CASE")) return parseCaseExpression(t);
        const bool typedLiteral = t.isWord("DATE") || t.isWord("TIMESTAMP") || t.isWord("INTERVAL");
        if (typedLiteral && ahead(1).kind == TokenKind::String) {
            auto n = node<ast::TypedLiteral>(t);
            n->typeName = advance().text;
            n->value = advance().text;
            if (n->typeName == "INTERVAL") {
                // unit [(precision)] [TO unit [(precision)]]
                auto unit = [&] {
                    static constexpr std::string_view kUnits[] = {"YEAR", "MONTH",  "DAY",
                                                                  "HOUR", "MINUTE", "SECOND"};
                    for (std::string_view u : kUnits) {
                        if (acceptWord(u)) {
                            n->qualifier += u;
                            if (cur().isSymbol("(")) skipParenthesized();
                            return;
                        }
                    }
                    syntaxError();
                };
                unit();
                if (acceptWord("TO")) {
                    n->qualifier += " TO ";
                    unit();
                }
            }
            return n;
        }
        if (t.isWord("SQL") || !isReservedWord(t.text)) return parseName();
        break;
    }
    default: break;
    }
    noteExpressionStart();
    syntaxError();
}

// A name, quoted name or bind variable with its postfix chain. Targets of assignments and
// INTO, cursors and called procedures all have this shape.
Parser::ExprPtr Parser::parseName() {
    const Token& t = cur();
    ExprPtr base;
    if (t.kind == TokenKind::Bind) {
        auto n = node<ast::BindExpr>(t);
        n->name = advance().text;
        base = std::move(n);
    } else if (t.isWord("SQL")) {
        auto n = node<ast::NameExpr>(t);
        n->name = advance().text;
        base = std::move(n);
    } else {
        const bool quoted = t.kind == TokenKind::QuotedIdentifier;
        if (!atName()) {
            note("<a bind variable>");
            syntaxError();
        }
        auto n = node<ast::NameExpr>(t);
        n->quoted = quoted;
        n->name = expectName();
        base = std::move(n);
    }
    return parsePostfix(std::move(base));
}

Parser::ExprPtr Parser::parsePostfix(ExprPtr base) {
    for (;;) {
        if (acceptSym(".")) {
            auto n = at<ast::MemberExpr>(*base);
            n->member = expectAnyName();
            setHeight(*n, base->height);
            n->object = std::move(base);
            base = std::move(n);
        } else if (atSym("(")) {
            DepthGuard guard(*this);
            const bool trimFrom = isTrimFromCall(*base);
            auto n = at<ast::CallExpr>(*base);
            n->callee = std::move(base);
            if (trimFrom) parseTrimFromArguments(*n);
            else n->args = parseArguments();
            int tallest = n->callee->height;
            for (const ast::Argument& a : n->args) tallest = std::max(tallest, a.value->height);
            setHeight(*n, tallest);
            base = std::move(n);
        } else if (acceptSym("%")) {
            auto n = at<ast::AttributeExpr>(*base);
            n->attribute = expectAnyName();
            setHeight(*n, base->height);
            n->object = std::move(base);
            base = std::move(n);
        } else {
            return base;
        }
    }
}

// TRIM's FROM form: a FROM at the first parenthesis level, where no ordinary argument has one.
bool Parser::isTrimFromCall(const ast::Expr& callee) const {
    if (callee.kind != ast::ExprKind::Name) return false;
    const auto& name = callee.as<ast::NameExpr>();
    if (name.quoted || name.name != "TRIM") return false;
    int depth = 0;
    for (std::size_t i = 0;; ++i) {
        const Token& t = ahead(i);
        if (t.kind == TokenKind::EndOfInput) return false;
        if (t.isSymbol("(")) ++depth;
        else if (t.isSymbol(")") && --depth == 0) return false;
        else if (depth == 1 && t.isWord("FROM")) return true;
    }
}

// ( [LEADING|TRAILING|BOTH] [c] FROM s ): the side defaults to BOTH.
void Parser::parseTrimFromArguments(ast::CallExpr& call) {
    expectSym("(");
    call.trimSide = ast::TrimSide::Both;
    if (acceptWord("LEADING")) call.trimSide = ast::TrimSide::Leading;
    else if (acceptWord("TRAILING")) call.trimSide = ast::TrimSide::Trailing;
    else acceptWord("BOTH");
    ast::Argument set;
    place(set, cur());
    if (!atWord("FROM")) set.value = parseExpr();
    expectWord("FROM");
    ast::Argument source;
    place(source, cur());
    source.value = parseExpr();
    call.args.push_back(std::move(source));
    if (set.value) call.args.push_back(std::move(set));
    expectSym(")");
}

// ( [name =>] expr, … ); "()" is allowed, and "*" as in COUNT(*).
std::vector<ast::Argument> Parser::parseArguments() {
    std::vector<ast::Argument> args;
    expectSym("(");
    if (acceptSym(")")) return args;
    do {
        ast::Argument arg;
        place(arg, cur());
        // NULL before "=>" is an index choice of a qualified expression, not a formal's name.
        const bool named = (cur().kind == TokenKind::QuotedIdentifier ||
                            (cur().kind == TokenKind::Identifier && !cur().isWord("NULL"))) &&
                           ahead(1).isSymbol("=>");
        if (named) {
            arg.name = advance().text;
            advance();
        }
        if (cur().isSymbol("*") && ahead(1).isSymbol(")")) {
            arg.value = node<ast::StarExpr>(advance());
        } else {
            arg.value = parseExpr();
            if (!named && acceptSym("=>")) {
                arg.key = std::move(arg.value);
                arg.value = parseExpr();
            }
        }
        args.push_back(std::move(arg));
    } while (acceptSym(","));
    expectSym(")");
    return args;
}

// CASE [selector] WHEN a THEN r … [ELSE r] END
Parser::ExprPtr Parser::parseCaseExpression(const Token& start) {
    auto n = node<ast::CaseExpr>(start);
    advance();
    if (!cur().isWord("WHEN")) n->selector = parseExpr();
    do {
        ast::CaseWhen when;
        place(when, cur());
        expectWord("WHEN");
        when.condition = parseExpr();
        expectWord("THEN");
        when.result = parseExpr();
        n->whens.push_back(std::move(when));
    } while (atWord("WHEN"));
    if (acceptWord("ELSE")) n->elseResult = parseExpr();
    int tallest = std::max(heightOf(n->selector), heightOf(n->elseResult));
    for (const ast::CaseWhen& w : n->whens)
        tallest = std::max({tallest, w.condition->height, w.result->height});
    setHeight(*n, tallest);
    expectWord("END");
    return n;
}

}  // namespace ruvo::engine::detail
