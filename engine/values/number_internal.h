// Access to NUMBER's representation for the files of the values library that compute with it
// (arithmetic, text conversion, numeric functions). Not installed for other stages.
#pragma once

#include <string>

#include "number.h"
#include "wide_integer.h"

namespace ruvo::engine {

struct NumberAccess {
    static constexpr int kMaxLeadingPosition = 125;   // 1E126 and beyond overflow
    static constexpr int kMinLeadingPosition = -130;  // below 1E-130 the value becomes 0

    static wide::Wide coefficient(const Number& n) {
        wide::Wide w;
        w.size = n.words_[2] ? 3 : n.words_[1] ? 2 : n.words_[0] ? 1 : 0;
        w.words[0] = n.words_[0];
        w.words[1] = n.words_[1];
        w.words[2] = n.words_[2];
        return w;
    }
    static int exponent(const Number& n) { return n.exponent_; }
    static bool singleWord(const Number& n) { return (n.words_[1] | n.words_[2]) == 0; }
    static uint64_t lowWord(const Number& n) { return n.words_[0]; }

    // A value already within Oracle's precision and range.
    static Number raw(uint64_t coefficient, int exponent, bool negative) {
        return Number::fromWord(coefficient, exponent, negative);
    }

    // Exact integer division of |a| by |b| after aligning both on the smaller exponent:
    // |a| = (quotient * divisor + remainder) * 10^exponent. b must not be zero.
    static void divideAligned(const Number& a, const Number& b, wide::Wide& quotient,
                              wide::Wide& remainder, wide::Wide& divisor, int& exponent);

    // The decimal digits of |n| truncated to an integer, without leading zeros ("0" for zero),
    // however large: format models lay them out digit by digit.
    static std::string integerDigits(const Number& n);

    // Rounds an exact result (the coefficient is used up) to Oracle's 20 base-100 digits (half away
    // from zero), turns tiny magnitudes into 0 and raises ORA-01426 past the range.
    static Number finish(wide::Wide& coefficient, int exponent, bool negative);
};

}  // namespace ruvo::engine
