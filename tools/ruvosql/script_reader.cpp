// Script reading as the classic SQL command line does it. Only quotes and comments are tracked
// inside SQL statements, so that a ";" in a literal does not end one; PL/SQL units are not looked
// into at all, because only their "/" line ends them.
#include "script_reader.h"

#include "statement_words.h"

#include <array>

namespace ruvo::ruvosql {

namespace {

bool isRemark(std::string_view word) {
    return word.size() >= 3 && std::string_view("REMARK").substr(0, word.size()) == word;
}

}  // namespace

ScriptReader::ScriptReader(CommandTest isCommand, std::optional<ScriptItem>& buffer)
    : isCommand_(std::move(isCommand)), buffer_(buffer) {}

std::optional<ScriptItem> ScriptReader::addLine(std::string_view line) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (state_ == State::Idle || state_ == State::Comment) return idleLine(line);
    return statementLine(line);
}

void ScriptReader::abandonStatement() {
    if (state_ != State::Idle && state_ != State::Comment) finishStatement(false);
    state_ = State::Idle;
}

std::optional<ScriptItem> ScriptReader::idleLine(std::string_view line) {
    if (state_ == State::Comment) {
        const std::size_t end = line.find("*/");
        if (end == std::string_view::npos) return std::nullopt;
        state_ = State::Idle;
        line = line.substr(end + 2);
    }
    const std::string_view content = trim(line);
    if (content.empty() || content == "." || content.starts_with("--")) return std::nullopt;
    if (content == "/") return ScriptItem{ScriptItem::Kind::RunBuffer, "/", lineNumber_};
    if (content.starts_with("/*")) {
        const std::size_t end = content.find("*/", 2);
        if (end == std::string_view::npos) {
            state_ = State::Comment;
            return std::nullopt;
        }
        return idleLine(content.substr(end + 2));
    }
    if (isRemark(firstWord(content))) return std::nullopt;
    if (isCommand_(content))
        return ScriptItem{ScriptItem::Kind::Command, std::string(content), lineNumber_};
    startStatement(line);
    if (state_ != State::Plsql && sqlLineEnds(line)) return finishStatement(true);
    return std::nullopt;
}

void ScriptReader::startStatement(std::string_view line) {
    text_ = line;
    startLine_ = lineNumber_;
    bufferLines_ = 1;
    inQuote_ = inQuotedName_ = inBlockComment_ = false;
    state_ = State::Undecided;
    classifyBuffer();
}

std::optional<ScriptItem> ScriptReader::statementLine(std::string_view line) {
    const std::string_view content = trim(line);
    if (content == "/") return finishStatement(true);
    if (content == ".") return finishStatement(false);
    if (state_ != State::Plsql && content.empty() && !sqlBlankLines_ && !inQuote_ &&
        !inBlockComment_)
        return finishStatement(false);
    text_ += '\n';
    text_ += line;
    ++bufferLines_;
    if (state_ == State::Undecided) classifyBuffer();
    if (state_ != State::Plsql && sqlLineEnds(line)) return finishStatement(true);
    return std::nullopt;
}

void ScriptReader::classifyBuffer() {
    static constexpr std::array kUnitKinds = {"PROCEDURE", "FUNCTION", "PACKAGE",
                                              "TYPE",      "TRIGGER",  "LIBRARY"};
    const LeadingWords lead = leadingWords(text_, 5);
    const auto& w = lead.words;
    if (w.empty()) return;
    if (w[0].is("DECLARE") || w[0].is("BEGIN") || w[0].is("<<")) {
        state_ = State::Plsql;
        return;
    }
    if (!w[0].is("CREATE")) {
        state_ = State::Sql;
        return;
    }
    std::size_t i = 1;
    if (i < w.size() && w[i].is("OR")) i += 2;  // OR REPLACE
    if (i < w.size() && (w[i].is("EDITIONABLE") || w[i].is("NONEDITIONABLE"))) ++i;
    if (i >= w.size()) {
        if (lead.complete) state_ = State::Sql;  // a symbol came first: not a unit
        return;
    }
    state_ = State::Sql;
    for (const char* kind : kUnitKinds)
        if (w[i].is(kind)) state_ = State::Plsql;
}

bool ScriptReader::sqlLineEnds(std::string_view line) {
    std::size_t lastSignificant = std::string_view::npos;
    for (std::size_t p = 0; p < line.size(); ++p) {
        const char c = line[p];
        if (inBlockComment_) {
            if (c == '*' && p + 1 < line.size() && line[p + 1] == '/') {
                inBlockComment_ = false;
                ++p;
            }
        } else if (inQuote_) {
            if (c == '\'') inQuote_ = false;  // a doubled quote closes and reopens: same result
        } else if (inQuotedName_) {
            if (c == '"') inQuotedName_ = false;
        } else if (c == '-' && p + 1 < line.size() && line[p + 1] == '-') {
            break;
        } else if (c == '/' && p + 1 < line.size() && line[p + 1] == '*') {
            inBlockComment_ = true;
            ++p;
        } else if (!isBlank(c)) {
            if (c == '\'') inQuote_ = true;
            if (c == '"') inQuotedName_ = true;
            lastSignificant = p;
        }
    }
    if (inQuote_ || inQuotedName_ || inBlockComment_ || lastSignificant == std::string_view::npos ||
        line[lastSignificant] != ';')
        return false;
    // Cut the buffer at that ";": it is the last line of the buffer.
    text_.resize(text_.size() - line.size() + lastSignificant);
    while (!text_.empty() && (isBlank(text_.back()) || text_.back() == '\n')) text_.pop_back();
    return true;
}

std::optional<ScriptItem> ScriptReader::finishStatement(bool run) {
    ScriptItem item{state_ == State::Plsql ? ScriptItem::Kind::Plsql : ScriptItem::Kind::Sql,
                    std::move(text_), startLine_};
    text_.clear();
    bufferLines_ = 0;
    state_ = State::Idle;
    buffer_ = item;
    if (!run) return std::nullopt;
    return item;
}

}  // namespace ruvo::ruvosql
