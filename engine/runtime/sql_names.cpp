// Reading Oracle names; see sql_names.h.
#include "runtime/sql_names.h"

#include "values/functions.h"

#include <cctype>

namespace ruvo::engine {

namespace {

bool identStart(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
bool identPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

size_t skipBlanks(std::string_view t, size_t pos) {
    while (pos < t.size() && isBlank(t[pos])) ++pos;
    return pos;
}

}  // namespace

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::optional<std::string> parseIdentifier(std::string_view text, size_t pos, size_t& end) {
    pos = skipBlanks(text, pos);
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] == '"') {
        const size_t close = text.find('"', pos + 1);
        if (close == std::string_view::npos || close == pos + 1) return std::nullopt;
        end = close + 1;
        return std::string(text.substr(pos + 1, close - pos - 1));
    }
    if (!identStart(static_cast<unsigned char>(text[pos]))) return std::nullopt;
    size_t e = pos + 1;
    while (e < text.size() && identPart(static_cast<unsigned char>(text[e]))) ++e;
    end = e;
    return upper(std::string(text.substr(pos, e - pos)));
}

std::optional<ParsedName> parseQualifiedName(std::string_view text, size_t pos, size_t maxParts) {
    ParsedName n;
    size_t end = 0;
    auto first = parseIdentifier(text, pos, end);
    if (!first) return std::nullopt;
    n.parts.push_back(*first);
    n.end = end;
    for (;;) {
        const size_t next = skipBlanks(text, n.end);
        if (next >= text.size()) break;
        if (text[next] == '.' && n.parts.size() < maxParts) {
            auto part = parseIdentifier(text, next + 1, end);
            if (!part) return std::nullopt;
            n.parts.push_back(*part);
            n.end = end;
            continue;
        }
        if (text[next] == '@') {
            auto link = parseIdentifier(text, next + 1, end);
            if (!link) return std::nullopt;
            n.dblink = *link;
            n.end = end;
            // A link's name may hold domain parts: remote.example.com.
            for (size_t dot = skipBlanks(text, n.end); dot < text.size() && text[dot] == '.';
                 dot = skipBlanks(text, n.end)) {
                auto domain = parseIdentifier(text, dot + 1, end);
                if (!domain) return std::nullopt;
                n.dblink += "." + *domain;
                n.end = end;
            }
        }
        break;
    }
    return n;
}

}  // namespace ruvo::engine
