// Query results as aligned columns, the way the classic SQL command line prints them: a heading
// line, a line of dashes under each heading, one line per row, columns separated by one blank,
// the heading block repeated at each page (PAGESIZE lines, a blank line opening each page).
//
// The server sends values as text without column types, so a column whose non-NULL values all
// read as Oracle numbers is taken for a NUMBER column: right-aligned, heading right-aligned, at
// least NUMWIDTH (10) wide. Other columns are left-aligned and as wide as their widest value or
// heading. Widths count display columns: East Asian wide characters take two.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::ruvosql {

using Cell = std::optional<std::string>;  // nullopt = NULL, printed as blanks

struct ResultTable {
    std::vector<std::string> headings;
    std::vector<std::vector<Cell>> rows;
};

struct ColumnLayout {
    std::size_t width = 0;
    bool numeric = false;
    bool wrap = false;  // longer values continue on further lines instead of widening the column
};

inline constexpr std::size_t kNumWidth = 10;

// Widths and alignment from the data.
std::vector<ColumnLayout> layoutColumns(const ResultTable& table);

// Prints the rows (nothing for no rows). pageSize 0 prints no headings at all.
void printTable(std::ostream& out, const ResultTable& table,
                const std::vector<ColumnLayout>& layout, int pageSize);

// True for Oracle's text of a number ("12", "-.5", "1E+41").
bool looksNumeric(std::string_view text);

// Display columns taken by UTF-8 text.
std::size_t displayWidth(std::string_view text);

}  // namespace ruvo::ruvosql
