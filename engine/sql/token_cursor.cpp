// The SQL layer's token cursor; see token_cursor.h.
#include "sql/token_cursor.h"

#include "values/ora_error.h"

namespace ruvo::engine {

void raise(const CursorError& error) { throw OraError(error.code, error.text); }

TokenCursor::TokenCursor(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                         const CursorErrorPolicy& errors)
    : tokens_(tokens), pos_(begin), end_(end), errors_(errors) {}

// Reading past the range sees the end of input, so no caller needs a bounds check of its own.
const Token& TokenCursor::ahead(std::size_t k) const {
    static const Token endOfInput;
    return pos_ + k < end_ ? tokens_[pos_ + k] : endOfInput;
}

// The lexer gives every word as an identifier: whether it is reserved is the reader's call.
bool TokenCursor::atIdentifier() const {
    return cur().kind == TokenKind::Identifier || cur().kind == TokenKind::QuotedIdentifier;
}

bool TokenCursor::acceptWord(const char* upperWord) {
    if (!word(upperWord)) return false;
    ++pos_;
    return true;
}

bool TokenCursor::acceptSym(const char* symbol) {
    if (!sym(symbol)) return false;
    ++pos_;
    return true;
}

void TokenCursor::expectWord(const char* upperWord) {
    if (!acceptWord(upperWord)) raise(errors_.missingWord);
}

// Oracle names a missing parenthesis as such in every statement; other symbols by the policy.
void TokenCursor::expectSym(const char* symbol) {
    if (acceptSym(symbol)) return;
    if (std::string(symbol) == "(") throw OraError(906, "missing left parenthesis");
    if (std::string(symbol) == ")") throw OraError(907, "missing right parenthesis");
    raise(errors_.missingSymbol);
}

// A statement cut short where a name should stand reads to Oracle as a missing operand.
std::string TokenCursor::name() { return name(atEnd() ? errors_.noName : errors_.notAName); }

std::string TokenCursor::name(const CursorError& ifNotName) {
    if (!atIdentifier()) raise(ifNotName);
    return tokens_[pos_++].text;
}

void TokenCursor::skipBalanced() {
    skipBalancedUntil([](const Token&) { return false; });
}

void TokenCursor::finish() const {
    if (!atEnd()) raise(errors_.notEnded);
}

}  // namespace ruvo::engine
