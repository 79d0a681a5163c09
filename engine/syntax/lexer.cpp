// Oracle's lexical rules for PL/SQL and SQL text. The lexer never fails: anything it cannot read
// becomes an Invalid token at its position, and the parser turns that into a compile error.
#include "syntax/lexer.h"

#include <string>

namespace ruvo::engine {

namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// Characters that may follow the first of an unquoted identifier; bytes of multi-byte UTF-8
// characters are letters too (national letters are allowed in names).
bool isWordChar(unsigned char c) {
    return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Length of the well-formed UTF-8 sequence starting at text[pos], or 0 when it is malformed.
std::size_t utf8Length(std::string_view text, std::size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    std::size_t len;
    unsigned minimum;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        minimum = 0x10000;
    } else return 0;
    if (pos + len > text.size()) return 0;
    unsigned code = c & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i) {
        const auto d = static_cast<unsigned char>(text[pos + i]);
        if ((d & 0xC0) != 0x80) return 0;
        code = (code << 6) | (d & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return len;
}

// The closing delimiter of q'X…X' quoting.
char closingQuoteDelimiter(char open) {
    switch (open) {
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    case '(': return ')';
    default: return open;
    }
}

// The symbols of two characters, longest match first.
constexpr std::string_view kTwoCharSymbols[] = {
    ":=", "=>", "..", "||", "**", "!=", "<>", "~=", "^=", "<=", ">=", "<<", ">>",
};

std::string describeByte(unsigned char c) {
    static const char hex[] = "0123456789ABCDEF";
    return std::string("0x") + hex[c >> 4] + hex[c & 15];
}

}  // namespace

Lexer::Lexer(std::string_view text) : text_(text) {}

char Lexer::peek(std::size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
}

void Lexer::advance() {
    const char c = text_[pos_++];
    if (c == '\n' || (c == '\r' && peek() != '\n')) {
        ++line_;
        column_ = 1;
    } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;
    }
}

Token Lexer::start() const {
    Token t;
    t.line = line_;
    t.column = column_;
    t.offset = pos_;
    return t;
}

Token Lexer::finish(Token token) const {
    token.length = pos_ - token.offset;
    return token;
}

// Skips blanks and comments. A comment holding malformed UTF-8 makes `invalid` an Invalid token.
void Lexer::skipBlanksAndComments(Token& invalid) {
    while (!atEnd()) {
        const auto c = static_cast<unsigned char>(peek());
        if (isBlank(c)) {
            advance();
        } else if (c == '-' && peek(1) == '-') {
            while (!atEnd() && peek() != '\n' && peek() != '\r') {
                if (!consumeCharacter(nullptr)) {
                    invalid = malformedByte();
                    return;
                }
            }
        } else if (c == '/' && peek(1) == '*') {
            advance();
            advance();
            // An unterminated comment runs to the end of the text, which then reads as
            // end-of-file where the parser wanted more.
            while (!atEnd() && !(peek() == '*' && peek(1) == '/')) {
                if (!consumeCharacter(nullptr)) {
                    invalid = malformedByte();
                    return;
                }
            }
            if (!atEnd()) {
                advance();
                advance();
            }
        } else {
            return;
        }
    }
}

// One character, validated: a NUL or malformed UTF-8 is refused and not consumed.
bool Lexer::consumeCharacter(std::string* out) {
    const std::size_t len = utf8Length(text_, pos_);
    if (len == 0 || peek() == '\0') return false;
    for (std::size_t i = 0; i < len; ++i) {
        if (out) *out += peek();
        advance();
    }
    return true;
}

Token Lexer::malformedByte() const {
    Token bad = start();
    bad.kind = TokenKind::Invalid;
    bad.text = describeByte(static_cast<unsigned char>(peek()));
    bad.length = 1;
    return bad;
}

// Nothing sensible follows a malformed byte inside a token or comment: the text ends there.
Token Lexer::endAtMalformedByte() {
    Token bad = malformedByte();
    pos_ = text_.size();
    return bad;
}

