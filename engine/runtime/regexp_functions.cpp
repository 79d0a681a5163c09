// Oracle's REGEXP_* functions on PCRE2; see regexp_functions.h.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "runtime/regexp_functions.h"

#include "runtime/convert.h"
#include "values/ora_error.h"

#include <pcre2.h>

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ruvo::engine {

namespace {

// Oracle refuses longer patterns (ORA-12733).
constexpr size_t kMaxPatternBytes = 512;
// Subexpressions an argument may name: \1 to \9, as Oracle has no more.
constexpr int64_t kMaxSubexpression = 9;
// Compiled patterns kept per thread: queries call the same few patterns once per row.
constexpr size_t kCachedPatterns = 16;

OraError outOfRange(int64_t value) {
    return OraError(1428, "argument '" + std::to_string(value) + "' is out of range");
}
OraError illegalArgument() { return OraError(1760, "illegal argument for function"); }

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the character at index `chars` (0-based), or npos past the end.
size_t byteOffsetOf(std::string_view s, int64_t chars) {
    size_t i = 0;
    for (; i < s.size() && chars > 0; --chars) {
        ++i;
        while (i < s.size() && isContinuationByte(s[i])) ++i;
    }
    return chars > 0 ? std::string_view::npos : i;
}
int64_t charCountOf(std::string_view s, size_t bytes) {
    int64_t n = 0;
    for (size_t i = 0; i < bytes && i < s.size(); ++i)
        if (!isContinuationByte(s[i])) ++n;
    return n;
}

struct MatchFlags {
    uint32_t compile = 0;
    bool extended = false;  // 'x': whitespace in the pattern is ignored
};

// 'i' and 'c' override each other, the last one winning; anything but icnmx is refused.
MatchFlags matchFlags(const std::string& parameter) {
    MatchFlags f;
    bool caseless = false, dotAll = false, multiline = false;
    for (char c : parameter) {
        switch (c) {
        case 'i': caseless = true; break;
        case 'c': caseless = false; break;
        case 'n': dotAll = true; break;
        case 'm': multiline = true; break;
        case 'x': f.extended = true; break;
        default: throw illegalArgument();
        }
    }
    f.compile = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (caseless ? PCRE2_CASELESS : 0) |
                (dotAll ? PCRE2_DOTALL : 0) |
                // Outside multiline mode '$' is the end of the text only, as POSIX has it.
                (multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY);
    return f;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Copies a bracket expression starting at pattern[i] == '[' into out, rewriting the POSIX
// equivalence [=c=] and collating [.c.] elements PCRE2 lacks as the character itself; returns
// the index after the closing ']' (or the end, for PCRE2 to report the missing bracket).
size_t copyBracket(std::string_view pattern, size_t i, std::string& out) {
    out += pattern[i++];
    if (i < pattern.size() && pattern[i] == '^') out += pattern[i++];
    if (i < pattern.size() && pattern[i] == ']') {
        out += "\\]";  // a leading ']' is a member
        ++i;
    }
    while (i < pattern.size() && pattern[i] != ']') {
        if (pattern[i] == '[' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '=' || pattern[i + 1] == '.' || pattern[i + 1] == ':')) {
            char kind = pattern[i + 1];
            size_t close = pattern.find(std::string{kind, ']'}, i + 2);
            if (close == std::string_view::npos)
                throw OraError(12726, "unmatched bracket in regular expression");
            std::string_view inner = pattern.substr(i + 2, close - i - 2);
            if (kind == ':') {
                out += pattern.substr(i, close + 2 - i);
            } else {
                if (inner.empty())
                    throw OraError(kind == '=' ? 12730 : 12731,
                                   kind == '=' ? "invalid equivalence class in regular expression"
                                               : "invalid collation class in regular expression");
                out += "\\Q";
                out += inner;
                out += "\\E";
            }
            i = close + 2;
            continue;
        }
        out += pattern[i++];
    }
    if (i < pattern.size()) out += pattern[i++];
    return i;
}

// Oracle's pattern in PCRE2's syntax.
std::string translatePattern(std::string_view pattern, bool extended) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern.substr(i, 2);
            i += 2;
        } else if (c == '[') {
            i = copyBracket(pattern, i, out);
        } else if (extended && isSpace(c)) {
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

OraError compileError(int code) {
    switch (code) {
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        return OraError(12725, "unmatched parentheses in regular expression");
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return OraError(12726, "unmatched bracket in regular expression");
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        return OraError(12727, "invalid back reference in regular expression");
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
        return OraError(12728, "invalid range in regular expression");
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
        return OraError(12729, "invalid character class in regular expression");
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return OraError(12732, "invalid interval value in regular expression");
    default: return illegalArgument();
    }
}

struct CodeFree {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};

struct Compiled {
    std::string key;
    std::unique_ptr<pcre2_code, CodeFree> code;
    std::unique_ptr<pcre2_match_data, MatchDataFree> match;
    int groups = 0;
};

// A pattern with its match parameter, compiled once per thread while it is in use.
Compiled& compiled(const std::string& pattern, const std::string& parameter) {
    thread_local std::list<Compiled> cache;
    std::string key = parameter + '\0' + pattern;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    if (pattern.size() > kMaxPatternBytes) throw OraError(12733, "regular expression too long");
    MatchFlags flags = matchFlags(parameter);
    std::string translated = translatePattern(pattern, flags.extended);
    int error = 0;
    PCRE2_SIZE offset = 0;
    Compiled c;
    c.key = std::move(key);
    c.code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                               flags.compile, &error, &offset, nullptr));
    if (!c.code) throw compileError(error);
    uint32_t captures = 0;
    pcre2_pattern_info(c.code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    c.groups = int(captures);
    c.match.reset(pcre2_match_data_create_from_pattern(c.code.get(), nullptr));
    if (!c.match) throw std::bad_alloc();
    cache.push_front(std::move(c));
    if (cache.size() > kCachedPatterns) cache.pop_back();
    return cache.front();
}

// One match: byte offsets of the whole match and of each group (npos when a group took no part).
struct Match {
    std::vector<std::pair<size_t, size_t>> spans;
};

// Walks the successive non-overlapping matches of a pattern from a start offset; after an empty
// match the next one may not be empty at the same place, so the walk always moves on.
class Matches {
public:
    Matches(Compiled& c, std::string_view subject, size_t start)
        : c_(c), subject_(subject), next_(start) {}

    std::optional<Match> next() {
        while (next_ <= subject_.size()) {
            int rc = pcre2_match(c_.code.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()),
                                 subject_.size(), next_, notEmptyHere_ ? PCRE2_NOTEMPTY_ATSTART : 0,
                                 c_.match.get(), nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) {
                if (!notEmptyHere_) return std::nullopt;
                // Nothing non-empty here: step one character and try again.
                notEmptyHere_ = false;
                next_ = stepOver(next_);
                continue;
            }
            if (rc < 0) throw illegalArgument();
            PCRE2_SIZE* v = pcre2_get_ovector_pointer(c_.match.get());
            Match m;
            for (int g = 0; g <= c_.groups; ++g) {
                if (g < rc && v[2 * g] != PCRE2_UNSET) m.spans.emplace_back(v[2 * g], v[2 * g + 1]);
                else m.spans.emplace_back(std::string_view::npos, std::string_view::npos);
            }
            next_ = m.spans[0].second;
            notEmptyHere_ = m.spans[0].first == m.spans[0].second;
            return m;
        }
        return std::nullopt;
    }

private:
    size_t stepOver(size_t at) const {
        if (at >= subject_.size()) return subject_.size() + 1;
        ++at;
        while (at < subject_.size() && isContinuationByte(subject_[at])) ++at;
        return at;
    }

    Compiled& c_;
    std::string_view subject_;
    size_t next_;
    bool notEmptyHere_ = false;
};

