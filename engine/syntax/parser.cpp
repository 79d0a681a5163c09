// The parser's entry point, its token cursor and error reporting, and the units: anonymous
// blocks, CREATE of procedures, functions, packages, types and triggers, and plain SQL.
#include "syntax/parser_internal.h"

#include "syntax/lexer.h"

#include <algorithm>

namespace ruvo::engine {

namespace detail {

namespace {

// PL/SQL's reserved words (V$RESERVED_WORDS with RESERVED = 'Y' for PL/SQL): never names.
// Views, not C strings: a lookup compares lengths first instead of measuring every word.
constexpr std::string_view kReservedWords[] = {
    "ALL",
    "ALTER",
    "AND",
    "ANY",
    "AS",
    "ASC",
    "AT",
    "BEGIN",
    "BETWEEN",
    "BY",
    "CASE",
    "CHECK",
    "CLUSTER",
    "CLUSTERS",
    "COLAUTH",
    "COLUMNS",
    "COMPRESS",
    "CONNECT",
    "CRASH",
    "CREATE",
    "CURSOR",
    "DECLARE",
    "DEFAULT",
    "DESC",
    "DISTINCT",
    "DROP",
    "ELSE",
    "END",
    "EXCEPTION",
    "EXCLUSIVE",
    "FETCH",
    "FOR",
    "FROM",
    "FUNCTION",
    "GOTO",
    "GRANT",
    "GROUP",
    "HAVING",
    "IDENTIFIED",
    "IF",
    "IN",
    "INDEX",
    "INDEXES",
    "INSERT",
    "INTERSECT",
    "INTO",
    "IS",
    "LIKE",
    "LOCK",
    "MINUS",
    "MODE",
    "NOCOMPRESS",
    "NOT",
    "NOWAIT",
    "NULL",
    "OF",
    "ON",
    "OPTION",
    "OR",
    "ORDER",
    "OVERLAPS",
    "PROCEDURE",
    "PUBLIC",
    "RESOURCE",
    "REVOKE",
    "SELECT",
    "SHARE",
    "SIZE",
    "SQL",
    "START",
    "SUBTYPE",
    "TABAUTH",
    "TABLE",
    "THEN",
    "TO",
    "TYPE",
    "UNION",
    "UNIQUE",
    "UPDATE",
    "VALUES",
    "VIEW",
    "VIEWS",
    "WHEN",
    "WHERE",
    "WITH",
    // Not reserved by Oracle's list, but keywords no statement or expression can start a name
    // with; treating them as reserved keeps "END IF" / "ELSIF" from reading as names.
    "ELSIF",
    "LOOP",
};

// How the current token appears in "Encountered the symbol …".
std::string symbolText(const Token& t) {
    switch (t.kind) {
    case TokenKind::EndOfInput: return "end-of-file";
    case TokenKind::Bind: return ":" + t.text;
    default: return t.text;
    }
}

// The indented list of expected symbols, wrapped as Oracle wraps it.
std::string expectedList(const std::vector<std::string>& expected) {
    std::string out = "   ";
    std::size_t lineLength = 3;
    bool first = true;
    for (const std::string& item : expected) {
        if (!first && lineLength + 1 + item.size() > 72) {
            out += "\n   ";
            lineLength = 3;
            first = true;
        }
        if (!first) {
            out += ' ';
            ++lineLength;
        }
        out += item;
        lineLength += item.size();
        first = false;
    }
    return out;
}

std::string lower(std::string_view word) {
    std::string s(word);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

bool isReservedWord(std::string_view upperWord) {
    return std::find(std::begin(kReservedWords), std::end(kReservedWords), upperWord) !=
           std::end(kReservedWords);
}

Parser::Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

Parser::Parser(std::string_view text, std::vector<Token> tokens)
    : text_(text), tokens_(std::move(tokens)) {}

Parser::DepthGuard::DepthGuard(Parser& p) : parser_(p) {
    if (++parser_.depth_ > kMaxNestingDepth)
        parser_.errorAt(parser_.cur(), 123, "program too large (Diana nodes)");
}

const Token& Parser::ahead(std::size_t n) const {
    return tokens_[std::min(pos_ + n, tokens_.size() - 1)];
}

const Token& Parser::advance() {
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
}

void Parser::note(std::string_view alternative) {
    if (!noting_) return;
    if (expectedPos_ != pos_) {
        expected_.clear();
        expectedPos_ = pos_;
    }
    if (std::find(expected_.begin(), expected_.end(), alternative) == expected_.end())
        expected_.emplace_back(alternative);
}

void Parser::noteAll(std::initializer_list<std::string_view> alternatives) {
    for (std::string_view a : alternatives) note(a);
}

bool Parser::atWord(std::string_view upperWord) {
    if (cur().isWord(upperWord)) return true;
    if (noting_) note(lower(upperWord));
    return false;
}

bool Parser::atAnyWord(std::initializer_list<std::string_view> upperWords) {
    bool at = false;
    for (std::string_view w : upperWords) at = atWord(w) || at;
    return at;
}

bool Parser::atSym(std::string_view symbol) {
    if (cur().isSymbol(symbol)) return true;
    note(symbol);
    return false;
}

bool Parser::acceptWord(std::string_view upperWord) {
    if (!atWord(upperWord)) return false;
    advance();
    return true;
}

bool Parser::acceptSym(std::string_view symbol) {
    if (!atSym(symbol)) return false;
    advance();
    return true;
}

void Parser::expectWord(std::string_view upperWord) {
    if (!acceptWord(upperWord)) syntaxError();
}

void Parser::expectSym(std::string_view symbol) {
    if (!acceptSym(symbol)) syntaxError();
}

bool Parser::atName() {
    const Token& t = cur();
    if (t.kind == TokenKind::QuotedIdentifier ||
        (t.kind == TokenKind::Identifier && !isReservedWord(t.text)))
        return true;
    noteAll({"<an identifier>", "<a double-quoted delimited-identifier>"});
    return false;
}

std::string Parser::expectName() {
    if (!atName()) syntaxError();
    const Token& t = advance();
    if (t.text.size() > kMaxIdentifierBytes)
        errorAt(t, 114, "identifier '" + t.text + "' too long");
    return t.text;
}

std::string Parser::expectAnyName() {
    if (cur().kind == TokenKind::Identifier) return advance().text;
    return expectName();
}

ast::QualifiedName Parser::expectQualifiedName() {
    ast::QualifiedName name{expectName()};
    while (acceptSym(".")) name.push_back(expectAnyName());
    return name;
}

void Parser::errorAt(const Token& at, int code, std::string message) {
    throw SyntaxError{CompileError{at.line, at.column,
                                   OraError(code, std::move(message), OraError::Facility::PLS)}};
}

void Parser::syntaxError() {
    const Token& t = cur();
    if (expectedPos_ != pos_) expected_.clear();
    std::string message = "Encountered the symbol \"" + symbolText(t) +
                          "\" when expecting one of the following:\n\n" + expectedList(expected_);
    // Oracle recovers from a missing ";" by inserting one, and says so; not before "=", which
    // stands for a mistyped ":=" that no inserted ";" could repair.
    const bool onlySemicolonMissing = !expected_.empty() && expected_.back() == ";" &&
                                      t.kind != TokenKind::EndOfInput &&
                                      t.kind != TokenKind::Invalid && !t.isSymbol("=");
    if (onlySemicolonMissing)
        message += "\nThe symbol \";\" was substituted for \"" + symbolText(t) + "\" to continue.";
    errorAt(t, 103, std::move(message));
}

// ---------------------------------------------------------------------------------------------
// Units

ParseResult Parser::parse() {
    ParseResult result;
    try {
        result.unit = parseUnitBody();
        result.unit->header = header_;
    } catch (SyntaxError& e) {
        result.unit.reset();
        result.errors.push_back(std::move(e.error));
        if (header_.recognized) header_.sourceEndOffset = endOfUnitText();
    }
    result.header = header_;
    return result;
}

ParseResult Parser::parseStored() {
    ParseResult result;
    try {
        result.unit = parseObjectUnit(pos_);
        if (!result.unit) {
            noteAll({"PROCEDURE", "FUNCTION", "PACKAGE", "TYPE", "TRIGGER"});
            syntaxError();
        }
        result.unit->header = header_;
    } catch (SyntaxError& e) {
        result.unit.reset();
        result.errors.push_back(std::move(e.error));
    }
    result.header = header_;
    return result;
}

ast::UnitPtr Parser::parseUnitBody() {
    if (cur().isSymbol("<<") || cur().isWord("DECLARE") || cur().isWord("BEGIN"))
        return parseAnonymousBlockUnit();
    if (cur().isWord("CREATE")) return parseCreate();
    return parseSqlUnit();
}

// Where a unit that failed to parse ends: the text without trailing blanks and without the
// "/" line of a script, so an invalid unit can still be stored as typed.
std::size_t Parser::endOfUnitText() const {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    };
    std::size_t end = text_.size();
    while (end > header_.sourceOffset && blank(text_[end - 1])) --end;
    if (end > header_.sourceOffset && text_[end - 1] == '/') {
        std::size_t before = end - 1;
        while (before > header_.sourceOffset &&
               (text_[before - 1] == ' ' || text_[before - 1] == '\t'))
            --before;
        if (before > header_.sourceOffset &&
            (text_[before - 1] == '\n' || text_[before - 1] == '\r')) {
            end = before;
            while (end > header_.sourceOffset && blank(text_[end - 1])) --end;
        }
    }
    return end;
}

// The text ends after the unit, allowing the "/" line of a script.
void Parser::expectEndOfUnit() {
    const Token& last = tokens_[pos_ > 0 ? pos_ - 1 : 0];
    header_.sourceEndOffset = last.offset + last.length;
    if (cur().isSymbol("/")) advance();
    if (!atEnd()) {
        note("end-of-file");
        syntaxError();
    }
}

ast::UnitPtr Parser::parseAnonymousBlockUnit() {
    auto unit = node<ast::AnonymousBlockUnit>(cur());
    header_.kind = ast::UnitKind::AnonymousBlock;
    header_.sourceLine = cur().line;
    header_.sourceColumn = cur().column;
    header_.sourceOffset = cur().offset;
    while (acceptSym("<<")) {
        unit->labels.push_back(expectName());
        expectSym(">>");
    }
    unit->block = parseBlock();
    expectEndOfUnit();
    return unit;
}

// CREATE [OR REPLACE] [EDITIONABLE | NONEDITIONABLE] object …: a PL/SQL unit when the object
// is one, else an SQL statement.
ast::UnitPtr Parser::parseCreate() {
    const std::size_t start = pos_;
    advance();
    bool orReplace = false;
    if (cur().isWord("OR") && ahead(1).isWord("REPLACE")) {
        advance();
        advance();
        orReplace = true;
    }
    std::string editionable;
    if (cur().isWord("EDITIONABLE") || cur().isWord("NONEDITIONABLE")) editionable = advance().text;
    header_.orReplace = orReplace;
    header_.editionable = editionable;
    ast::UnitPtr unit = parseObjectUnit(start);
    if (!unit) {
        pos_ = start;
        header_ = ast::UnitHeader{};
        return parseSqlUnit();
    }
    return unit;
}

// PROCEDURE | FUNCTION | PACKAGE [BODY] | TYPE | TRIGGER [schema.]name …: the unit a CREATE
// makes, which is also what the catalog keeps as its source.
ast::UnitPtr Parser::parseObjectUnit(std::size_t start) {
    const Token& object = cur();
    ast::UnitKind kind;
    if (object.isWord("PROCEDURE")) kind = ast::UnitKind::Procedure;
    else if (object.isWord("FUNCTION")) kind = ast::UnitKind::Function;
    else if (object.isWord("PACKAGE"))
        kind = ahead(1).isWord("BODY") ? ast::UnitKind::PackageBody : ast::UnitKind::Package;
    else if (object.isWord("TYPE"))
        kind = ahead(1).isWord("BODY") ? ast::UnitKind::TypeBody : ast::UnitKind::Type;
    else if (object.isWord("TRIGGER")) kind = ast::UnitKind::Trigger;
    else return nullptr;
    header_.kind = kind;
    header_.recognized = true;
    header_.sourceOffset = object.offset;
    header_.sourceLine = object.line;
    header_.sourceColumn = object.column;
    advance();
    if (kind == ast::UnitKind::PackageBody || kind == ast::UnitKind::TypeBody) advance();

    ast::UnitPtr unit;
    switch (kind) {
    case ast::UnitKind::Procedure: unit = parseSubprogramUnit(false); break;
    case ast::UnitKind::Function: unit = parseSubprogramUnit(true); break;
    case ast::UnitKind::Package: unit = parsePackageUnit(); break;
    case ast::UnitKind::PackageBody: unit = parsePackageBodyUnit(); break;
    case ast::UnitKind::Type: unit = parseTypeUnit(); break;
    case ast::UnitKind::TypeBody: unit = parseTypeBodyUnit(); break;
    default: unit = parseTriggerUnit(); break;
    }
    unit->line = tokens_[start].line;
    unit->column = tokens_[start].column;
    expectEndOfUnit();
    return unit;
}

// [schema.]name of a stored unit.
void Parser::parseUnitName() {
    std::string first = expectName();
    if (acceptSym(".")) {
        header_.owner = std::move(first);
        first = expectName();
    }
    header_.name = std::move(first);
    const Token& last = tokens_[pos_ - 1];
    header_.nameEndOffset = last.offset + last.length;
}

// END [name]: when a name is written it must be the unit's or subprogram's own (PLS-00113).
void Parser::checkEndName(const Token& endName, const std::string& expected, const Token& start) {
    if (endName.text != expected)
        errorAt(endName, 113,
                "END identifier '" + endName.text + "' must match '" + expected + "' at line " +
                    std::to_string(start.line) + ", column " + std::to_string(start.column));
}

ast::UnitPtr Parser::parseSubprogramUnit(bool isFunction) {
    const Token& nameToken = cur();
    parseUnitName();
    std::unique_ptr<ast::SubprogramDecl> sub;
    if (isFunction) sub = std::make_unique<ast::FunctionDecl>();
    else sub = std::make_unique<ast::ProcedureDecl>();
    place(*sub, nameToken);
    sub->name = header_.name;
    sub->heading.name = header_.name;
    sub->heading.isFunction = isFunction;
    place(sub->heading, nameToken);
    parseSubprogramSignature(sub->heading);
    if (!acceptWord("IS")) expectWord("AS");
    sub->body = parseSubprogramBody(header_.name, nameToken, sub->isExternal);
    if (isFunction) {
        auto unit = std::make_unique<ast::FunctionUnit>();
        unit->subprogram = std::move(sub);
        return unit;
    }
    auto unit = std::make_unique<ast::ProcedureUnit>();
    unit->subprogram = std::move(sub);
    return unit;
}

// PACKAGE name [AUTHID …] IS|AS declarations END [name];
ast::UnitPtr Parser::parsePackageUnit() {
    const Token& nameToken = cur();
    parseUnitName();
    auto unit = std::make_unique<ast::PackageUnit>();
    ast::SubprogramHeading options;
    parseSubprogramOptions(options);
    unit->authid = options.authid;
    if (!acceptWord("IS")) expectWord("AS");
    inPackageSpec_ = true;
    unit->decls = parseDeclarations({"END"});
    inPackageSpec_ = false;
    expectWord("END");
    if (atName()) {
        checkEndName(cur(), header_.name, nameToken);
        unit->endLabel = advance().text;
    }
    expectSym(";");
    return unit;
}

// PACKAGE BODY name IS|AS declarations [BEGIN statements [EXCEPTION handlers]] END [name];
ast::UnitPtr Parser::parsePackageBodyUnit() {
    const Token& nameToken = cur();
    parseUnitName();
    auto unit = std::make_unique<ast::PackageBodyUnit>();
    if (!acceptWord("IS")) expectWord("AS");
    auto block = node<ast::Block>(cur());
    block->decls = parseDeclarations({"BEGIN", "END"});
    if (cur().isWord("BEGIN")) {
        parseBlockTail(*block);
    } else {
        parseBodyEnd(*block);
    }
    if (!block->endLabel.empty()) {
        const Token& endName = tokens_[pos_ - 2];
        checkEndName(endName, header_.name, nameToken);
    }
    unit->block = std::move(block);
    return unit;
}

// END [name]; of a body without an initialisation section (a package or type body).
void Parser::parseBodyEnd(ast::Block& block) {
    block.hasBegin = false;
    parseBlockEnd(block);
}

// TRIGGER name BEFORE|AFTER|INSTEAD OF event [OR event…] ON table [REFERENCING …]
// [FOR EACH ROW] [FOLLOWS|PRECEDES trigger, …] [ENABLE|DISABLE] [WHEN (condition)] block
ast::UnitPtr Parser::parseTriggerUnit() {
    parseUnitName();
    auto unit = std::make_unique<ast::TriggerUnit>();
    using Timing = ast::TriggerUnit::Timing;
    if (acceptWord("BEFORE")) unit->timing = Timing::Before;
    else if (acceptWord("AFTER")) unit->timing = Timing::After;
    else {
        expectWord("INSTEAD");
        expectWord("OF");
        unit->timing = Timing::InsteadOf;
    }
    do {
        if (acceptWord("INSERT")) unit->onInsert = true;
        else if (acceptWord("DELETE")) unit->onDelete = true;
        else {
            expectWord("UPDATE");
            unit->onUpdate = true;
            if (acceptWord("OF")) {
                do unit->updateColumns.push_back(expectName());
                while (acceptSym(","));
            }
        }
    } while (acceptWord("OR"));
    expectWord("ON");
    unit->table = expectQualifiedName();
    if (acceptWord("REFERENCING")) {
        for (;;) {
            const bool isOld = cur().isWord("OLD");
            if (!isOld && !cur().isWord("NEW") && !cur().isWord("PARENT")) break;
            const bool isParent = cur().isWord("PARENT");
            advance();
            acceptWord("AS");
            std::string alias = expectName();
            if (isOld) unit->referencingOld = alias;
            else if (!isParent) unit->referencingNew = alias;
        }
    }
    if (acceptWord("FOR")) {
        expectWord("EACH");
        expectWord("ROW");
        unit->forEachRow = true;
    }
    for (;;) {
        if (acceptWord("FOLLOWS")) {
            do unit->follows.push_back(expectQualifiedName());
            while (acceptSym(","));
        } else if (acceptWord("PRECEDES")) {
            do unit->precedes.push_back(expectQualifiedName());
            while (acceptSym(","));
        } else if (acceptWord("DISABLE")) {
            unit->enabled = false;
        } else if (!acceptWord("ENABLE")) {
            break;
        }
    }
    if (acceptWord("WHEN")) {
        expectSym("(");
        unit->when = parseExpr();
        expectSym(")");
    }
    unit->blockLine = cur().line;
    unit->blockOffset = cur().offset;
    if (!cur().isWord("DECLARE") && !cur().isWord("BEGIN")) {
        noteAll({"declare", "begin"});
        syntaxError();
    }
    unit->block = parseBlock();
    return unit;
}

// Any other statement: its tokens up to a ";" outside parentheses or the end of the text.
ast::UnitPtr Parser::parseSqlUnit() {
    auto unit = node<ast::SqlUnit>(cur());
    header_.kind = ast::UnitKind::Sql;
    header_.sourceOffset = cur().offset;
    header_.sourceLine = cur().line;
    header_.sourceColumn = cur().column;
    if (cur().kind == TokenKind::Identifier) unit->verb = cur().text;
    unit->sql.kind = sqlKindOf(cur());
    place(unit->sql, cur());
    unit->sql.sourceOffset = cur().offset;
    int depth = 0;
    while (!atEnd() && !(depth == 0 && cur().isSymbol(";"))) {
        if (cur().isSymbol("(")) ++depth;
        else if (cur().isSymbol(")") && depth > 0) --depth;
        unit->sql.tokens.push_back(advance());
    }
    if (!unit->sql.tokens.empty()) {
        const Token& last = unit->sql.tokens.back();
        unit->sql.sourceLength = last.offset + last.length - unit->sql.sourceOffset;
    }
    const Token& end = cur();
    if (acceptSym(";")) {
        header_.sourceEndOffset = end.offset;
        if (cur().isSymbol("/")) advance();
        if (!atEnd())
            throw SyntaxError{
                CompileError{end.line, end.column, OraError(911, "invalid character")}};
    } else {
        header_.sourceEndOffset = unit->sql.sourceOffset + unit->sql.sourceLength;
    }
    return unit;
}

}  // namespace detail

namespace {

// Parses once quickly and, when that fails, again noting the alternatives for PLS-00103. A
// text with directives is parsed as they leave it; their errors replace the parser's.
template <typename Parse>
ParseResult parseResolved(std::string_view text, const CompilationSettings& settings, Parse parse) {
    std::vector<Token> tokens = tokenize(text);
    std::vector<CompileError> directiveErrors;
    if (hasDirectives(tokens)) {
        PreprocessResult pp = preprocess(text, std::move(tokens), settings);
        tokens = std::move(pp.tokens);
        directiveErrors = std::move(pp.errors);
    }
    detail::Parser quick(text, tokens);
    ParseResult result = parse(quick);
    if (!result.errors.empty() && directiveErrors.empty()) {
        detail::Parser noting(text, tokens);
        result = parse(noting.notingAlternatives());
    }
    if (!directiveErrors.empty()) {
        result.unit.reset();
        result.errors = std::move(directiveErrors);
    }
    return result;
}

}  // namespace

ParseResult parseUnit(std::string_view text, const CompilationSettings& settings) {
    return parseResolved(text, settings, [](detail::Parser& p) { return p.parse(); });
}

ast::ExprPtr parseExpressionTokens(const std::vector<Token>& tokens, std::size_t from,
                                   std::size_t to) {
    return detail::Parser::parseOneExpression(tokens, from, to);
}

ParseResult parseStoredUnit(std::string_view source, const CompilationSettings& settings) {
    return parseResolved(source, settings, [](detail::Parser& p) { return p.parseStored(); });
}

std::string formatCompileErrors(const std::vector<CompileError>& errors) {
    std::string out;
    for (const CompileError& e : errors) {
        if (!out.empty()) out += '\n';
        out += "ORA-06550: line " + std::to_string(e.line) + ", column " +
               std::to_string(e.column) + ":\n" + e.error.formatted();
    }
    return out;
}

}  // namespace ruvo::engine
