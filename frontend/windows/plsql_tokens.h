// The lexical classes of a PL/SQL source line, for colouring the source view and the script box.
// A line is classified on its own, given the state the previous line ended in, so a comment, a
// quoted string or a q-quoted string that runs over several lines is coloured on each of them and
// a view can colour any row without looking at the rows before it once their states are known.
#pragma once

#include <QList>
#include <QString>

namespace ruvo::frontend {

enum class TokenClass { Keyword, String, Comment, Number };

struct Token {
    qsizetype start = 0;
    qsizetype length = 0;
    TokenClass kind = TokenClass::Keyword;
    friend bool operator==(const Token&, const Token&) = default;
};

// What is still open at the end of a line: 0 nothing, kInComment inside /* */, kInString inside
// '...', or kInQuote plus the closing delimiter's code (shifted by 8) inside q'x...x'.
using LexState = int;
inline constexpr LexState kLexNormal = 0;
inline constexpr LexState kInComment = 1;
inline constexpr LexState kInString = 2;
inline constexpr LexState kInQuote = 3;

// The coloured pieces of one line (text outside them is plain), in order; `state` is the state
// the line starts in and becomes the state it ends in.
QList<Token> LexLine(const QString& line, LexState& state);

// True for a reserved word or a keyword of PL/SQL and SQL (case-insensitive).
bool IsPlsqlKeyword(QStringView word);

}  // namespace ruvo::frontend
