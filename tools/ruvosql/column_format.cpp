// Column layout and printing. Every cell is first cut into its physical lines (at line breaks in
// the value, and at the width of a wrapping column) so that headings, padding and page breaks
// work on lines alone. Trailing blanks are trimmed as the classic tool does on a terminal.
#include "column_format.h"

#include <algorithm>

namespace ruvo::ruvosql {

namespace {

// Decodes one UTF-8 sequence at text[p]; a malformed byte reads as one narrow character.
char32_t decodeAt(std::string_view text, std::size_t& p) {
    const auto b = static_cast<unsigned char>(text[p]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (p + std::size_t(extra) >= text.size() || (b >= 0x80 && b < 0xC0)) extra = 0;
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(text[p + std::size_t(i)]);
        if ((c & 0xC0) != 0x80) {
            ++p;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    p += std::size_t(extra) + 1;
    return cp;
}

bool isWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Byte length of the longest prefix of `text` that fits in `width` display columns (at least one
// character, so a wrap always makes progress).
std::size_t prefixFitting(std::string_view text, std::size_t width) {
    std::size_t p = 0, used = 0;
    while (p < text.size()) {
        std::size_t next = p;
        const std::size_t w = isWide(decodeAt(text, next)) ? 2 : 1;
        if (used + w > width && p > 0) break;
        used += w;
        p = next;
    }
    return p;
}

// One wrapped line: break at the last blank that fits, else at the width.
std::size_t wrapPoint(std::string_view text, std::size_t width) {
    const std::size_t fit = prefixFitting(text, width);
    if (fit >= text.size()) return fit;
    const std::size_t blank = text.substr(0, fit + 1).rfind(' ');
    return blank != std::string_view::npos && blank > 0 ? blank : fit;
}

std::vector<std::string> cellLines(const Cell& cell, const ColumnLayout& layout) {
    std::vector<std::string> lines;
    if (!cell) return lines;
    std::string_view rest = *cell;
    for (;;) {
        const std::size_t nl = rest.find('\n');
        std::string_view piece = rest.substr(0, nl);
        if (layout.wrap && layout.width > 0) {
            while (displayWidth(piece) > layout.width) {
                const std::size_t cut = wrapPoint(piece, layout.width);
                lines.emplace_back(piece.substr(0, cut));
                piece.remove_prefix(cut);
                while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
            }
        }
        lines.emplace_back(piece);
        if (nl == std::string_view::npos) return lines;
        rest.remove_prefix(nl + 1);
    }
}

void appendPadded(std::string& line, std::string_view text, std::size_t width, bool right) {
    const std::size_t w = displayWidth(text);
    const std::size_t pad = w < width ? width - w : 0;
    if (right) line.append(pad, ' ');
    line += text;
    if (!right) line.append(pad, ' ');
}

void emit(std::ostream& out, std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t p = 0; p < text.size();) width += isWide(decodeAt(text, p)) ? 2 : 1;
    return width;
}

bool looksNumeric(std::string_view t) {
    std::size_t p = 0;
    if (p < t.size() && t[p] == '-') ++p;
    std::size_t digits = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p < t.size() && (t[p] == 'E' || t[p] == 'e')) {
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
        const std::size_t expStart = p;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p;
        if (p == expStart) return false;
    }
    return p == t.size();
}

std::vector<ColumnLayout> layoutColumns(const ResultTable& table) {
    std::vector<ColumnLayout> layout(table.headings.size());
    for (std::size_t c = 0; c < layout.size(); ++c) {
        bool anyValue = false, allNumeric = true;
        std::size_t width = displayWidth(table.headings[c]);
        for (const auto& row : table.rows) {
            if (c >= row.size() || !row[c]) continue;
            anyValue = true;
            allNumeric = allNumeric && looksNumeric(*row[c]);
            for (const auto& line : cellLines(row[c], layout[c]))
                width = std::max(width, displayWidth(line));
        }
        layout[c].numeric = anyValue && allNumeric;
        layout[c].width = layout[c].numeric ? std::max(width, kNumWidth) : width;
    }
    return layout;
}

void printTable(std::ostream& out, const ResultTable& table,
                const std::vector<ColumnLayout>& layout, int pageSize) {
    const std::size_t columns = std::min(layout.size(), table.headings.size());
    auto printHeadings = [&] {
        std::string names, dashes;
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) names += ' ', dashes += ' ';
            appendPadded(names, table.headings[c], layout[c].width, layout[c].numeric);
            dashes.append(layout[c].width, '-');
        }
        out << '\n';
        emit(out, names);
        emit(out, dashes);
    };
    // A page holds the blank line and the two heading lines, then rows; a row is never split.
    const int bodyLines = std::max(1, pageSize - 3);
    int usedOnPage = 0;
    bool firstRow = true;
    for (const auto& row : table.rows) {
        std::vector<std::vector<std::string>> cells(columns);
        std::size_t height = 1;
        for (std::size_t c = 0; c < columns; ++c) {
            cells[c] = cellLines(c < row.size() ? row[c] : Cell{}, layout[c]);
            height = std::max(height, cells[c].size());
        }
        if (pageSize > 0 &&
            (firstRow || (usedOnPage > 0 && usedOnPage + int(height) > bodyLines))) {
            printHeadings();
            usedOnPage = 0;
        }
        firstRow = false;
        for (std::size_t l = 0; l < height; ++l) {
            std::string line;
            for (std::size_t c = 0; c < columns; ++c) {
                if (c > 0) line += ' ';
                appendPadded(line,
                             l < cells[c].size() ? std::string_view(cells[c][l])
                                                 : std::string_view(),
                             layout[c].width, layout[c].numeric);
            }
            emit(out, line);
        }
        usedOnPage += int(height);
    }
}

}  // namespace ruvo::ruvosql
