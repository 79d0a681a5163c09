// Conditional compilation on the token stream; see conditional_compilation.h.
#include "syntax/conditional_compilation.h"

#include "syntax/lexer.h"

#include <algorithm>

namespace ruvo::engine {

std::string StaticValue::literal() const {
    switch (kind) {
    case Kind::Null: return "NULL";
    case Kind::Boolean: return boolean ? "TRUE" : "FALSE";
    case Kind::Integer: return std::to_string(integer);
    case Kind::Text: {
        std::string out = "'";
        for (char c : text) {
            out += c;
            if (c == '\'') out += '\'';
        }
        return out + "'";
    }
    }
    return "NULL";
}

namespace {

constexpr long long kPlsIntegerMax = 2147483647LL;
// Nesting of parentheses and of selections the preprocessor follows, as the parser does.
constexpr int kMaxNesting = 255;

bool isDirective(const Token& t) {
    return t.kind == TokenKind::Symbol && t.text.size() > 1 && t.text[0] == '$';
}
bool isInquiry(const Token& t) { return isDirective(t) && t.text[1] == '$'; }
bool isControl(const Token& t, std::string_view word) {
    return isDirective(t) && !isInquiry(t) && std::string_view(t.text).substr(1) == word;
}

std::optional<long long> integerLiteral(const std::string& digits) {
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const long long v = std::stoll(digits);
    if (v > kPlsIntegerMax) return std::nullopt;
    return v;
}

// A static expression over tokens [pos, end): a recursive descent that answers none as soon as
// anything is not static (a variable, a function call, a number with a fraction …).
class StaticEvaluator {
public:
    StaticEvaluator(const std::vector<Token>& tokens, std::size_t from, std::size_t to,
                    const CompilationSettings& settings,
                    std::function<std::optional<StaticValue>(const Token&)> inquiry)
        : t_(tokens), pos_(from), end_(to), s_(settings), inquiry_(std::move(inquiry)) {}

    std::optional<StaticValue> evaluate() {
        auto v = disjunction();
        if (!v || pos_ != end_) return std::nullopt;
        return v;
    }

private:
    using Opt = std::optional<StaticValue>;
    using Kind = StaticValue::Kind;

    const std::vector<Token>& t_;
    std::size_t pos_, end_;
    int depth_ = 0;
    const CompilationSettings& s_;
    std::function<std::optional<StaticValue>(const Token&)> inquiry_;

    bool at(std::string_view symbol) const { return pos_ < end_ && t_[pos_].isSymbol(symbol); }
    bool atWord(std::string_view word) const { return pos_ < end_ && t_[pos_].isWord(word); }

    static bool booleanOrNull(const StaticValue& v) {
        return v.kind == Kind::Boolean || v.kind == Kind::Null;
    }

    Opt disjunction() {
        Opt left = conjunction();
        while (left && atWord("OR")) {
            ++pos_;
            Opt right = conjunction();
            if (!right || !booleanOrNull(*left) || !booleanOrNull(*right)) return std::nullopt;
            if ((left->kind == Kind::Boolean && left->boolean) ||
                (right->kind == Kind::Boolean && right->boolean))
                left = StaticValue::ofBoolean(true);
            else if (left->isNull() || right->isNull()) left = StaticValue{};
            else left = StaticValue::ofBoolean(false);
        }
        return left;
    }

    Opt conjunction() {
        Opt left = negation();
        while (left && atWord("AND")) {
            ++pos_;
            Opt right = negation();
            if (!right || !booleanOrNull(*left) || !booleanOrNull(*right)) return std::nullopt;
            if ((left->kind == Kind::Boolean && !left->boolean) ||
                (right->kind == Kind::Boolean && !right->boolean))
                left = StaticValue::ofBoolean(false);
            else if (left->isNull() || right->isNull()) left = StaticValue{};
            else left = StaticValue::ofBoolean(true);
        }
        return left;
    }

    Opt negation() {
        if (!atWord("NOT")) return comparison();
        ++pos_;
        if (++depth_ > kMaxNesting) return std::nullopt;
        Opt v = negation();
        --depth_;
        if (!v || !booleanOrNull(*v)) return std::nullopt;
        return v->isNull() ? StaticValue{} : StaticValue::ofBoolean(!v->boolean);
    }

