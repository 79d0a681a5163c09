// The lexer turns PL/SQL or SQL text into tokens with Oracle's lexical rules: words are
// case-insensitive (upper-cased), "quoted" identifiers are exact, strings take '' escapes and the
// q'[…]' alternative quoting, comments vanish. Positions count lines at LF, CR LF or a lone CR so
// a script saved on any system keeps its line numbers.
#pragma once

#include "syntax/token.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

class Lexer {
public:
    explicit Lexer(std::string_view text);

    // The next token; after the end of the text, EndOfInput again and again. Malformed input
    // (an unterminated string or comment, a stray byte) gives an Invalid token.
    Token next();

    // Position right after the last character consumed: after next() returned a token other
    // than EndOfInput, the position just past that token.
    int line() const { return line_; }
    int column() const { return column_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const;
    void advance();  // one character, keeping line and column
    bool consumeCharacter(std::string* out);
    Token malformedByte() const;
    Token endAtMalformedByte();
    Token unterminated(Token t) const;
    void skipBlanksAndComments(Token& invalid);
    Token start() const;
    Token finish(Token token) const;
    Token lexWord(Token token);
    Token lexQuotedIdentifier(Token token);
    Token lexString(Token token, TokenKind kind);
    Token lexQString(Token token, TokenKind kind);
    Token lexNumber(Token token);
    Token lexBind(Token token);
    Token lexSymbol(Token token);
};

// The whole text as tokens, ending with one EndOfInput token.
std::vector<Token> tokenize(std::string_view text);

}  // namespace ruvo::engine
