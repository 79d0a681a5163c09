// Character functions: Oracle's position rules, character (not byte) semantics over UTF-8,
// malformed bytes, LIKE with escapes.
#include <gtest/gtest.h>

#include "functions.h"
#include "error_text.h"

namespace ruvo::engine {
namespace {

struct TextCase {
    const char* expression;
    std::string (*evaluate)();
    const char* expected;  // "" is NULL
};

class TextResult : public testing::TestWithParam<TextCase> {};

TEST_P(TextResult, MatchesOracle) {
    EXPECT_EQ(GetParam().evaluate(), GetParam().expected) << GetParam().expression;
}

#define CASE(expr, expected)                              \
    TextCase {                                            \
#expr, [] { return std::string(expr); }, expected \
    }
#define NUM(expr, expected)                                  \
    TextCase {                                               \
#expr, [] { return std::to_string(expr); }, expected \
    }

INSTANTIATE_TEST_SUITE_P(
    Substr, TextResult,
    testing::Values(CASE(substr("ABCDEFG", 3, 4), "CDEF"), CASE(substr("ABCDEFG", -5, 4), "CDEF"),
                    CASE(substr("ABCDEFG", 0, 2), "AB"), CASE(substr("ABCDEFG", 5), "EFG"),
                    CASE(substr("ABCDEFG", 8), ""), CASE(substr("ABCDEFG", -8), ""),
                    CASE(substr("ABCDEFG", 2, 0), ""), CASE(substr("ABCDEFG", 2, -1), ""),
                    CASE(substr("ABCDEFG", -1), "G"), CASE(substr("ABC", 2, INT64_MAX), "BC"),
                    CASE(substr("日本語テキスト", 3, 2), "語テ"),
                    CASE(substr("日本語テキスト", -2), "スト"),
                    CASE(substr("aé\xff"
                                "b",
                                3),
                         "\xff"
                         "b")));

INSTANTIATE_TEST_SUITE_P(Instr, TextResult,
                         testing::Values(NUM(instr("CORPORATE FLOOR", "OR", 3, 2), "14"),
                                         NUM(instr("CORPORATE FLOOR", "OR", -3, 2), "2"),
                                         NUM(instr("CORPORATE FLOOR", "OR"), "2"),
                                         NUM(instr("CORPORATE FLOOR", "XY"), "0"),
                                         NUM(instr("CORPORATE FLOOR", "OR", 0), "0"),
                                         NUM(instr("CORPORATE FLOOR", "OR", 99), "0"),
                                         NUM(instr("CORPORATE FLOOR", "OR", -1), "14"),
                                         NUM(instr("CORPORATE FLOOR", "OR", -99), "0"),
                                         NUM(instr("AAA", "AA", 1, 2), "2"),
                                         NUM(instr("日本語の日本", "日本", 2), "5"),
                                         NUM(instr("日本語の日本", "日本", -1, 2), "1"),
                                         NUM(textLength("日本語"), "3"),
                                         NUM(textLength("a\x80"
                                                        "b"),
                                             "3"),
                                         NUM(textLength(""), "0")));

INSTANTIATE_TEST_SUITE_P(
    PadTrim, TextResult,
    testing::Values(CASE(lpad("abc", 6), "   abc"), CASE(lpad("abc", 8, "xy"), "xyxyxabc"),
                    CASE(lpad("abcdef", 3), "abc"), CASE(rpad("abc", 6, "*"), "abc***"),
                    CASE(rpad("abc", 0), ""), CASE(lpad("日本", 4, "語"), "語語日本"),
                    CASE(ltrim("  xxabc  ", " x"), "abc  "),
                    CASE(rtrim("  abcxyxy", "xy"), "  abc"), CASE(ltrim("xxx", "x"), ""),
                    CASE(trim("  a b  "), "a b"),
                    CASE(trim("xxaxx", TrimSide::Leading, "x"), "axx"),
                    CASE(trim("xxaxx", TrimSide::Trailing, "x"), "xxa"),
                    CASE(trim("語a語", TrimSide::Both, "語"), "a")));

INSTANTIATE_TEST_SUITE_P(
    Transform, TextResult,
    testing::Values(CASE(replace("JACK and JUE", "J", "BL"), "BLACK and BLUE"),
                    CASE(replace("abcabc", "b"), "acac"), CASE(replace("abc", ""), "abc"),
                    CASE(translate("SQL*Plus", "*L", "-"), "SQ-Plus"),
                    CASE(translate("2KRW229", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                   "9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX"),
                         "9XXX999"),
                    CASE(upper("straße élan ÿ"), "STRAßE ÉLAN Ÿ"),
                    CASE(lower("ÉLAN ĀĹ ΣΑ Жук"), "élan āĺ σα жук"),
                    CASE(initcap("the soap"), "The Soap"),
                    CASE(initcap("o'NEIL mc-DONALD x1y"), "O'Neil Mc-Donald X1y"),
                    CASE(upper("a\xff"
                               "b"),
                         "A\xff"
                         "B"),
                    CASE(reverse("ab日c"), "c日ba"), CASE(concat("ab", "cd"), "abcd"),
                    CASE(chr(Number(65)), "A"), CASE(chr(Number(50089)), "é"),
                    CASE(chr(Number(15112101)), "日"), NUM(ascii("A").toInt64().value(), "65"),
                    NUM(ascii("é").toInt64().value(), "50089")));

#undef CASE
#undef NUM

TEST(TextFunctions, ErrorsCarryOracleNumbers) {
    EXPECT_EQ(errorText([] { instr("abc", "b", 1, 0); }),
              "ORA-01428: argument '0' is out of range");
    EXPECT_EQ(errorText([] { trim("abc", TrimSide::Both, "ab"); }),
              "ORA-30001: trim set should have only one character");
    EXPECT_EQ(errorText([] { like("a", "a", "ab"); }),
              "ORA-01425: escape character must be character string of length 1");
    EXPECT_EQ(errorText([] { like("a", "\\a", "\\"); }),
              "ORA-01424: missing or illegal character following the escape character");
    EXPECT_EQ(errorText([] { like("a", "a\\", "\\"); }),
              "ORA-01424: missing or illegal character following the escape character");
}

TEST(TextFunctions, Comparisons) {
    EXPECT_LT(compareText("A", "a"), 0);  // binary: upper case first
    EXPECT_GT(compareText("a ", "a"), 0);
    EXPECT_EQ(compareTextPadded("a ", "a"), 0);
    EXPECT_LT(compareTextPadded("a", "a!"), 0);
    EXPECT_GT(compareTextPadded("ab", "a"), 0);
}

struct LikeCase {
    const char* text;
    const char* pattern;
    const char* escape;  // nullptr: none
    bool matches;
};

class Like : public testing::TestWithParam<LikeCase> {};

TEST_P(Like, Matches) {
    const LikeCase& c = GetParam();
    EXPECT_EQ(c.escape ? like(c.text, c.pattern, c.escape) : like(c.text, c.pattern), c.matches)
        << c.text << " LIKE " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Like,
    testing::Values(
        LikeCase{"SMITH", "SM%", nullptr, true}, LikeCase{"SMITH", "%TH", nullptr, true},
        LikeCase{"SMITH", "S_ITH", nullptr, true}, LikeCase{"SMITH", "S_TH", nullptr, false},
        LikeCase{"SMITH", "%", nullptr, true}, LikeCase{"SMITH", "smith", nullptr, false},
        LikeCase{"abcabd", "%ab_", nullptr, true}, LikeCase{"aXbXc", "a%b%c", nullptr, true},
        LikeCase{"aXbXd", "a%b%c", nullptr, false}, LikeCase{"日本語", "_本_", nullptr, true},
        LikeCase{"10%", "10\\%", "\\", true}, LikeCase{"100", "10\\%", "\\", false},
        LikeCase{"a_b", "a#_b", "#", true}, LikeCase{"axb", "a#_b", "#", false},
        LikeCase{"a#b", "a##b", "#", true},
        LikeCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "%a%a%a%a%a%a%a%a%c",
                 nullptr, false}));

}  // namespace
}  // namespace ruvo::engine