Token Lexer::next() {
    Token invalid;
    skipBlanksAndComments(invalid);
    if (invalid.kind == TokenKind::Invalid) {
        pos_ = text_.size();
        return invalid;
    }
    Token t = start();
    if (atEnd()) return t;  // EndOfInput

    const auto c = static_cast<unsigned char>(peek());
    const char c1 = upper(peek(1));
    if ((c == 'q' || c == 'Q') && peek(1) == '\'') return lexQString(t, TokenKind::String);
    if (c == 'n' || c == 'N') {
        if (peek(1) == '\'') {
            advance();
            return lexString(t, TokenKind::NationalString);
        }
        if (c1 == 'Q' && peek(2) == '\'') {
            advance();
            return lexQString(t, TokenKind::NationalString);
        }
    }
    if (isAsciiLetter(c) || c >= 0x80) return lexWord(t);
    if (isDigit(c) || (c == '.' && isDigit(static_cast<unsigned char>(peek(1)))))
        return lexNumber(t);
    if (c == '"') return lexQuotedIdentifier(t);
    if (c == '\'') return lexString(t, TokenKind::String);
    if (c == ':' && peek(1) != '=') {
        const auto n = static_cast<unsigned char>(peek(1));
        if (isAsciiLetter(n) || isDigit(n) || n == '"' || n >= 0x80) return lexBind(t);
    }
    return lexSymbol(t);
}

Token Lexer::lexWord(Token t) {
    t.kind = TokenKind::Identifier;
    while (!atEnd() && isWordChar(static_cast<unsigned char>(peek()))) {
        const char c = peek();
        if (!consumeCharacter(&t.text)) return endAtMalformedByte();
        if (t.text.back() == c) t.text.back() = upper(c);
    }
    return finish(t);
}

Token Lexer::lexQuotedIdentifier(Token t) {
    advance();  // opening quote
    const std::size_t begin = pos_;
    while (!atEnd() && peek() != '"' && peek() != '\n' && peek() != '\r') {
        if (!consumeCharacter(nullptr)) return endAtMalformedByte();
    }
    if (atEnd() || peek() != '"' || pos_ == begin) {
        // Unterminated, spanning lines, malformed or empty ("").
        t.kind = TokenKind::Invalid;
        t.text = std::string(text_.substr(t.offset, pos_ - t.offset + (atEnd() ? 0 : 1)));
        if (!atEnd()) advance();
        return finish(t);
    }
    t.kind = TokenKind::QuotedIdentifier;
    t.text = std::string(text_.substr(begin, pos_ - begin));
    advance();  // closing quote
    return finish(t);
}

// A literal still open at the end of the text: the parser reports it as end-of-file, which is
// where the text ran out while reading it.
Token Lexer::unterminated(Token t) const {
    t.kind = TokenKind::Invalid;
    t.text = "end-of-file";
    return finish(t);
}

// '…' with '' standing for one quote. Strings may span lines.
Token Lexer::lexString(Token t, TokenKind kind) {
    advance();  // opening quote
    t.kind = kind;
    for (;;) {
        if (atEnd()) return unterminated(t);
        if (peek() == '\'') {
            advance();
            if (peek() != '\'') return finish(t);
            t.text += '\'';
            advance();
            continue;
        }
        if (!consumeCharacter(&t.text)) return endAtMalformedByte();
    }
}

// q'X…X' where X is any character other than blank; brackets pair up ([ ], { }, < >, ( )).
Token Lexer::lexQString(Token t, TokenKind kind) {
    advance();  // q
    advance();  // quote
    if (atEnd() || isBlank(static_cast<unsigned char>(peek())) || utf8Length(text_, pos_) != 1) {
        t.kind = TokenKind::Invalid;
        if (atEnd()) return unterminated(t);
        t.text = std::string(text_.substr(t.offset, pos_ - t.offset));
        return finish(t);
    }
    const char close = closingQuoteDelimiter(peek());
    advance();
    t.kind = kind;
    for (;;) {
        if (atEnd()) return unterminated(t);
        if (peek() == close && peek(1) == '\'') {
            advance();
            advance();
            return finish(t);
        }
        if (!consumeCharacter(&t.text)) return endAtMalformedByte();
    }
}

