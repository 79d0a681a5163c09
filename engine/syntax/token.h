// Tokens of PL/SQL and Oracle SQL text. One token type serves both languages because PL/SQL
// blocks embed SQL statements that the parser keeps as token lists for the SQL layer.
// Keywords are not a kind of their own: PL/SQL lets most keywords serve as identifiers, so the
// lexer reports words as identifiers (upper-cased) and the parser decides by context.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvo::engine {

// Oracle's limit on identifier length (bytes), since 12.2.
inline constexpr std::size_t kMaxIdentifierBytes = 128;

enum class TokenKind {
    Identifier,        // unquoted word, text upper-cased
    QuotedIdentifier,  // "Name", text kept exactly, without the quotes
    Number,            // numeric literal, text as written (12, 1.5, .5, 2.5E-3, 10d)
    String,            // '...' or q'[...]', text is the value (quotes removed, '' undoubled)
    NationalString,    // N'...' or NQ'[...]', text is the value
    Bind,              // :name or :1, text is the name without the colon (upper-cased if unquoted)
    Symbol,            // operator or punctuation, text as written (":=", "..", "<<", ";")
    EndOfInput,        // text is empty
    Invalid,           // a character or literal the language does not allow; text describes it
};

struct Token {
    TokenKind kind = TokenKind::EndOfInput;
    std::string text;
    int line = 1;            // 1-based, lines break at LF, CR LF or a lone CR
    int column = 1;          // 1-based, counted in characters (UTF-8 sequences count once)
    std::size_t offset = 0;  // byte offset of the first character in the submitted text
    std::size_t length = 0;  // byte length of the token in the submitted text

    bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
    // True for an unquoted word equal to `upperWord` (which must be upper case).
    bool isWord(std::string_view upperWord) const {
        return kind == TokenKind::Identifier && text == upperWord;
    }
};

}  // namespace ruvo::engine
