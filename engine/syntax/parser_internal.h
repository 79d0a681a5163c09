// The recursive-descent parser shared by the parse_*.cpp files, one file per area of the
// grammar (declarations, statements, expressions, embedded SQL, units). Private to the library.
//
// Errors: the first syntax error ends the parse (thrown as SyntaxError, caught in parseUnit).
// The list of symbols Oracle prints after PLS-00103 is collected on the way: every test of the
// current token for an alternative that fails notes that alternative, so at the point of
// failure the notes are exactly what would have been accepted there.
#pragma once

#include "syntax/ast.h"
#include "syntax/parser.h"
#include "syntax/token.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine::detail {

struct SyntaxError {
    CompileError error;
};

class Parser {
public:
    explicit Parser(std::string_view text);
    Parser(std::string_view text, std::vector<Token> tokens);  // tokens of `text`, resolved
    // Keeps, at each position, the alternatives a syntax error there would list. That costs more
    // than the parse itself and shows only in an error's message, so a unit is parsed without it
    // first and again with it when it fails.
    Parser& notingAlternatives() {
        noting_ = true;
        return *this;
    }

    ParseResult parse();
    // The stored source of a unit: the text from its object keyword on, without CREATE.
    ParseResult parseStored();
    // Tokens [from, to) as exactly one expression; null otherwise.
    static ast::ExprPtr parseOneExpression(const std::vector<Token>& tokens, std::size_t from,
                                           std::size_t to);

private:
    using ExprPtr = ast::ExprPtr;
    using StmtPtr = ast::StmtPtr;
    using DeclPtr = ast::DeclPtr;

    Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::vector<std::string> expected_;  // alternatives noted at expectedPos_
    std::size_t expectedPos_ = 0;
    bool noting_ = false;
    int depth_ = 0;
    bool inPackageSpec_ = false;  // subprograms and cursors are declared without bodies there
    ast::UnitHeader header_;

    // ---- token access (parser.cpp)
    const Token& cur() const { return tokens_[pos_]; }
    const Token& ahead(std::size_t n) const;
    const Token& advance();
    bool atEnd() const { return cur().kind == TokenKind::EndOfInput; }

    // Tests of the current token; a failing test notes the alternative for error messages.
    bool atWord(std::string_view upperWord);
    bool atSym(std::string_view symbol);
    bool acceptWord(std::string_view upperWord);
    bool acceptSym(std::string_view symbol);
    void expectWord(std::string_view upperWord);
    void expectSym(std::string_view symbol);
    // True at any of the words (each failing test noted, for the list of expected symbols).
    bool atAnyWord(std::initializer_list<std::string_view> upperWords);
    bool atName();  // an identifier usable as a name (not reserved) or a quoted identifier
    std::string expectName();
    // Any word or quoted identifier (after a dot reserved words are names: t.delete, x.type).
    std::string expectAnyName();
    ast::QualifiedName expectQualifiedName();
    void note(std::string_view alternative);
    void noteAll(std::initializer_list<std::string_view> alternatives);
    [[noreturn]] void syntaxError();
    [[noreturn]] void errorAt(const Token& at, int code, std::string message);

    template <class T> std::unique_ptr<T> node(const Token& at) {
        auto n = std::make_unique<T>();
        n->line = at.line;
        n->column = at.column;
        return n;
    }
    template <class T> static void place(T& n, const Token& at) {
        n.line = at.line;
        n.column = at.column;
    }

    // Depth of recursion: past kMaxNestingDepth the parse ends with PLS-00123.
    class DepthGuard {
    public:
        explicit DepthGuard(Parser& p);
        ~DepthGuard() { --parser_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Parser& parser_;
    };

    // ---- units (parser.cpp)
    ast::UnitPtr parseUnitBody();
    ast::UnitPtr parseAnonymousBlockUnit();
    ast::UnitPtr parseCreate();
    // From the object keyword (PROCEDURE, PACKAGE BODY …) on; null when it names no PL/SQL unit.
    ast::UnitPtr parseObjectUnit(std::size_t start);
    ast::UnitPtr parseSqlUnit();
    ast::UnitPtr parseSubprogramUnit(bool isFunction);
    ast::UnitPtr parsePackageUnit();
    ast::UnitPtr parsePackageBodyUnit();
    ast::UnitPtr parseTypeUnit();
    // ---- object types and type bodies (parse_object_types.cpp)
    void parseObjectItems(ast::TypeUnit& unit);
    std::unique_ptr<ast::SubprogramDecl> parseMethod(bool withBody);
    ast::UnitPtr parseTypeBodyUnit();
    void parseBodyEnd(ast::Block& block);
    ast::UnitPtr parseTriggerUnit();
    void parseUnitName();
    void expectEndOfUnit();
    std::size_t endOfUnitText() const;
    void checkEndName(const Token& endName, const std::string& expected, const Token& start);

