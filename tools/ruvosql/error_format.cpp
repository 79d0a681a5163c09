// Statement error reports; see error_format.h.
#include "error_format.h"

#include "column_format.h"

#include <charconv>

namespace ruvo::ruvosql {

namespace {

struct Place {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in characters
};

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Line and column of the character at a 1-based offset; an offset past the end stays on the
// last line.
Place placeOfOffset(std::string_view text, int offset) {
    Place place;
    int character = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (isContinuationByte(text[p])) continue;
        if (++character >= offset) break;
        if (text[p] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

// "ORA-06550: line 3, column 7:" at the start of a message.
bool compileErrorPlace(std::string_view message, Place& place) {
    constexpr std::string_view kPrefix = "ORA-06550: line ";
    if (!message.starts_with(kPrefix)) return false;
    const char* p = message.data() + kPrefix.size();
    const char* end = message.data() + message.size();
    auto [afterLine, e1] = std::from_chars(p, end, place.line);
    constexpr std::string_view kColumn = ", column ";
    if (e1 != std::errc() ||
        std::string_view(afterLine, std::size_t(end - afterLine)).substr(0, kColumn.size()) !=
            kColumn)
        return false;
    auto [afterColumn, e2] = std::from_chars(afterLine + kColumn.size(), end, place.column);
    return e2 == std::errc() && place.line > 0 && place.column > 0;
}

std::string_view lineOf(std::string_view text, int line) {
    for (int l = 1; l < line; ++l) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Display width of the first `characters` characters of a line: where the "*" goes.
std::size_t widthBefore(std::string_view line, int characters) {
    std::size_t p = 0;
    for (int c = 1; c < characters && p < line.size(); ++c) {
        ++p;
        while (p < line.size() && isContinuationByte(line[p])) ++p;
    }
    return displayWidth(line.substr(0, p));
}

}  // namespace

std::string formatStatementError(std::string_view statement, std::string_view message,
                                 int position) {
    Place place;
    if (position > 0) place = placeOfOffset(statement, position);
    else if (!compileErrorPlace(message, place)) place = Place{};
    const std::string_view line = lineOf(statement, place.line);
    std::string out(line);
    out += '\n';
    out.append(widthBefore(line, place.column), ' ');
    out += "*\nERROR at line " + std::to_string(place.line) + ":\n";
    out += message;
    if (!message.empty() && message.back() != '\n') out += '\n';
    return out;
}

}  // namespace ruvo::ruvosql