int64_t integerArg(const Value* args, int count, int index, int64_t fallback) {
    return index < count ? numOf(args[index]).truncToInt64Clamped() : fallback;
}
std::string textArg(const Value* args, int count, int index) {
    return index < count && !args[index].isNull() ? strOf(args[index]) : std::string();
}
// Position and occurrence count from 1.
int64_t positiveArg(const Value* args, int count, int index) {
    int64_t v = integerArg(args, count, index, 1);
    if (v < 1) throw outOfRange(v);
    return v;
}
int64_t subexpressionArg(const Value* args, int count, int index) {
    int64_t v = integerArg(args, count, index, 0);
    if (v < 0 || v > kMaxSubexpression) throw outOfRange(v);
    return v;
}

// The arguments every function shares: source, pattern, the search start and the flags.
struct Search {
    std::string source;
    Compiled* pattern = nullptr;
    size_t start = 0;  // byte offset; past the end when the position is beyond the text
};

// NULL when the source, the pattern or a numeric argument is NULL; the match parameter may be
// NULL (the defaults apply), and so may the one text argument a function has besides.
std::optional<Search> search(const Value* args, int count, int positionIndex, int flagsIndex,
                             int textIndex = -1) {
    if (args[0].isNull() || args[1].isNull()) return std::nullopt;
    for (int i = 2; i < count; ++i)
        if (i != flagsIndex && i != textIndex && args[i].isNull()) return std::nullopt;
    Search s;
    s.source = strOf(args[0]);
    s.pattern = &compiled(strOf(args[1]), textArg(args, count, flagsIndex));
    int64_t position = positiveArg(args, count, positionIndex);
    size_t at = byteOffsetOf(s.source, position - 1);
    s.start = at == std::string_view::npos ? s.source.size() + 1 : at;
    return s;
}

