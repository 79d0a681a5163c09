// Field escaping, splitting and joining, and the value helpers, as tables of cases.
#include "protocol/protocol.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace ruvo::protocol;

std::string Show(const QString& text) { return text.toStdString(); }

// ---- Escaping -----------------------------------------------------------------------------------

struct EscapeCase {
    const char* name;
    QString decoded;
    QString encoded;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, EncodesAndDecodesBothWays) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(Show(EncodeField(c.decoded)), Show(c.encoded));
    EXPECT_EQ(Show(DecodeField(c.encoded)), Show(c.decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EscapeTest,
    ::testing::Values(EscapeCase{"Empty", "", ""}, EscapeCase{"Plain", "SSN_BEGIN", "SSN_BEGIN"},
                      EscapeCase{"BackslashThenT", R"(C:\temp\tools)", R"(C:\\temp\\tools)"},
                      EscapeCase{"Tab", "a\tb", R"(a\tb)"},
                      EscapeCase{"TwoBackslashes", R"(\\)", R"(\\\\)"},
                      EscapeCase{"BackslashBeforeTab", "\\\t", R"(\\\t)"},
                      EscapeCase{"LineBreaksTravelAsTheyAre", "begin\r\n  null;\nend;\r",
                                 "begin\r\n  null;\nend;\r"},
                      EscapeCase{"Japanese", QStringLiteral("終了しました。"),
                                 QStringLiteral("終了しました。")}),
    ruvo::testing::CaseName());

struct DecodeOnlyCase {
    const char* name;
    QString encoded;
    QString decoded;
};

class DecodeOnlyTest : public ::testing::TestWithParam<DecodeOnlyCase> {};

// Texts EncodeField never produces: anything not a known pair is copied unchanged.
TEST_P(DecodeOnlyTest, CopiesUnknownSequences) {
    EXPECT_EQ(Show(DecodeField(GetParam().encoded)), Show(GetParam().decoded));
}

INSTANTIATE_TEST_SUITE_P(Fields, DecodeOnlyTest,
                         ::testing::Values(DecodeOnlyCase{"TrailingBackslash", R"(abc\)",
                                                          R"(abc\)"},
                                           DecodeOnlyCase{"BackslashOther", R"(\n\x)", R"(\n\x)"},
                                           DecodeOnlyCase{"UpperT", R"(\T)", R"(\T)"},
                                           DecodeOnlyCase{"OnePassOnly", R"(\\t)", R"(\t)"},
                                           DecodeOnlyCase{"ThreeBackslashesT", R"(\\\t)", "\\\t"},
                                           DecodeOnlyCase{"RawTabKept", "a\tb", "a\tb"}),
                         ruvo::testing::CaseName());

TEST(Fields, DecodeFieldArrayDecodesEveryElement) {
    QStringList fields{R"(a\tb)", R"(c\\d)", ""};
    DecodeFieldArray(fields);
    EXPECT_EQ(fields, (QStringList{"a\tb", R"(c\d)", ""}));
}

// ---- Splitting ----------------------------------------------------------------------------------

struct SplitCase {
    const char* name;
    QString text;
    int lastIndex;
    int limit;
    QStringList expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsPadsCutsAndDecodes) {
    const SplitCase& c = GetParam();
    const QStringList fields = SplitFields(c.text, c.lastIndex, kFieldDelimiter, c.limit);
    EXPECT_EQ(fields, c.expected) << Show(fields.join('|'));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SplitTest,
    ::testing::Values(
        SplitCase{"EmptyMessagePadsToFour", "", 3, -1, {"", "", "", ""}},
        SplitCase{"Exact", "DBG_CONT_PARAM\t8192", 1, -1, {"DBG_CONT_PARAM", "8192"}},
        SplitCase{"MissingFieldsReadEmpty",
                  "RE_RESULT\tSSN_BEGIN",
                  3,
                  -1,
                  {"RE_RESULT", "SSN_BEGIN", "", ""}},
        SplitCase{"SurplusFieldsIgnored", "a\tb\tc\td", 1, -1, {"a", "b"}},
        SplitCase{"EmptyInnerAndTrailing", "a\t\tb\t", 3, -1, {"a", "", "b", ""}},
        SplitCase{"FieldsDecoded",
                  "DBG_EXECUTE\tC:\\\\temp\\ta\tb",
                  2,
                  -1,
                  {"DBG_EXECUTE", "C:\\temp\ta", "b"}},
        SplitCase{"DataLimitTwoKeepsTheRest", "DATA\tx\ty\\tz", 1, 2, {"DATA", "x\ty\tz"}},
        SplitCase{"DataWithoutLimitCuts", "DATA\tx\ty", 1, -1, {"DATA", "x"}},
        SplitCase{"LimitTwoPadded", "DATA", 2, 2, {"DATA", "", ""}},
        SplitCase{"LimitOneWholeText", "a\tb", 0, 1, {"a\tb"}},
        SplitCase{"LimitZeroNoPieces", "a\tb", 1, 0, {"", ""}},
        SplitCase{"NoFieldsWanted", "a\tb", -1, -1, {}}),
    ruvo::testing::CaseName());

TEST(Fields, GetFirstFieldTakesTheDecodedName) {
    EXPECT_EQ(GetFirstField("DBG_CONT_PARAM\t8192"), "DBG_CONT_PARAM");
    EXPECT_EQ(GetFirstField("STOP"), "STOP");
    EXPECT_EQ(GetFirstField(""), "");
    EXPECT_EQ(GetFirstField("\tSSN_BEGIN"), "");
    EXPECT_EQ(GetFirstField(R"(A\\B\tC)"
                            "\tx"),
              "A\\B\tC");
}

// ---- Joining and value conversion ---------------------------------------------------------------

struct JoinCase {
    const char* name;
    QList<QVariant> values;
    QString expected;
};

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, ConvertsEncodesAndJoins) {
    EXPECT_EQ(Show(JoinFields(GetParam().values)), Show(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, JoinTest,
    ::testing::Values(
        JoinCase{"EmptyStatusLast",
                 {msg::RE_RESULT, msg::DBG_ON, QString()},
                 "RE_RESULT\tDBG_ON\t"},
        JoinCase{"NullIsEmptyField", {msg::RE_GET_VALUE, QVariant(), "x"}, "RE_GET_VALUE\t\tx"},
        JoinCase{"NumbersAndBooleans",
                 {msg::RE_RESULT, 42, -1, 2.5, true, false},
                 "RE_RESULT\t42\t-1\t2.5\tTrue\tFalse"},
        JoinCase{"FieldsEscaped", {"DATA", "a\tb", R"(C:\temp)"}, "DATA\ta\\tb\tC:\\\\temp"},
        JoinCase{"Nothing", {}, ""}),
    ruvo::testing::CaseName());

TEST(Fields, JoinThenSplitGivesTheFieldsBack) {
    const QStringList fields{"RE_SHOW_SOURCE_END", "",          "12",
                             "APP@@PAYROLL_2",     "\\t\t\\\\", "行1\r\n行2"};
    QList<QVariant> values(fields.begin(), fields.end());
    EXPECT_EQ(SplitFields(JoinFields(values), int(fields.size()) - 1), fields);
}

TEST(Fields, NullToTextUsesTheDefaultOnlyForNull) {
    EXPECT_EQ(NullToText(QVariant(), "NULL"), "NULL");
    EXPECT_EQ(NullToText(QVariant::fromValue(nullptr), ""), "");
    EXPECT_EQ(NullToText(QString(""), "NULL"), "") << "an empty text is not NULL";
    EXPECT_EQ(NullToText(true, ""), "True");
    EXPECT_EQ(NullToText(qint64(-2147483648LL), ""), "-2147483648");
    EXPECT_EQ(NullToText(0.1, ""), "0.1");
}

struct LongCase {
    const char* name;
    QVariant value;
    qint32 expected;
};

class NullToLongTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(NullToLongTest, Converts) {
    EXPECT_EQ(NullToLong(GetParam().value, 7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NullToLongTest,
    ::testing::Values(LongCase{"Null", QVariant(), 7}, LongCase{"Int", -5, -5},
                      LongCase{"LongLongMax", qint64(std::numeric_limits<qint32>::max()),
                               std::numeric_limits<qint32>::max()},
                      LongCase{"UnsignedSmall", 3u, 3}, LongCase{"True", true, -1},
                      LongCase{"False", false, 0}, LongCase{"DoubleHalfToEven", 2.5, 2},
                      LongCase{"DoubleHalfToEvenUp", 3.5, 4}, LongCase{"NegativeDouble", -1.6, -2},
                      LongCase{"Text", QString(" 8192 "), 8192},
                      LongCase{"TextFraction", QString("1.5"), 2},
                      LongCase{"TextMin", QString("-2147483648"),
                               std::numeric_limits<qint32>::min()}),
    ruvo::testing::CaseName());

struct LongErrorCase {
    const char* name;
    QVariant value;
    qint32 number;
};

class NullToLongErrorTest : public ::testing::TestWithParam<LongErrorCase> {};

TEST_P(NullToLongErrorTest, RaisesForValuesWithoutA32BitNumber) {
    try {
        NullToLong(GetParam().value, 0);
        FAIL() << "no error";
    } catch (const ruvo::Error& e) {
        EXPECT_EQ(e.number, GetParam().number);
        EXPECT_EQ(e.source, "NullToLong");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NullToLongErrorTest,
    ::testing::Values(LongErrorCase{"Word", QString("NULL"), 13},
                      LongErrorCase{"EmptyText", QString(""), 13},
                      LongErrorCase{"List", QVariant(QStringList{"1"}), 13},
                      LongErrorCase{"TextTooBig", QString("2147483648"), 6},
                      LongErrorCase{"LongLongTooSmall", qint64(-2147483649LL), 6},
                      LongErrorCase{"UnsignedTooBig", quint64(1) << 40, 6},
                      LongErrorCase{"DoubleRoundsOver", 2147483647.5, 6},
                      LongErrorCase{"Infinity", std::numeric_limits<double>::infinity(), 6}),
    ruvo::testing::CaseName());

}  // namespace