    // ---- declarations (parse_declarations.cpp)
    ast::DeclList parseDeclarations(std::initializer_list<std::string_view> terminators);
    DeclPtr parseDeclaration();
    DeclPtr parsePragma();
    DeclPtr parseTypeDeclaration();
    DeclPtr parseSubtypeDeclaration();
    DeclPtr parseCursorDeclaration();
    DeclPtr parseSubprogram();
    DeclPtr parseVariableOrException();
    // After PROCEDURE/FUNCTION and the name: parameters, RETURN type and options.
    void parseSubprogramSignature(ast::SubprogramHeading& heading);
    // DETERMINISTIC, PIPELINED, RESULT_CACHE, AUTHID, ACCESSIBLE BY … in any order.
    void parseSubprogramOptions(ast::SubprogramHeading& heading);
    void skipParenthesized();
    std::vector<ast::Parameter> parseParameters();
    ast::TypeRef parseTypeRef();
    void parseTypeParams(ast::TypeRef& type);
    ast::TypeDef parseTypeDef(bool objectAllowed);
    std::vector<ast::RecordField> parseFields(bool allowDefaults);
    ExprPtr parseOptionalDefault();
    std::unique_ptr<ast::Block> parseSubprogramBody(const std::string& name, const Token& start,
                                                    bool& isExternal);

    // ---- blocks and statements (parse_statements.cpp)
    std::unique_ptr<ast::Block> parseBlock();
    void parseBlockTail(ast::Block& block);
    void parseBlockEnd(ast::Block& block);
    void parseHandlers(ast::Block& block);
    ast::StmtList parseStatements(std::initializer_list<std::string_view> terminators);
    StmtPtr parseStatement();
    StmtPtr parseStatementBody(const Token& start);
    StmtPtr parseIf(const Token& start);
    StmtPtr parseCaseStatement(const Token& start);
    StmtPtr parseLoop(const Token& start);
    StmtPtr parseWhile(const Token& start);
    StmtPtr parseFor(const Token& start);
    // ---- iteration controls of FOR (parse_iteration.cpp)
    // From after the iterand's name (a MUTABLE, a type or a second iterand follow) or after IN.
    StmtPtr parseForIteration(const Token& start, std::string variable);
    // A first control read by parseFor (a range or an expression) turned out to go on with BY,
    // WHILE, WHEN or another control.
    StmtPtr continueForIteration(const Token& start, std::string variable,
                                 ast::IterationControl first);
    void parseIterationControls(ast::ForIterationStmt& stmt);
    void parseControlTail(ast::IterationControl& control);
    void finishForIteration(ast::ForIterationStmt& stmt);
    StmtPtr parseExitOrContinue(const Token& start, bool isExit);
    StmtPtr parseReturn(const Token& start);
    StmtPtr parseRaise(const Token& start);
    StmtPtr parseGoto(const Token& start);
    StmtPtr parseOpen(const Token& start);
    StmtPtr parseFetch(const Token& start);
    StmtPtr parseClose(const Token& start);
    StmtPtr parseForall(const Token& start);
    StmtPtr parseExecuteImmediate(const Token& start);
    StmtPtr parsePipeRow(const Token& start);
    StmtPtr parseAssignmentOrCall(const Token& start);
    void parseEndLoop(ast::EndPosition& end);
    std::vector<ast::UsingBind> parseUsing();
    std::vector<ExprPtr> parseTargets();
    bool atNonReservedKeywordStatement(std::string_view word, std::string_view next);

    // ---- embedded SQL (parse_sql.cpp)
    bool atSqlStatementStart();
    bool atQueryStart(std::size_t at);  // SELECT or WITH at token `at`
    static ast::SqlKind sqlKindOf(const Token& first);
    // Collects one SQL statement from the current token to the ";" that ends it (not consumed)
    // or, inside parentheses, to the ")" that closes them (not consumed). INTO targets are
    // parsed as PL/SQL expressions and kept apart.
    void captureSql(ast::SqlStatement& sql, bool insideParens);
    std::unique_ptr<ast::SqlStatement> captureQueryInParens();
    // Fills the dual select list of a captured query of that shape (see ast::SqlStatement).
    static void parseDualSelect(ast::SqlStatement& sql);
    // Tokens [from, to) as a comma-separated list of PL/SQL expressions; false when they are not.
    static bool parseExpressionList(const std::vector<Token>& tokens, std::size_t from,
                                    std::size_t to, std::vector<ExprPtr>& out);

    // ---- expressions (parse_expressions.cpp)
    ExprPtr parseExpr();
    ExprPtr binary(ast::BinaryOp op, ExprPtr left, ExprPtr right);
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePower();
    ExprPtr parsePrimary();
    ExprPtr parsePostfix(ExprPtr base);
    ExprPtr parseCaseExpression(const Token& start);
    ExprPtr parseName();  // a name or bind with its postfix chain: targets, cursors, calls
    std::vector<ast::Argument> parseArguments();
    bool isTrimFromCall(const ast::Expr& callee) const;
    void parseTrimFromArguments(ast::CallExpr& call);
    void noteExpressionStart();
    // Sets `e`'s height from its tallest child; past kMaxExpressionHeight: PLS-00123.
    void setHeight(ast::Expr& e, int tallestChild);
};

// Oracle's limit on a string literal in PL/SQL, in bytes.
inline constexpr std::size_t kMaxStringLiteralBytes = 32767;

// Words PL/SQL reserves: they can never name a variable, type or subprogram.
bool isReservedWord(std::string_view upperWord);

}  // namespace ruvo::engine::detail
