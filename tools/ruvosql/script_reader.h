// The script reader of ruvosql: turns lines, fed one at a time, into what the client runs, the way
// the classic SQL command line reads them. It is line driven rather than text driven because the
// same reader serves a terminal, where each line is answered as it is typed, and script files.
//
//  - A SQL statement ends with ";" at the end of a line (outside quotes and comments) or with a
//    line holding only "/"; a blank line or a line holding only "." ends it without running it
//    (it stays in the buffer, and "/" runs it later). With SET SQLBLANKLINES ON a blank line is
//    part of the statement instead.
//  - A PL/SQL unit (DECLARE, BEGIN, <<label>>, CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE]
//    PROCEDURE|FUNCTION|PACKAGE [BODY]|TYPE|TRIGGER|LIBRARY) ends only with a "/" line (or "."
//    to keep it unrun); blank lines and ";" belong to it.
//  - Outside a statement: "/" alone runs the buffer again; blank lines, "--" comments, REM lines
//    and /* */ comments are skipped; a line whose first word is a client command is one command.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::ruvosql {

struct ScriptItem {
    enum class Kind {
        Sql,       // a SQL statement, without its ";"
        Plsql,     // a PL/SQL unit, without its "/" line
        Command,   // a client command line (SET, SHOW, @file ...), as written
        RunBuffer  // "/" outside a statement: run the last statement again
    };
    Kind kind = Kind::Sql;
    std::string text;
    int line = 0;  // input line where the item starts (1-based)
};

class ScriptReader {
public:
    // Tells whether a line that starts a new entry is a client command (by its first word).
    using CommandTest = std::function<bool(std::string_view line)>;
    // `buffer` is the SQL buffer: the last statement that ended, run or kept with a blank line or
    // ".". The client shares it among all its inputs, so "/" after @file runs the file's last one.
    ScriptReader(CommandTest isCommand, std::optional<ScriptItem>& buffer);

    // Feeds the next input line (without its line break; a trailing CR is ignored). Returns the
    // item this line completes, if any.
    std::optional<ScriptItem> addLine(std::string_view line);

    // SET SQLBLANKLINES: whether blank lines belong to a SQL statement (from the next line on).
    void setSqlBlankLines(bool keep) { sqlBlankLines_ = keep; }

    // True while a statement is being collected (the terminal shows line numbers then).
    bool inStatement() const { return state_ != State::Idle && state_ != State::Comment; }
    // True between entries: no statement and no comment is open.
    bool atRest() const { return state_ == State::Idle; }
    // Lines collected so far for the current statement.
    int statementLines() const { return bufferLines_; }

    // Forgets a statement left unfinished at the end of an input (the classic tool drops it too).
    void abandonStatement();

private:
    enum class State { Idle, Comment, Sql, Plsql, Undecided };

    std::optional<ScriptItem> idleLine(std::string_view line);
    std::optional<ScriptItem> statementLine(std::string_view line);
    void startStatement(std::string_view line);
    void classifyBuffer();
    std::optional<ScriptItem> finishStatement(bool run);
    // Scans a SQL line for quotes and comments; true when it ends with a ";" that ends the
    // statement (the ";" is then removed from the buffer).
    bool sqlLineEnds(std::string_view line);

    CommandTest isCommand_;
    State state_ = State::Idle;
    std::string text_;
    int startLine_ = 0;
    int bufferLines_ = 0;
    int lineNumber_ = 0;
    bool inQuote_ = false;
    bool inQuotedName_ = false;
    bool inBlockComment_ = false;
    bool sqlBlankLines_ = false;
    std::optional<ScriptItem>& buffer_;
};

}  // namespace ruvo::ruvosql