// 12, 1.5, .5, 1e10, 2.5E-3, with an optional d/f (BINARY_DOUBLE/FLOAT) suffix. "1..10" is
// 1, "..", 10: a dot followed by a dot ends the number.
Token Lexer::lexNumber(Token t) {
    t.kind = TokenKind::Number;
    auto digits = [&] {
        while (isDigit(static_cast<unsigned char>(peek()))) advance();
    };
    digits();
    if (peek() == '.' && peek(1) != '.') {
        advance();
        digits();
    }
    if (upper(peek()) == 'E') {
        const char s = peek(1);
        const bool sign = s == '+' || s == '-';
        if (isDigit(static_cast<unsigned char>(sign ? peek(2) : s))) {
            advance();
            if (sign) advance();
            digits();
        }
    }
    const char suffix = upper(peek());
    if ((suffix == 'D' || suffix == 'F') && !isWordChar(static_cast<unsigned char>(peek(1))))
        advance();
    t.text = std::string(text_.substr(t.offset, pos_ - t.offset));
    return finish(t);
}

// :name, :1 or :"Name".
Token Lexer::lexBind(Token t) {
    advance();  // colon
    if (isDigit(static_cast<unsigned char>(peek()))) {
        t.kind = TokenKind::Bind;
        while (isDigit(static_cast<unsigned char>(peek()))) {
            t.text += peek();
            advance();
        }
        return finish(t);
    }
    Token name = peek() == '"' ? lexQuotedIdentifier(start()) : lexWord(start());
    t.kind = name.kind == TokenKind::Invalid ? TokenKind::Invalid : TokenKind::Bind;
    t.text = name.text;
    return finish(t);
}

Token Lexer::lexSymbol(Token t) {
    const auto c = static_cast<unsigned char>(peek());
    // Conditional compilation: "$IF", "$END" … and inquiry directives "$$NAME" are one symbol
    // each, upper-cased like words.
    const bool inquiry = c == '$' && peek(1) == '$';
    if (c == '$' && isAsciiLetter(static_cast<unsigned char>(peek(inquiry ? 2 : 1)))) {
        advance();
        if (inquiry) advance();
        t.kind = TokenKind::Symbol;
        t.text = inquiry ? "$$" : "$";
        while (!atEnd() && isWordChar(static_cast<unsigned char>(peek())) &&
               static_cast<unsigned char>(peek()) < 0x80) {
            t.text += upper(peek());
            advance();
        }
        return finish(t);
    }
    for (std::string_view s : kTwoCharSymbols) {
        if (peek() == s[0] && peek(1) == s[1]) {
            advance();
            advance();
            t.kind = TokenKind::Symbol;
            t.text = std::string(s);
            return finish(t);
        }
    }
    advance();
    // Printable ASCII punctuation is a symbol (the parser decides whether it belongs); control
    // characters, NUL and malformed bytes are not part of the language.
    t.kind = (c > ' ' && c < 0x7F) ? TokenKind::Symbol : TokenKind::Invalid;
    t.text = t.kind == TokenKind::Symbol ? std::string(1, static_cast<char>(c)) : describeByte(c);
    return finish(t);
}

// End of input is placed right after the last token, as Oracle reports "end-of-file" there
// rather than after trailing blank lines.
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    Lexer lexer(text);
    int endLine = 1, endColumn = 1;
    for (;;) {
        Token token = lexer.next();
        if (token.kind == TokenKind::EndOfInput) {
            token.line = endLine;
            token.column = endColumn;
            tokens.push_back(std::move(token));
            return tokens;
        }
        endLine = lexer.line();
        endColumn = lexer.column();
        tokens.push_back(std::move(token));
    }
}

}  // namespace ruvo::engine
