// Malformed input from programs and clients: every conversion and text function answers with a
// value or an OraError, never a crash or a hang. Random texts over an alphabet rich in the
// characters the parsers react to, with a fixed seed so a failure reproduces.
#include <gtest/gtest.h>

#include <random>

#include "functions.h"
#include "ora_error.h"

namespace ruvo::engine {
namespace {

std::string randomText(std::mt19937& rng, std::string_view alphabet, size_t maxLength) {
    std::string s;
    for (size_t n = rng() % (maxLength + 1); n > 0; --n) s += alphabet[rng() % alphabet.size()];
    return s;
}

template <typename F> void survives(F f) {
    try {
        f();
    } catch (const OraError&) {
    }
}

TEST(MalformedInput, ConversionsAnswerOrRaise) {
    std::mt19937 rng(20240615);
    const std::string_view numberChars = "0123456789.,+-eE $<>XxGDSMIPRBVLCFT9 \t\xff\xc3";
    const std::string_view dateChars = "0123456789-/:., \"YMDHSIAPJQWRCxyzmonthdayFMX\xe6\x97\xa5";
    for (int i = 0; i < 4000; ++i) {
        std::string a = randomText(rng, numberChars, 24), b = randomText(rng, numberChars, 12);
        std::string c = randomText(rng, dateChars, 24), d = randomText(rng, dateChars, 16);
        survives([&] { (void)Number::parse(a); });
        survives([&] { (void)toChar(Number::parse("-1234.5678"), b); });
        survives([&] { (void)toChar(Number::parse("1e100"), b); });
        survives([&] { (void)toNumber(a, b); });
        survives([&] { (void)toDate(c, d); });
        survives([&] { (void)toChar(Date::fromFields(2024, 2, 29, 23, 59, 59), d); });
        survives([&] { (void)truncDate(Date::fromFields(9999, 12, 31), c.substr(0, 4)); });
        survives([&] { (void)roundDate(Date::fromFields(-4712, 1, 1), c.substr(0, 4)); });
    }
}

TEST(MalformedInput, TextFunctionsOnBrokenUtf8) {
    std::mt19937 rng(7);
    const std::string_view chars = "ab%_\\#\x80\xbf\xc3\xa9\xe6\x97\xf0\x9f\x98\x80\xff ";
    for (int i = 0; i < 4000; ++i) {
        std::string s = randomText(rng, chars, 20), p = randomText(rng, chars, 8);
        int64_t k = int64_t(rng() % 41) - 20;
        (void)substr(s, k, int64_t(rng() % 10) - 2);
        survives([&] { (void)instr(s, p, k, int64_t(rng() % 3)); });
        (void)lpad(s, k, p);
        (void)rtrim(s, p);
        (void)translate(s, p, randomText(rng, chars, 4));
        (void)initcap(s);
        (void)reverse(s);
        EXPECT_EQ(upper(lower(s)).size() > 0, !s.empty());
        survives([&] { (void)like(s, p, p.substr(0, 1)); });
        (void)like(s, p);
    }
}

}  // namespace
}  // namespace ruvo::engine
