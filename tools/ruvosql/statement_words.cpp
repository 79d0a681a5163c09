// Leading words of a statement; see statement_words.h.
#include "statement_words.h"

namespace ruvo::ruvosql {

namespace {

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string firstWord(std::string_view line) {
    line = trim(line);
    if (line.starts_with("@@")) return "@@";
    if (line.starts_with("@")) return "@";
    std::size_t n = 0;
    while (n < line.size() && isWordChar(line[n])) ++n;
    return toUpper(line.substr(0, n));
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

LeadingWords leadingWords(std::string_view text, std::size_t max) {
    LeadingWords out;
    std::size_t p = 0;
    while (out.words.size() < max) {
        while (p < text.size() && (isBlank(text[p]) || text[p] == '\n')) ++p;
        if (p >= text.size()) return out;
        if (text.compare(p, 2, "--") == 0) {
            p = text.find('\n', p);
            if (p == std::string_view::npos) return out;
        } else if (text.compare(p, 2, "/*") == 0) {
            p = text.find("*/", p + 2);
            if (p == std::string_view::npos) return out;
            p += 2;
        } else if (text.compare(p, 2, "<<") == 0 || text[p] == '.') {
            const std::size_t n = text[p] == '.' ? 1 : 2;
            out.words.push_back(Word{std::string(text.substr(p, n)), false});
            p += n;
        } else if (text[p] == '"') {
            const std::size_t end = text.find('"', p + 1);
            if (end == std::string_view::npos) return out;
            out.words.push_back(Word{std::string(text.substr(p + 1, end - p - 1)), true});
            p = end + 1;
        } else if (isWordChar(text[p])) {
            const std::size_t start = p;
            while (p < text.size() && isWordChar(text[p])) ++p;
            out.words.push_back(Word{toUpper(text.substr(start, p - start)), false});
        } else {
            break;
        }
    }
    out.complete = true;
    return out;
}

}  // namespace ruvo::ruvosql
