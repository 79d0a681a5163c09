// NUMBER: Oracle's precision and text form, rounding, range errors, and agreement between the
// one-word fast paths and the wide paths.
#include <gtest/gtest.h>

#include <random>

#include "functions.h"
#include "number.h"
#include "error_text.h"

namespace ruvo::engine {
namespace {

Number N(const char* text) { return Number::parse(text); }

struct Case {
    const char* expression;
    Number (*evaluate)();
    const char* expected;
};

class NumberResult : public testing::TestWithParam<Case> {};

TEST_P(NumberResult, PrintsAsOracle) {
    EXPECT_EQ(GetParam().evaluate().toString(), GetParam().expected) << GetParam().expression;
}

#define CASE(expr, expected)                         \
    Case {                                           \
#expr, [] { return Number(expr); }, expected \
    }

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, NumberResult,
    testing::Values(
        CASE(N("0.1") + N("0.2"), ".3"),
        CASE(Number(1) / Number(3), ".3333333333333333333333333333333333333333"),
        CASE(Number(2) / Number(3), ".6666666666666666666666666666666666666667"),
        CASE(Number(10) / Number(3), "3.33333333333333333333333333333333333333"),
        CASE(Number(1) / Number(3) * Number(3), ".9999999999999999999999999999999999999999"),
        CASE(Number(1) / Number(30), ".0333333333333333333333333333333333333333"),
        CASE(Number(-1) / Number(7), "-.1428571428571428571428571428571428571429"),
        CASE(Number(7) / Number(2), "3.5"), CASE(Number(1) / Number(4), ".25"),
        CASE(Number(-1) / Number(8), "-.125"), CASE(N("1e-130") / Number(10), "0"),
        CASE(N("12345678901234567890123456789") / N("98765432109876543210.123"),
             "124999998.860937500015332609364742469532"),
        CASE(N("1e30") + N("1e-30"), "1000000000000000000000000000000"),
        CASE(N("1") - N("1e-100"), "1"), CASE(N("100") - N("1e-100"), "100"),
        CASE(N("1.00000000000000000000000000000000000001") - Number(1),
             ".00000000000000000000000000000000000001"),
        CASE(N("1.000000000000000000000000000000000000001") - Number(1),
             "0"),  // 40 digits: kept 39
        CASE(N("99999999999999999999") * N("99999999999999999999"),
             "9999999999999999999800000000000000000001"),
        CASE(N("1.5") * N("-2"), "-3"), CASE(Number(INT64_MAX) + Number(1), "9223372036854775808"),
        CASE(Number(INT64_MIN) - Number(1), "-9223372036854775809"),
        CASE(Number(INT64_MAX) * Number(INT64_MAX), "85070591730234615847396907784232501249"),
        CASE(N("0.5") - N("0.5"), "0")));

INSTANTIATE_TEST_SUITE_P(
    Text, NumberResult,
    testing::Values(CASE(N("0.5"), ".5"), CASE(N("-0.5"), "-.5"), CASE(N("1.50"), "1.5"),
                    CASE(N("100"), "100"), CASE(N("-0"), "0"), CASE(N("  +.5e1 "), "5"),
                    CASE(N("5."), "5"), CASE(N("1E5"), "100000"), CASE(N("0.56"), ".56"),
                    CASE(N("00012.3400"), "12.34"),
                    CASE(N("1e39"), "1000000000000000000000000000000000000000"),
                    CASE(N("1e-40"), ".0000000000000000000000000000000000000001"),
                    CASE(N("1e41"), "1.0000000000000000000000000000000000E+41"),
                    CASE(N("-1.5e100"), "-1.500000000000000000000000000000000E+100"),
                    CASE(Number(1) / Number(300), "3.3333333333333333333333333333333333E-03"),
                    CASE(N("123456789012345678901234567890123456789012345"),
                         "1.2345678901234567890123456789012346E+44"),
                    CASE(Number::fromDouble(0.1), ".1"),
                    CASE(Number::fromDouble(-2.5e-3), "-.0025")));

INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberResult,
    testing::Values(
        CASE(N("2.5").round(), "3"), CASE(N("-2.5").round(), "-3"), CASE(N("2.4999").round(), "2"),
        CASE(N("1234.5678").round(2), "1234.57"), CASE(N("1234.5678").round(-2), "1200"),
        CASE(N("-1234.5678").trunc(2), "-1234.56"), CASE(N("1234.5678").trunc(-2), "1200"),
        CASE(N("0.0005").round(3), ".001"), CASE(N("999.5").round(), "1000"),
        CASE((Number(22) / Number(7)).round(6), "3.142857"),
        CASE((Number(2) / Number(3)).round(38), ".66666666666666666666666666666666666667"),
        CASE(N("-2.5").floor(), "-3"), CASE(N("-2.5").ceil(), "-2"), CASE(N("2.1").ceil(), "3"),
        CASE(N("7").floor(), "7"), CASE(N("123.456").round(-5), "0")));