    Opt comparison() {
        Opt left = concatenation();
        if (!left) return left;
        if (atWord("IS")) {
            ++pos_;
            const bool negated = atWord("NOT");
            if (negated) ++pos_;
            if (!atWord("NULL")) return std::nullopt;
            ++pos_;
            return StaticValue::ofBoolean(left->isNull() != negated);
        }
        static const std::string_view ops[] = {"=", "<>", "!=", "~=", "^=", "<", ">", "<=", ">="};
        for (std::string_view op : ops) {
            if (!at(op)) continue;
            ++pos_;
            Opt right = concatenation();
            if (!right) return std::nullopt;
            if (left->isNull() || right->isNull()) return StaticValue{};
            if (left->kind != right->kind) return std::nullopt;
            int order = 0;
            switch (left->kind) {
            case Kind::Boolean: order = int(left->boolean) - int(right->boolean); break;
            case Kind::Integer:
                order = left->integer < right->integer ? -1 : left->integer > right->integer;
                break;
            case Kind::Text: order = left->text.compare(right->text); break;
            case Kind::Null: break;
            }
            bool r;
            if (op == "=") r = order == 0;
            else if (op == "<") r = order < 0;
            else if (op == ">") r = order > 0;
            else if (op == "<=") r = order <= 0;
            else if (op == ">=") r = order >= 0;
            else r = order != 0;
            return StaticValue::ofBoolean(r);
        }
        return left;
    }

    static std::optional<std::string> asText(const StaticValue& v) {
        switch (v.kind) {
        case Kind::Null: return std::string();
        case Kind::Text: return v.text;
        case Kind::Integer: return std::to_string(v.integer);
        case Kind::Boolean: return std::nullopt;
        }
        return std::nullopt;
    }

    Opt concatenation() {
        Opt left = sum();
        while (left && at("||")) {
            ++pos_;
            Opt right = sum();
            if (!right) return std::nullopt;
            auto a = asText(*left), b = asText(*right);
            if (!a || !b) return std::nullopt;
            left = StaticValue::ofText(*a + *b);
        }
        return left;
    }

    // Integer arithmetic: NULL in, NULL out; a result outside PLS_INTEGER is not static.
    Opt arithmetic(const StaticValue& a, const StaticValue& b, char op) {
        if ((a.kind != Kind::Integer && !a.isNull()) || (b.kind != Kind::Integer && !b.isNull()))
            return std::nullopt;
        if (a.isNull() || b.isNull()) return StaticValue{};
        long long r = op == '+'   ? a.integer + b.integer
                      : op == '-' ? a.integer - b.integer
                                  : a.integer * b.integer;
        if (r > kPlsIntegerMax || r < -kPlsIntegerMax - 1) return std::nullopt;
        return StaticValue::ofInteger(r);
    }

    Opt sum() {
        Opt left = product();
        while (left && (at("+") || at("-"))) {
            const char op = t_[pos_++].text[0];
            Opt right = product();
            if (!right) return std::nullopt;
            left = arithmetic(*left, *right, op);
        }
        return left;
    }

    Opt product() {
        Opt left = unary();
        while (left && at("*")) {
            ++pos_;
            Opt right = unary();
            if (!right) return std::nullopt;
            left = arithmetic(*left, *right, '*');
        }
        return left;
    }

    Opt unary() {
        if (at("-") || at("+")) {
            const bool minus = at("-");
            ++pos_;
            if (++depth_ > kMaxNesting) return std::nullopt;
            Opt v = unary();
            --depth_;
            if (!v || !minus) return v;
            return arithmetic(StaticValue::ofInteger(0), *v, '-');
        }
        return primary();
    }

