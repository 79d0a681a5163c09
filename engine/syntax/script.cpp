// Script splitting as SQL*Plus does it. The scan is character based rather than token based
// because a script may hold text the lexer would refuse (SQL*Plus commands, unfinished units);
// only quotes and comments are tracked so that a ";" inside them does not end a statement.
#include "syntax/script.h"

#include "syntax/lexer.h"

#include <algorithm>
#include <array>

namespace ruvo::engine {

namespace {

// SQL*Plus commands that take the rest of their line. SET is one unless it is SQL's SET
// TRANSACTION / ROLE / CONSTRAINT(S).
constexpr std::array kSqlPlusCommands = {
    "@",        "@@",      "ACCEPT",   "BREAK",    "BTITLE", "CLEAR", "COL",      "COLUMN",
    "COMPUTE",  "CONN",    "CONNECT",  "DEF",      "DEFINE", "DESC",  "DESCRIBE", "DISCONNECT",
    "EXEC",     "EXECUTE", "EXIT",     "HOST",     "PAUSE",  "PRINT", "PROMPT",   "QUIT",
    "REM",      "REMARK",  "SET",      "SHO",      "SHOW",   "SPOOL", "TIMING",   "TTITLE",
    "UNDEFINE", "VAR",     "VARIABLE", "WHENEVER",
};

constexpr std::array kPlsqlObjects = {"PROCEDURE", "FUNCTION", "PACKAGE",
                                      "TYPE",      "TRIGGER",  "LIBRARY"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string upperWord(std::string_view text, std::size_t pos) {
    std::string w;
    while (pos < text.size()) {
        char c = text[pos];
        const bool wordChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
        if (!wordChar) break;
        w += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        ++pos;
    }
    return w;
}

class Splitter {
public:
    explicit Splitter(std::string_view script) : s_(script) {}

    std::vector<ScriptUnit> run() {
        for (;;) {
            skipBlanksAndComments();
            if (pos_ >= s_.size()) return units_;
            if (lineIsOnly('/')) {
                nextLine();  // re-run of the buffer: nothing to add
                continue;
            }
            const std::size_t start = atLineStart() ? lineStart_ : pos_;
            const int line = line_;
            switch (classify()) {
            case ScriptUnit::Kind::SqlPlusCommand:
                restOfLine();
                add(ScriptUnit::Kind::SqlPlusCommand, start, pos_, line);
                break;
            case ScriptUnit::Kind::Plsql: plsqlUnit(start, line); break;
            case ScriptUnit::Kind::Sql: sqlStatement(start, line); break;
            }
        }
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
    std::vector<ScriptUnit> units_;

    char at(std::size_t p) const { return p < s_.size() ? s_[p] : '\0'; }

    void step() {
        const char c = s_[pos_++];
        if (c == '\n' || (c == '\r' && at(pos_) != '\n')) {
            ++line_;
            lineStart_ = pos_;
        }
    }

    bool atLineStart() const {
        for (std::size_t p = lineStart_; p < pos_; ++p)
            if (!isBlank(s_[p])) return false;
        return true;
    }

    void restOfLine() {
        while (pos_ < s_.size() && !isLineBreak(s_[pos_])) step();
    }

    void nextLine() {
        restOfLine();
        consumeLineBreak();
    }

    // One line break: LF, CR LF or a lone CR.
    void consumeLineBreak() {
        if (at(pos_) == '\r') step();
        if (at(pos_) == '\n') step();
    }

    // True when the current line, from its start, holds only `c` and blanks.
    bool lineIsOnly(char c) const {
        std::size_t p = lineStart_;
        bool seen = false;
        for (; p < s_.size() && !isLineBreak(s_[p]); ++p) {
            if (s_[p] == c && !seen) seen = true;
            else if (!isBlank(s_[p])) return false;
        }
        return seen;
    }

    void skipBlanksAndComments() {
        for (;;) {
            while (pos_ < s_.size() && (isBlank(s_[pos_]) || isLineBreak(s_[pos_]))) step();
            if (at(pos_) == '-' && at(pos_ + 1) == '-') {
                restOfLine();
            } else if (at(pos_) == '/' && at(pos_ + 1) == '*') {
                step();
                step();
                while (pos_ < s_.size() && !(at(pos_) == '*' && at(pos_ + 1) == '/')) step();
                if (pos_ < s_.size()) {
                    step();
                    step();
                }
            } else {
                return;
            }
        }
    }

    ScriptUnit::Kind classify() const {
        Lexer lexer(s_.substr(pos_));
        Token first = lexer.next();
        if (first.isSymbol("<<") || first.isWord("DECLARE") || first.isWord("BEGIN"))
            return ScriptUnit::Kind::Plsql;
        if (first.isWord("CREATE")) {
            Token t = lexer.next();
            if (t.isWord("OR")) {
                lexer.next();  // REPLACE
                t = lexer.next();
            }
            if (t.isWord("EDITIONABLE") || t.isWord("NONEDITIONABLE")) t = lexer.next();
            for (const char* object : kPlsqlObjects)
                if (t.isWord(object)) return ScriptUnit::Kind::Plsql;
            return ScriptUnit::Kind::Sql;
        }
        const std::string word =
            at(pos_) == '@' ? (at(pos_ + 1) == '@' ? "@@" : "@") : upperWord(s_, pos_);
        if (std::find(kSqlPlusCommands.begin(), kSqlPlusCommands.end(), word) ==
            kSqlPlusCommands.end())
            return ScriptUnit::Kind::Sql;
        if (word == "SET") {
            const Token second = lexer.next();
            if (second.isWord("TRANSACTION") || second.isWord("ROLE") ||
                second.isWord("CONSTRAINT") || second.isWord("CONSTRAINTS"))
                return ScriptUnit::Kind::Sql;
        }
        return ScriptUnit::Kind::SqlPlusCommand;
    }

    // Up to the line holding only "/", or the end of the script.
    void plsqlUnit(std::size_t start, int line) {
        std::size_t end = s_.size();
        for (;;) {
            restOfLine();
            const std::size_t lineEnd = pos_;
            if (pos_ >= s_.size()) {
                end = lineEnd;
                break;
            }
            consumeLineBreak();
            if (lineIsOnly('/')) {
                end = lineEnd;
                nextLine();
                break;
            }
        }
        add(ScriptUnit::Kind::Plsql, start, end, line);
    }

    // Up to ";" outside quotes and comments, a "/" line, or the end of the script.
    void sqlStatement(std::size_t start, int line) {
        std::size_t end = s_.size();
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (isLineBreak(c)) {
                end = pos_;
                consumeLineBreak();
                if (lineIsOnly('/')) {
                    nextLine();
                    break;
                }
                end = s_.size();
            } else if (c == ';') {
                end = pos_;
                step();
                break;
            } else if (c == '\'' || c == '"') {
                skipQuoted(c);
            } else if ((c == 'q' || c == 'Q') && at(pos_ + 1) == '\'') {
                skipQQuoted();
            } else if (c == '-' && at(pos_ + 1) == '-') {
                restOfLine();
            } else if (c == '/' && at(pos_ + 1) == '*') {
                step();
                step();
                while (pos_ < s_.size() && !(at(pos_) == '*' && at(pos_ + 1) == '/')) step();
                if (pos_ < s_.size()) step();
                if (pos_ < s_.size()) step();
            } else {
                step();
            }
        }
        add(ScriptUnit::Kind::Sql, start, end, line);
    }

    void skipQuoted(char quote) {
        step();
        while (pos_ < s_.size() && s_[pos_] != quote) step();
        if (pos_ < s_.size()) step();
    }

    void skipQQuoted() {
        step();
        step();
        if (pos_ >= s_.size()) return;
        const char open = s_[pos_];
        const char close = open == '['   ? ']'
                           : open == '{' ? '}'
                           : open == '<' ? '>'
                           : open == '(' ? ')'
                                         : open;
        step();
        while (pos_ < s_.size() && !(s_[pos_] == close && at(pos_ + 1) == '\'')) step();
        if (pos_ < s_.size()) step();
        if (pos_ < s_.size()) step();
    }

    void add(ScriptUnit::Kind kind, std::size_t start, std::size_t end, int line) {
        std::string_view text = s_.substr(start, end - start);
        while (!text.empty() && (isBlank(text.back()) || isLineBreak(text.back())))
            text.remove_suffix(1);
        units_.push_back(ScriptUnit{kind, std::string(text), line});
    }
};

}  // namespace

std::vector<ScriptUnit> splitScript(std::string_view script) { return Splitter(script).run(); }

}  // namespace ruvo::engine
