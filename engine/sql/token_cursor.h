// A reading position in the tokens of one SQL statement, shared by the SQL layer's parsers (the
// translator, DDL, GRANT/REVOKE). Oracle answers a token that does not fit with a different error
// in each kind of statement (ORA-00933 in a query or DML, ORA-00905 or ORA-00922 in DDL), so every
// user hands the cursor its error policy; a missing parenthesis is ORA-00906/ORA-00907 in all.
#pragma once

#include "syntax/token.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ruvo::engine {

// One Oracle error: the code and the classic text.
struct CursorError {
    int code;
    const char* text;
};

// What each kind of mismatch is reported as.
struct CursorErrorPolicy {
    CursorError missingWord;    // expectWord
    CursorError missingSymbol;  // expectSym of a symbol other than a parenthesis
    CursorError notEnded;       // finish with tokens left over
    CursorError notAName;       // name at a token that is no identifier
    CursorError noName;         // name past the last token
};

[[noreturn]] void raise(const CursorError& error);

class TokenCursor {
public:
    // Reads tokens[begin, end).
    TokenCursor(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                const CursorErrorPolicy& errors);

    const std::vector<Token>& tokens() const { return tokens_; }
    std::size_t position() const { return pos_; }
    void seek(std::size_t position) { pos_ = position; }
    void advance(std::size_t count = 1) { pos_ += count; }
    // The first token past the readable range; narrowed while a part is read on its own.
    std::size_t rangeEnd() const { return end_; }
    void setRangeEnd(std::size_t end) { end_ = end; }

    bool atEnd() const { return pos_ >= end_; }
    // The current token, or k tokens on; past the range an EndOfInput token.
    const Token& cur() const { return ahead(0); }
    const Token& ahead(std::size_t k) const;
    bool word(const char* upperWord) const { return cur().isWord(upperWord); }
    bool sym(const char* symbol) const { return cur().isSymbol(symbol); }
    // An identifier, reserved or not, or a quoted identifier.
    bool atIdentifier() const;

    bool acceptWord(const char* upperWord);
    bool acceptSym(const char* symbol);
    void expectWord(const char* upperWord);
    void expectSym(const char* symbol);
    // The identifier at the cursor, taken; otherwise the policy's error.
    std::string name();
    // The identifier at the cursor, taken; otherwise `ifNotName`.
    std::string name(const CursorError& ifNotName);
    // Up to (not over) the ")" that closes the level the cursor is in, or the end.
    void skipBalanced();
    // As skipBalanced, stopping also at a token at this level for which `stop` holds.
    template <class Stop> void skipBalancedUntil(Stop stop) {
        int depth = 0;
        while (!atEnd()) {
            if (sym("(")) depth++;
            else if (sym(")")) {
                if (depth == 0) return;
                depth--;
            } else if (depth == 0 && stop(cur())) {
                return;
            }
            ++pos_;
        }
    }
    void skipToEnd() { pos_ = end_; }
    // The whole range has been read; otherwise the policy's error.
    void finish() const;

private:
    const std::vector<Token>& tokens_;
    std::size_t pos_, end_;
    const CursorErrorPolicy& errors_;
};

}  // namespace ruvo::engine
