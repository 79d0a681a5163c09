// The column formatter: whole printed tables for small results, one case per layout rule.
#include "column_format.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ruvo::ruvosql {
namespace {

struct TableCase {
    const char* name;
    ResultTable table;
    int pageSize;
    const char* printed;
};

class ColumnFormatTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ColumnFormatTest, PrintsAsTheClassicTool) {
    const TableCase& c = GetParam();
    std::ostringstream out;
    printTable(out, c.table, layoutColumns(c.table), c.pageSize);
    EXPECT_EQ(out.str(), c.printed);
}

const Cell kNull;

const TableCase kTableCases[] = {
    {"NumbersRightTextLeft",
     {{"ID", "NAME"}, {{"1", "Alice"}, {"20", "Bob"}}},
     14,
     "\n        ID NAME\n---------- -----\n         1 Alice\n        20 Bob\n"},
    {"NumberWiderThanNumWidth",
     {{"N"}, {{"-12345678901.5"}, {"1E+41"}}},
     14,
     "\n             N\n--------------\n-12345678901.5\n         1E+41\n"},
    {"HeadingWiderThanValues",
     {{"DEPARTMENT_NAME", "DEPARTMENT_ID"}, {{"IT", "10"}}},
     14,
     "\nDEPARTMENT_NAME DEPARTMENT_ID\n--------------- -------------\nIT                         10\n"},
    {"NullsPrintBlank",
     {{"A", "B", "C"}, {{kNull, "x", kNull}, {"7", kNull, kNull}}},
     14,
     "\n         A B C\n---------- - -\n           x\n         7\n"},
    {"MixedColumnIsText", {{"X"}, {{"1"}, {"a"}}}, 14, "\nX\n-\n1\na\n"},
    {"WideCharactersCountTwo",
     {{"NAME", "K"}, {{"日本語", "1"}}},
     14,
     "\nNAME            K\n------ ----------\n日本語          1\n"},
    {"LineBreakInValue",
     {{"T", "N"}, {{"ab\nc", "1"}}},
     14,
     "\nT           N\n-- ----------\nab          1\nc\n"},
    {"PagesRepeatHeadings", {{"V"}, {{"a"}, {"b"}, {"c"}}}, 5, "\nV\n-\na\nb\n\nV\n-\nc\n"},
    {"PageSizeZeroHasNoHeadings", {{"V", "N"}, {{"a", "1"}}}, 0, "a          1\n"},
    {"NoRowsPrintsNothing", {{"V"}, {}}, 14, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColumnFormatTest, ::testing::ValuesIn(kTableCases),
                         ruvo::testing::CaseName());

TEST(ColumnFormat, WrappingColumnBreaksAtBlanksThenAtWidth) {
    ResultTable table{{"L", "ERROR"},
                      {{"1/5", "PLS-00103: Encountered the symbol"}, {"2/1", "abcdefghijklmn"}}};
    std::ostringstream out;
    printTable(out, table, {ColumnLayout{4, false, false}, ColumnLayout{12, false, true}}, 14);
    EXPECT_EQ(
        out.str(),
        "\nL    ERROR\n---- ------------\n1/5  PLS-00103:\n     Encountered\n     the symbol\n"
        "2/1  abcdefghijkl\n     mn\n");
}

TEST(ColumnFormat, NumericText) {
    for (const char* yes : {"0", "12", "-.5", ".5", "1E+41", "1.5e-3", "-7"})
        EXPECT_TRUE(looksNumeric(yes)) << yes;
    for (const char* no : {"", ".", "-", "1E", "12a", " 1", "1-", "--1", "1.2.3", "E5"})
        EXPECT_FALSE(looksNumeric(no)) << no;
}

TEST(ColumnFormat, DisplayWidth) {
    EXPECT_EQ(displayWidth("abc"), 3u);
    EXPECT_EQ(displayWidth("日本"), 4u);
    EXPECT_EQ(displayWidth("ｱ"), 1u);         // half-width katakana stays narrow
    EXPECT_EQ(displayWidth("\xff\xfe"), 2u);  // malformed bytes count one each
    EXPECT_EQ(displayWidth("\xe6\x97"), 2u);  // truncated sequence
}

}  // namespace
}  // namespace ruvo::ruvosql
