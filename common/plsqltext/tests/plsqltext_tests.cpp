// The PL/SQL text helpers, one table per helper; each row is input and exact expected output.
#include "plsqltext/plsqltext.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

namespace {

using namespace ruvo::plsqltext;

// One helper applied to one input; the helpers share the shape text -> text.
struct TextCase {
    const char* name;
    QString input;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

using TextHelper = QString (*)(const QString&);

class TextHelperTest : public ::testing::TestWithParam<std::tuple<TextHelper, TextCase>> {};

TEST_P(TextHelperTest, GivesTheExactText) {
    const auto& [helper, c] = GetParam();
    EXPECT_EQ(helper(c.input).toStdString(), c.expected.toStdString());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TextHelper, TextCase>>& info) {
    return std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EscapeSqlText, TextHelperTest,
                         ::testing::Combine(::testing::Values(&EscapeSqlText),
                                            ::testing::Values(TextCase{"OneQuote", "it's", "it''s"},
                                                              TextCase{"TwoQuotes", "''", "''''"},
                                                              TextCase{"NoQuotes",
                                                                       "select 1 from dual",
                                                                       "select 1 from dual"},
                                                              TextCase{"Empty", "", ""})),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(
    StripBlockComments, TextHelperTest,
    ::testing::Combine(
        ::testing::Values(&StripBlockComments),
        ::testing::Values(TextCase{"OnlyAComment", "/* note */", ""},
                          TextCase{"LettersBecomeAdjacent", "a/**/b/*c*/d", "abd"},
                          TextCase{"Unterminated", "x := 1; /* open", "x := 1; /* open"},
                          TextCase{"UnterminatedAfterAClosedOne", "a/*1*/b/*c", "ab/*c"},
                          TextCase{"SlashStarSlashDoesNotClose", "a/*/b*/c", "ac"},
                          TextCase{"InsideLiteral", "v := '/*x*/';", "v := '';"},
                          TextCase{"AfterLineComment", "a -- /*\r\nb */c", "a -- c"},
                          TextCase{"Multiline", "begin\r\n/* one\r\n two */null;\r\nend;",
                                   "begin\r\nnull;\r\nend;"},
                          TextCase{"NoComment", "null;", "null;"}, TextCase{"Empty", "", ""})),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    FlattenSql, TextHelperTest,
    ::testing::Combine(
        ::testing::Values(&FlattenSql),
        ::testing::Values(
            TextCase{"LineCommentAndCrLf", "select 1 -- one\r\nfrom dual", "select 1  from dual "},
            TextCase{"LoneLfIsNoBreak", "select 1\nfrom dual -- x\nmore", "select 1\nfrom dual  "},
            TextCase{"LoneCrIsNoBreak", "a\rb\r\nc", "a\rb c "},
            TextCase{"DashesInsideLiteralCut", "select '--x' from dual", "select ' "},
            TextCase{"BlockCommentsFirst", "a/* -- */b\r\n-- all\r\nc", "ab  c "},
            TextCase{"TrailingCrLf", "a\r\n", "a  "}, TextCase{"OnlyAComment", "/* x */", ""},
            TextCase{"Empty", "", ""})),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    GetTypeList, TextHelperTest,
    ::testing::Combine(
        ::testing::Values(&GetTypeList),
        ::testing::Values(TextCase{"One", "1", "'PACKAGE','PROCEDURE','FUNCTION','TYPE'"},
                          TextCase{"Two", "2", "'PACKAGE BODY','TYPE BODY'"},
                          TextCase{"Three", "3", "'TRIGGER'"}, TextCase{"Zero", "0", ""},
                          TextCase{"Anonymous", "127", ""}, TextCase{"LeadingSpace", " 1", ""},
                          TextCase{"TrailingSpace", "2 ", ""}, TextCase{"Empty", "", ""})),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    StripLinePrefix, TextHelperTest,
    ::testing::Combine(::testing::Values(&StripLinePrefix),
                       ::testing::Values(TextCase{"Numbered", "12. begin", "begin"},
                                         TextCase{"OnlyFirstStop", "3. x := a.b;", "x := a.b;"},
                                         TextCase{"NoStop", "abc", "bc"},
                                         TextCase{"EndsWithStop", "12.", ""},
                                         TextCase{"StopThenOneChar", "12. ", ""},
                                         TextCase{"Empty", "", ""})),
    CaseName);

struct KeyCase {
    const char* name;
    QString owner, unit, code, expected;
};

class MakeSourceKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MakeSourceKeyTest, JoinsOwnerNameAndCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(MakeSourceKey(c.owner, c.unit, c.code).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    PlsqlText, MakeSourceKeyTest,
    ::testing::Values(KeyCase{"Plain", "APP", "PAYROLL", "2", "APP@@PAYROLL_2"},
                      KeyCase{"EmptyOwner", "", "PAYROLL", "1", "@@PAYROLL_1"},
                      KeyCase{"NoTrimNoCase", " app", "Pay ", "1", " app@@Pay _1"},
                      KeyCase{"SpacesInCode", "A", "B", " 1 2", "A@@B__1_2"}),
    ruvo::testing::CaseName());

}  // namespace