INSTANTIATE_TEST_SUITE_P(
    Functions, NumberResult,
    testing::Values(
        CASE(Number(11).mod(4), "3"), CASE(Number(11).mod(-4), "3"), CASE(Number(-11).mod(4), "-3"),
        CASE(Number(-11).mod(-4), "-3"), CASE(Number(5).mod(0), "5"), CASE(N("5.5").mod(2), "1.5"),
        CASE(N("1e50").mod(7), "2"), CASE(remainder(11, 4), "-1"), CASE(remainder(10, 4), "2"),
        CASE(remainder(14, 4), "-2"), CASE(remainder(-11, 4), "1"),
        CASE(remainder(N("5.5"), 2), "-.5"), CASE(power(2, 10), "1024"), CASE(power(2, -2), ".25"),
        CASE(power(-2, 3), "-8"), CASE(power(N("1.1"), 2), "1.21"), CASE(power(0, 0), "1"),
        CASE(power(4, N("0.5")), "2"), CASE(sqrt(2), "1.41421356237309504880168872420969807857"),
        CASE(sqrt(N("0.0004")), ".02"), CASE(sqrt(16), "4"),
        CASE(sqrt(N("1e-129")), "3.1622776601683793319988935444327185E-65"), CASE(exp(0), "1"),
        CASE(ln(1), "0"), CASE(exp(1), "2.71828182845904523536028747135266249776"),
        CASE(ln(2), ".6931471805599453094172321214581765680755"),
        CASE(exp(-1), ".3678794411714423215955237701614608674458"),
        CASE(ln(N("1e-130")), "-299.336062089225938922338889108967346988"), CASE(exp(-300), "0"),
        CASE(power(10, N("-0.5")), ".316227766016837933199889354443271853372"),
        CASE(log(N("0.5"), 8), "-3"), CASE(log(10, 1000), "3"), CASE(log(2, 8), "3"),
        CASE(N("-3.7").abs(), "3.7"), CASE(Number(N("-3.7").sign()), "-1")));

#undef CASE

struct ErrorCase {
    const char* expression;
    void (*evaluate)();
    const char* expected;
};

class NumberError : public testing::TestWithParam<ErrorCase> {};

TEST_P(NumberError, RaisesOracleError) {
    EXPECT_EQ(errorText(GetParam().evaluate), GetParam().expected) << GetParam().expression;
}

#define ERR(expr, expected)                   \
    ErrorCase {                               \
#expr, [] { (void)(expr); }, expected \
    }

INSTANTIATE_TEST_SUITE_P(
    Errors, NumberError,
    testing::Values(
        ERR(Number(1) / Number(0), "ORA-01476: divisor is equal to zero"),
        ERR(N("1e125") * Number(10), "ORA-01426: numeric overflow"),
        ERR(N("-9.99e125") - N("1e125"), "ORA-01426: numeric overflow"),
        ERR(power(10, 200), "ORA-01426: numeric overflow"),
        ERR(N("1e126"), "ORA-01426: numeric overflow"), ERR(N("abc"), "ORA-01722: invalid number"),
        ERR(N(""), "ORA-01722: invalid number"), ERR(N("   "), "ORA-01722: invalid number"),
        ERR(N("1e"), "ORA-01722: invalid number"), ERR(N("1.2.3"), "ORA-01722: invalid number"),
        ERR(N("--1"), "ORA-01722: invalid number"), ERR(N("1 2"), "ORA-01722: invalid number"),
        ERR(N("."), "ORA-01722: invalid number"),
        ERR(sqrt(-1), "ORA-01428: argument '-1' is out of range"),
        ERR(ln(0), "ORA-01428: argument '0' is out of range"),
        ERR(remainder(1, 0), "ORA-01428: argument '0' is out of range"),
        ERR(power(-8, N("0.5")), "ORA-01428: argument '-8' is out of range"),
        ERR(power(0, -1), "ORA-01476: divisor is equal to zero"),
        ERR(Number::fromDouble(1e300), "ORA-01426: numeric overflow"),
        ERR(exp(291), "ORA-01426: numeric overflow"),
        ERR(log(1, 5), "ORA-01428: argument '1' is out of range")));

#undef ERR