// The occurrence-th match from the start, if there is one.
std::optional<Match> nthMatch(Search& s, int64_t occurrence) {
    Matches all(*s.pattern, s.source, s.start);
    std::optional<Match> m;
    for (int64_t i = 0; i < occurrence; ++i)
        if (!(m = all.next())) return std::nullopt;
    return m;
}

Value ofCount(int64_t n) { return Value::ofNum(Number(n)); }
Value ofText(std::string s) { return s.empty() ? Value() : Value::ofStr(std::move(s)); }

// The replacement text for one match: \1 … \9 name groups, \\ is a backslash.
void appendReplacement(std::string& out, std::string_view replacement, std::string_view source,
                       const Match& m) {
    for (size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c == '\\' && i + 1 < replacement.size()) {
            char d = replacement[i + 1];
            if (d >= '1' && d <= '9') {
                size_t g = size_t(d - '0');
                if (g < m.spans.size() && m.spans[g].first != std::string_view::npos)
                    out += source.substr(m.spans[g].first, m.spans[g].second - m.spans[g].first);
                ++i;
                continue;
            }
            if (d == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
}

}  // namespace

// REGEXP_LIKE(source, pattern [, match_parameter])
Value regexpLike(const Value* args, int count) {
    auto s = search(args, count, 3, 2);
    if (!s) return Value();
    return Value::ofBool(nthMatch(*s, 1).has_value());
}

// REGEXP_COUNT(source, pattern [, position [, match_parameter]])
Value regexpCount(const Value* args, int count) {
    auto s = search(args, count, 2, 3);
    if (!s) return Value();
    Matches all(*s->pattern, s->source, s->start);
    int64_t n = 0;
    while (all.next()) ++n;
    return ofCount(n);
}

// REGEXP_INSTR(source, pattern [, position [, occurrence [, return_option [, match_parameter
// [, subexpression]]]]]): 0 when there is no such match; return_option 0 gives the first
// character, any other the character after the match.
Value regexpInstr(const Value* args, int count) {
    auto s = search(args, count, 2, 5);
    if (!s) return Value();
    int64_t occurrence = positiveArg(args, count, 3);
    int64_t returnOption = integerArg(args, count, 4, 0);
    if (returnOption < 0) throw outOfRange(returnOption);
    int64_t group = subexpressionArg(args, count, 6);
    auto m = nthMatch(*s, occurrence);
    if (!m || size_t(group) >= m->spans.size() || m->spans[group].first == std::string_view::npos)
        return ofCount(0);
    size_t at = returnOption == 0 ? m->spans[group].first : m->spans[group].second;
    return ofCount(charCountOf(s->source, at) + 1);
}

// REGEXP_SUBSTR(source, pattern [, position [, occurrence [, match_parameter
// [, subexpression]]]])
Value regexpSubstr(const Value* args, int count) {
    auto s = search(args, count, 2, 4);
    if (!s) return Value();
    int64_t occurrence = positiveArg(args, count, 3);
    int64_t group = subexpressionArg(args, count, 5);
    auto m = nthMatch(*s, occurrence);
    if (!m || size_t(group) >= m->spans.size() || m->spans[group].first == std::string_view::npos)
        return Value();
    auto [from, to] = m->spans[group];
    return ofText(s->source.substr(from, to - from));
}

// REGEXP_REPLACE(source, pattern [, replacement [, position [, occurrence
// [, match_parameter]]]]): occurrence 0 replaces every match; a NULL replacement removes them.
Value regexpReplace(const Value* args, int count) {
    if (!args[0].isNull() && args[1].isNull()) return args[0];
    auto s = search(args, count, 3, 5, 2);
    if (!s) return Value();
    std::string replacement = textArg(args, count, 2);
    int64_t occurrence = integerArg(args, count, 4, 0);
    if (occurrence < 0) throw outOfRange(occurrence);
    std::string out;
    size_t copied = 0;
    Matches all(*s->pattern, s->source, s->start);
    for (int64_t n = 1; auto m = all.next(); ++n) {
        if (occurrence != 0 && n < occurrence) continue;
        out.append(s->source, copied, m->spans[0].first - copied);
        appendReplacement(out, replacement, s->source, *m);
        copied = m->spans[0].second;
        if (occurrence != 0) break;
    }
    out.append(s->source, std::min(copied, s->source.size()));
    return ofText(std::move(out));
}

}  // namespace ruvo::engine
