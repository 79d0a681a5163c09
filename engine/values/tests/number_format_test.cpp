// Number format models: TO_CHAR(n, fmt) layouts and TO_NUMBER(s, fmt) acceptance.
#include <gtest/gtest.h>

#include "functions.h"
#include "error_text.h"

namespace ruvo::engine {
namespace {

struct FormatCase {
    const char* value;
    const char* model;
    const char* expected;
};

class ToCharNumber : public testing::TestWithParam<FormatCase> {};

TEST_P(ToCharNumber, LaysOutDigits) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(toChar(Number::parse(c.value), c.model), c.expected) << c.value << " " << c.model;
}

INSTANTIATE_TEST_SUITE_P(
    Models, ToCharNumber,
    testing::Values(
        FormatCase{"12345", "999", "####"}, FormatCase{"1234567", "9,999", "######"},
        FormatCase{"-1", "$9", "-$1"}, FormatCase{"1", "$9", " $1"},
        FormatCase{"100", "L999", " $100"}, FormatCase{"1234.567", "9,999.99", " 1,234.57"},
        FormatCase{"1234.567", "FM9,999.99", "1,234.57"}, FormatCase{"12", "9,999", "    12"},
        FormatCase{"12", "999G999D99", "      12.00"}, FormatCase{"0.5", "9.9", "  .5"},
        FormatCase{"0.56", "0.99", " 0.56"}, FormatCase{"0", "999", "   0"},
        FormatCase{"0", "99.99", "   .00"}, FormatCase{"0", "90.99", "  0.00"},
        FormatCase{"1234", "09999", " 01234"}, FormatCase{"5", "FM00", "05"},
        FormatCase{"1.5", "FM9.99", "1.5"}, FormatCase{"1", "FM9.99", "1."},
        FormatCase{"1.5", "FM9.00", "1.50"}, FormatCase{"-1234", "9999MI", "1234-"},
        FormatCase{"1234", "9999MI", "1234 "}, FormatCase{"-1234", "9999PR", "<1234>"},
        FormatCase{"1234", "9999PR", " 1234 "}, FormatCase{"1234", "S9999", "+1234"},
        FormatCase{"-1234", "S9999", "-1234"}, FormatCase{"-1234", "9999S", "1234-"},
        FormatCase{"1234.5", "99999V99", "  123450"},
        FormatCase{"1234.56", "9.99EEEE", " 1.23E+03"},
        FormatCase{"-0.000123", "9.9EEEE", "-1.2E-04"}, FormatCase{"0", "B999", "    "},
        FormatCase{"255", "XX", " FF"}, FormatCase{"255", "xx", " ff"},
        FormatCase{"255", "0XXXX", " 000FF"}, FormatCase{"255", "FMXXXX", "FF"},
        FormatCase{"-255", "XX", "###"}, FormatCase{"4096", "XX", "###"},
        FormatCase{"2024", "RN", "         MMXXIV"}, FormatCase{"2024", "FMrn", "mmxxiv"},
        FormatCase{"0.25", "TM", ".25"}, FormatCase{"123.456", "TME", "1.23456E+02"}));

TEST(ToCharNumber, BadModelIsRejected) {
    for (const char* model : {"9.9.9", "99Z", "MI999", "9PR9", "EEEE", "TM9 9"})
        EXPECT_EQ(errorText([&] { toChar(Number(1), model); }),
                  "ORA-01481: invalid number format model")
            << model;
}

struct ParseCase {
    const char* text;
    const char* model;
    const char* expected;  // nullptr: ORA-01722
};

class ToNumberWithModel : public testing::TestWithParam<ParseCase> {};

TEST_P(ToNumberWithModel, ReadsTextInTheModelsLayout) {
    const ParseCase& c = GetParam();
    if (c.expected)
        EXPECT_EQ(toNumber(c.text, c.model).toString(), c.expected) << c.text << " " << c.model;
    else
        EXPECT_EQ(errorText([&] { toNumber(c.text, c.model); }), "ORA-01722: invalid number")
            << c.text << " " << c.model;
}

INSTANTIATE_TEST_SUITE_P(
    Models, ToNumberWithModel,
    testing::Values(ParseCase{"1,234.56", "9,999.99", "1234.56"},
                    ParseCase{"$1,234", "$9,999", "1234"}, ParseCase{"123-", "999MI", "-123"},
                    ParseCase{"<12>", "99PR", "-12"}, ParseCase{"-12", "999", "-12"},
                    ParseCase{" 1.5 ", "9.9", "1.5"}, ParseCase{"FF", "XX", "255"},
                    ParseCase{"1.5e3", "9.9EEEE", "1500"}, ParseCase{"12345", "999", nullptr},
                    ParseCase{"12a", "999", nullptr}, ParseCase{"1.55", "9.9", nullptr},
                    ParseCase{"1,234", "9999", nullptr}, ParseCase{"", "999", nullptr},
                    ParseCase{"FG", "XX", nullptr}));

}  // namespace
}  // namespace ruvo::engine