TEST(Number, RepresentationDoesNotChangeComparison) {
    EXPECT_EQ(N("2.50"), N("2.5"));
    EXPECT_EQ(N("2.50").hash(), N("2.5").hash());
    EXPECT_EQ(N("100"), N("1e2"));
    EXPECT_EQ(N("100").hash(), N("1e2").hash());
    EXPECT_LT(N("-1"), N("-0.5"));
    EXPECT_LT(N("-0.5"), Number(0));
    EXPECT_LT(N("0.1"), N("1e-0"));
    EXPECT_GT(N("1e100"), N("9.9e99"));
    EXPECT_LT(Number(1) / Number(3), N(".3333333333333333333333333333333333333334"));
    EXPECT_EQ(Number(1) / Number(3),
              N(".33333333333333333333333333333333333333334"));  // rounded on input
    EXPECT_EQ(N("-0"), Number(0));
}

TEST(Number, IntegerConversions) {
    EXPECT_EQ(N("123e2").toInt64(), 12300);
    EXPECT_EQ(N("2.0").toInt64(), 2);
    EXPECT_EQ(N("2.5").toInt64(), std::nullopt);
    EXPECT_EQ(N("9223372036854775808").toInt64(), std::nullopt);
    EXPECT_EQ(N("-9223372036854775808").toInt64(), INT64_MIN);
    EXPECT_EQ(N("2.5").roundToInt64(), 3);
    EXPECT_EQ(N("-2.5").roundToInt64(), -3);
    EXPECT_EQ(N("1e30").roundToInt64(), std::nullopt);
    EXPECT_EQ(N("-7.9").truncToInt64Clamped(), -7);
    EXPECT_EQ(N("1e30").truncToInt64Clamped(), INT64_MAX);
    EXPECT_EQ(N("-1e30").truncToInt64Clamped(), INT64_MIN);
    EXPECT_TRUE(N("12.000").isInteger());
    EXPECT_FALSE(N("12.001").isInteger());
    EXPECT_DOUBLE_EQ(N("-1.25").toDouble(), -1.25);
}

TEST(Number, ConstrainToPrecisionAndScale) {
    EXPECT_EQ(N("123.456").constrain(5, 2)->toString(), "123.46");
    EXPECT_EQ(N("-1.005").constrain(5, 2)->toString(), "-1.01");
    EXPECT_EQ(N("999.994").constrain(5, 2)->toString(), "999.99");
    EXPECT_EQ(N("999.995").constrain(5, 2), std::nullopt);
    EXPECT_EQ(N("12.5").constrain(3, 0)->toString(), "13");
    EXPECT_EQ(N("1000").constrain(3, 0), std::nullopt);
    EXPECT_EQ(N("12345").constrain(5, -2)->toString(), "12300");
    EXPECT_EQ(N("0.00001").constrain(2, 5)->toString(), ".00001");
    EXPECT_EQ(N("0.001").constrain(2, 5), std::nullopt);
}

TEST(Number, ValueTypeFitsContract) {
    static_assert(sizeof(Number) <= 32);
    static_assert(std::is_trivially_copyable_v<Number>);
}

std::string int128Text(__int128 v) {
    if (v == 0) return "0";
    bool negative = v < 0;
    unsigned __int128 u = negative ? -(unsigned __int128)v : (unsigned __int128)v;
    std::string s;
    for (; u; u /= 10) s.insert(s.begin(), char('0' + int(u % 10)));
    return negative ? "-" + s : s;
}

// The one-word paths and the wide paths must agree: integer results checked against 128-bit
// arithmetic, with operands made to take either path (a scale of 10^-20 forces the wide one).
TEST(Number, FastAndWidePathsAgree) {
    std::mt19937_64 rng(12345);
    const Number scale = N("1e20"), unscale = N("1e-20");
    for (int i = 0; i < 2000; ++i) {
        int64_t a = int64_t(rng()) >> (rng() % 63), b = int64_t(rng()) >> (rng() % 63);
        Number na(a), nb(b);
        Number wa = na * scale * unscale;  // same value, reached through wide arithmetic
        EXPECT_EQ(wa, na);
        EXPECT_EQ((na + nb).toString(), int128Text(__int128(a) + b));
        EXPECT_EQ((na - nb).toString(), int128Text(__int128(a) - b));
        EXPECT_EQ((na * nb).toString(), int128Text(__int128(a) * b));
        EXPECT_EQ(((na * scale + nb * scale) * unscale).toString(), int128Text(__int128(a) + b));
        EXPECT_EQ((na < nb), (a < b));
        EXPECT_EQ((na * scale < nb * scale), (a < b));
        if (b != 0 && !(b == -1 && a == INT64_MIN)) {
            EXPECT_EQ(na.mod(nb).toString(), int128Text(a % b)) << a << " mod " << b;
            EXPECT_EQ((na * scale).mod(nb * scale), na.mod(nb) * scale);
            EXPECT_EQ((na * nb / nb), na);
        }
    }
}

}  // namespace
}  // namespace ruvo::engine