    Opt primary() {
        if (pos_ >= end_) return std::nullopt;
        const Token& t = t_[pos_];
        if (t.isSymbol("(")) {
            // Nesting deeper than any real condition is not static, rather than a deep stack.
            if (++depth_ > kMaxNesting) return std::nullopt;
            ++pos_;
            Opt v = disjunction();
            --depth_;
            if (!v || !at(")")) return std::nullopt;
            ++pos_;
            return v;
        }
        ++pos_;
        if (t.isWord("TRUE") || t.isWord("FALSE")) return StaticValue::ofBoolean(t.isWord("TRUE"));
        if (t.isWord("NULL")) return StaticValue{};
        if (t.kind == TokenKind::Number) {
            if (auto v = integerLiteral(t.text)) return StaticValue::ofInteger(*v);
            return std::nullopt;
        }
        if (t.kind == TokenKind::String) return StaticValue::ofText(t.text);
        if (isInquiry(t)) return inquiry_(t);
        if ((t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier) && at(".") &&
            pos_ + 1 < end_ &&
            (t_[pos_ + 1].kind == TokenKind::Identifier ||
             t_[pos_ + 1].kind == TokenKind::QuotedIdentifier)) {
            const Token& member = t_[pos_ + 1];
            pos_ += 2;
            if (!s_.packageConstant) return std::nullopt;
            return s_.packageConstant(t.text, member.text);
        }
        // A bare name: a constant of the package whose specification is being read.
        if ((t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier) &&
            s_.packageConstant)
            return s_.packageConstant({}, t.text);
        return std::nullopt;
    }
};

// Name, owner and kind of the unit a text creates, read from its heading.
struct UnitIdentity {
    StaticValue name, owner, type = StaticValue::ofText("ANONYMOUS BLOCK");
};

UnitIdentity identify(const std::vector<Token>& t, const std::string& currentSchema) {
    UnitIdentity id;
    std::size_t i = 0;
    auto word = [&](std::string_view w) { return i < t.size() && t[i].isWord(w); };
    if (word("CREATE")) {
        ++i;
        if (word("OR")) i += 2;
    }
    while (word("EDITIONABLE") || word("NONEDITIONABLE") || word("EDITIONING")) ++i;
    std::string kind;
    for (std::string_view k : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE"})
        if (word(k)) kind = k;
    if (kind.empty()) return id;
    ++i;
    if ((kind == "PACKAGE" || kind == "TYPE") && word("BODY")) {
        kind += " BODY";
        ++i;
    }
    auto isName = [&](std::size_t k) {
        return k < t.size() &&
               (t[k].kind == TokenKind::Identifier || t[k].kind == TokenKind::QuotedIdentifier);
    };
    if (!isName(i)) return id;
    std::string owner = currentSchema, name = t[i].text;
    if (i + 2 < t.size() && t[i + 1].isSymbol(".") && isName(i + 2)) {
        owner = name;
        name = t[i + 2].text;
    }
    id.type = StaticValue::ofText(kind);
    id.name = StaticValue::ofText(name);
    id.owner = StaticValue::ofText(owner);
    return id;
}

struct Stop {};

class Preprocessor {
public:
    Preprocessor(std::string_view text, std::vector<Token> tokens, const CompilationSettings& s)
        : text_(text),
          in_(std::move(tokens)),
          s_(s),
          post_(text),
          unit_(identify(in_, s.currentSchema)) {}

    PreprocessResult run() {
        try {
            body(true);
            if (!atEnd()) unexpected();
        } catch (const Stop&) {
        }
        out_.push_back(in_.back());
        for (auto it = substitutions_.rbegin(); it != substitutions_.rend(); ++it)
            post_.replace(it->offset, it->length, it->text);
        return PreprocessResult{std::move(out_), std::move(errors_), std::move(post_)};
    }

private:
    struct Substitution {
        std::size_t offset, length;
        std::string text;
    };

    std::string_view text_;
    std::vector<Token> in_;
    const CompilationSettings& s_;
    std::string post_;
    UnitIdentity unit_;
    std::size_t pos_ = 0;
    std::size_t lastEnd_ = 0;
    int nesting_ = 0;
    std::vector<Token> out_;
    std::vector<CompileError> errors_;
    std::vector<Substitution> substitutions_;

    const Token& cur() const { return in_[pos_]; }
    bool atEnd() const { return cur().kind == TokenKind::EndOfInput; }

    void blank(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < post_.size(); ++i)
            if (post_[i] != '\n' && post_[i] != '\r') post_[i] = ' ';
    }

    // Moves past the current token: text left out is blanked with the gap before it, a
    // directive on its own.
    void consume(bool selected, bool directive) {
        const Token& t = cur();
        const std::size_t end = t.offset + t.length;
        if (!selected) blank(lastEnd_, end);
        else if (directive) blank(t.offset, end);
        lastEnd_ = end;
        ++pos_;
    }

    [[noreturn]] void fail(const Token& at, int code, std::string message) {
        errors_.push_back(
            CompileError{at.line, at.column,
                         OraError(code, std::move(message), OraError::Facility::PLS)});
        throw Stop{};
    }

    [[noreturn]] void unexpected() {
        const Token& t = cur();
        fail(t, 103,
             "Encountered the symbol \"" + (atEnd() ? std::string("end-of-file") : t.text) +
                 "\" when expecting one of the following:\n\n$END");
    }

    std::optional<StaticValue> inquiry(const Token& t) const {
        const std::string name = t.text.substr(2);
        for (auto it = s_.flags.rbegin(); it != s_.flags.rend(); ++it)
            if (it->first == name) return it->second;
        if (name == "PLSQL_LINE") return StaticValue::ofInteger(t.line);
        if (name == "PLSQL_UNIT") return unit_.name;
        if (name == "PLSQL_UNIT_OWNER") return unit_.owner;
        if (name == "PLSQL_UNIT_TYPE") return unit_.type;
        if (name == "PLSQL_CCFLAGS") return StaticValue::ofText(s_.flagsText);
        if (name == "PLSQL_CODE_TYPE") return StaticValue::ofText("INTERPRETED");
        if (name == "PLSQL_OPTIMIZE_LEVEL") return StaticValue::ofInteger(2);
        if (name == "PLSQL_WARNINGS") return StaticValue::ofText("DISABLE:ALL");
        if (name == "NLS_LENGTH_SEMANTICS") return StaticValue::ofText("BYTE");
        if (name == "PLSCOPE_SETTINGS") return StaticValue::ofText("IDENTIFIERS:NONE");
        return StaticValue{};  // unknown: NULL
    }

    std::optional<StaticValue> evaluate(std::size_t from, std::size_t to) const {
        return StaticEvaluator(in_, from, to, s_, [this](const Token& t) { return inquiry(t); })
            .evaluate();
    }

    // The token an inquiry directive stands for, at the directive's place.
    Token literalToken(const Token& at, const StaticValue& v) const {
        Token t = at;
        switch (v.kind) {
        case StaticValue::Kind::Null:
            t.kind = TokenKind::Identifier;
            t.text = "NULL";
            break;
        case StaticValue::Kind::Boolean:
            t.kind = TokenKind::Identifier;
            t.text = v.boolean ? "TRUE" : "FALSE";
            break;
        case StaticValue::Kind::Integer:
            t.kind = TokenKind::Number;
            t.text = std::to_string(v.integer);
            break;
        case StaticValue::Kind::Text:
            t.kind = TokenKind::String;
            t.text = v.text;
            break;
        }
        return t;
    }

    // Text and directives up to the $ELSIF, $ELSE or $END that ends the enclosing selection
    // (or the end of the text), kept when `selected`.
    void body(bool selected) {
        while (!atEnd()) {
            const Token& t = cur();
            if (isInquiry(t) && selected) {
                const StaticValue v = *inquiry(t);
                out_.push_back(literalToken(t, v));
                substitutions_.push_back({t.offset, t.length, v.literal()});
                lastEnd_ = t.offset + t.length;
                ++pos_;
            } else if (isInquiry(t)) {
                consume(false, true);
            } else if (isControl(t, "IF")) {
                selection(selected);
            } else if (isControl(t, "ERROR")) {
                errorDirective(selected);
            } else if (isControl(t, "ELSIF") || isControl(t, "ELSE") || isControl(t, "END") ||
                       isControl(t, "THEN")) {
                return;
            } else if (isDirective(t)) {
                fail(t, 103,
                     "Encountered the symbol \"" + t.text +
                         "\" when expecting one of "
                         "the following:\n\n$IF $ERROR");
            } else {
                if (selected) out_.push_back(t);
                consume(selected, false);
            }
        }
    }

    // Tokens up to the control directive `word`, consumed as part of a directive; their range.
    std::pair<std::size_t, std::size_t> expressionUpTo(std::string_view word, bool selected) {
        const std::size_t from = pos_;
        while (!atEnd() && !isControl(cur(), word)) {
            if (isDirective(cur()) && !isInquiry(cur())) unexpected();
            consume(selected, true);
        }
        if (atEnd()) unexpected();
        return {from, pos_};
    }

    void selection(bool selected) {
        if (++nesting_ > kMaxNesting) fail(cur(), 123, "program too large (Diana nodes)");
        consume(selected, true);  // $IF
        bool taken = false;
        for (;;) {
            auto [from, to] = expressionUpTo("THEN", selected);
            bool chosen = false;
            if (selected && !taken) {
                std::optional<StaticValue> v = evaluate(from, to);
                if (!v || (v->kind != StaticValue::Kind::Boolean && !v->isNull()))
                    fail(from < to ? in_[from] : cur(), 174,
                         "a static boolean expression must be used");
                chosen = v->kind == StaticValue::Kind::Boolean && v->boolean;
            }
            consume(selected, true);  // $THEN
            taken = taken || chosen;
            body(selected && chosen);
            if (isControl(cur(), "ELSIF")) {
                consume(selected, true);
                continue;
            }
            if (isControl(cur(), "ELSE")) {
                consume(selected, true);
                body(selected && !taken);
            }
            if (!isControl(cur(), "END")) unexpected();
            consume(selected, true);
            --nesting_;
            return;
        }
    }

    void errorDirective(bool selected) {
        const Token at = cur();
        consume(selected, true);  // $ERROR
        auto [from, to] = expressionUpTo("END", selected);
        if (selected) {
            std::optional<StaticValue> v = evaluate(from, to);
            if (!v || (v->kind != StaticValue::Kind::Text && !v->isNull()))
                fail(from < to ? in_[from] : cur(), 175,
                     "a static character expression must be used");
            errors_.push_back(
                CompileError{at.line, at.column,
                             OraError(179, "$ERROR: " + v->text, OraError::Facility::PLS)});
        }
        consume(selected, true);  // $END
    }
};

}  // namespace

std::optional<CompilationFlags> parseCompilationFlags(std::string_view text) {
    CompilationFlags flags;
    auto trimmed = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        std::string out(v);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return out;
    };
    if (trimmed(text).empty()) return flags;
    for (std::size_t from = 0;;) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string_view item = text.substr(from, comma - from);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::string name = trimmed(item.substr(0, colon));
        const std::string value = trimmed(item.substr(colon + 1));
        const std::vector<Token> word = tokenize(name);
        if (word.size() != 2 || word[0].kind != TokenKind::Identifier || word[0].text != name)
            return std::nullopt;
        StaticValue v;
        if (value == "TRUE" || value == "FALSE") v = StaticValue::ofBoolean(value == "TRUE");
        else if (!value.empty() && value[0] == '-' && integerLiteral(value.substr(1)))
            v = StaticValue::ofInteger(-*integerLiteral(value.substr(1)));
        else if (integerLiteral(value)) v = StaticValue::ofInteger(*integerLiteral(value));
        else if (value != "NULL") return std::nullopt;
        flags.emplace_back(std::move(name), std::move(v));
        if (comma == text.size()) return flags;
        from = comma + 1;
    }
}

bool hasDirectives(const std::vector<Token>& tokens) {
    for (const Token& t : tokens)
        if (isDirective(t)) return true;
    return false;
}

PreprocessResult preprocess(std::string_view text, std::vector<Token> tokens,
                            const CompilationSettings& settings) {
    return Preprocessor(text, std::move(tokens), settings).run();
}

std::optional<StaticValue> evaluateStaticTokens(const std::vector<Token>& tokens, std::size_t from,
                                                std::size_t to,
                                                const CompilationSettings& settings) {
    return StaticEvaluator(tokens, from, to, settings,
                           [](const Token&) -> std::optional<StaticValue> { return std::nullopt; })
        .evaluate();
}

}  // namespace ruvo::engine
