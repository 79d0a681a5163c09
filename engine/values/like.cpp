// LIKE pattern matching: % matches any run of characters, _ exactly one, an optional escape
// character makes the next % or _ (or itself) literal. Characters are UTF-8 characters.
//
// Matching walks text and pattern once, returning to the last % on a mismatch, so the cost is
// bounded by text length times pattern length: no pattern can make it blow up.
#include <vector>

#include "functions.h"
#include "ora_error.h"
#include "utf8.h"

namespace ruvo::engine {

namespace {

struct PatternItem {
    enum Kind { Literal, AnyOne, AnyRun } kind;
    std::string_view text;  // the character, for Literal
};

std::vector<PatternItem> compilePattern(std::string_view pattern, std::string_view escape) {
    std::vector<PatternItem> items;
    for (size_t i = 0; i < pattern.size();) {
        size_t n = utf8::charLength(pattern, i);
        std::string_view c = pattern.substr(i, n);
        i += n;
        if (!escape.empty() && c == escape) {
            if (i >= pattern.size())
                throw OraError(1424, "missing or illegal character following the escape character");
            size_t m = utf8::charLength(pattern, i);
            std::string_view next = pattern.substr(i, m);
            if (next != "%" && next != "_" && next != escape)
                throw OraError(1424, "missing or illegal character following the escape character");
            items.push_back({PatternItem::Literal, next});
            i += m;
        } else if (c == "%") {
            if (items.empty() || items.back().kind != PatternItem::AnyRun)
                items.push_back({PatternItem::AnyRun, {}});
        } else {
            items.push_back({c == "_" ? PatternItem::AnyOne : PatternItem::Literal, c});
        }
    }
    return items;
}

bool matches(std::string_view s, const std::vector<PatternItem>& p) {
    size_t i = 0, j = 0;
    size_t starItem = SIZE_MAX, starText = 0;
    while (i < s.size()) {
        size_t n = utf8::charLength(s, i);
        if (j < p.size() && p[j].kind == PatternItem::AnyRun) {
            starItem = j++;
            starText = i;
        } else if (j < p.size() &&
                   (p[j].kind == PatternItem::AnyOne || p[j].text == s.substr(i, n))) {
            i += n;
            ++j;
        } else if (starItem != SIZE_MAX) {
            j = starItem + 1;
            starText += utf8::charLength(s, starText);
            i = starText;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j].kind == PatternItem::AnyRun) ++j;
    return j == p.size();
}

}  // namespace

bool like(std::string_view s, std::string_view pattern) {
    return matches(s, compilePattern(pattern, {}));
}

bool like(std::string_view s, std::string_view pattern, std::string_view escape) {
    if (utf8::charCount(escape) != 1)
        throw OraError(1425, "escape character must be character string of length 1");
    return matches(s, compilePattern(pattern, escape));
}

}  // namespace ruvo::engine
