// Oracle NUMBER: an exact decimal value type with Oracle's precision and range.
//
// A value is sign * coefficient * 10^exponent with an unsigned 192-bit binary coefficient. Oracle
// keeps 20 base-100 digits counted from the most significant non-zero pair (pairs aligned on the
// decimal point), so every result is rounded, half away from zero, to that many digits: 1/3 shows
// 40 threes, 10/3 only 39 digits. The coefficient therefore never exceeds 40 decimal digits and
// fits three 64-bit words. Magnitudes of 1E126 and more raise ORA-01426; below 1E-130 they become
// 0.
//
// The type is trivially copyable, never allocates and is 32 bytes. Integers that fit in 64 bits,
// and more generally values whose coefficient fits one word, take short paths in every operation,
// so PL/SQL loops over small NUMBERs cost a few instructions per operation.
//
// Several representations can denote one value (2 = 20E-1); comparison and text conversion do not
// depend on the representation.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ruvo::engine {

class Number {
public:
    constexpr Number() noexcept = default;    // zero
    constexpr Number(int64_t value) noexcept  // NOLINT: integers convert implicitly, as in PL/SQL
        : words_{value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value), 0, 0},
          negative_(value < 0) {}
    constexpr Number(int value) noexcept : Number(int64_t(value)) {}

    // Text as accepted by TO_NUMBER without a format and by implicit conversion: optional blanks
    // around, optional sign, digits with an optional decimal point ("5.", ".5"), optional exponent
    // ("1e5", "1E-3"). Anything else raises ORA-01722 invalid number; magnitudes too large
    // ORA-01426.
    static Number parse(std::string_view text);
    // Same without the exception: empty result when the text is not a number.
    static std::optional<Number> tryParse(std::string_view text) noexcept;

    // A double rounded to 15 significant digits (all a double is sure to carry, so 0.1 stays
    // .1). Infinite or NaN input raises ORA-01426.
    static Number fromDouble(double value);

    // Text as implicit conversion and TO_CHAR without a format produce it: ".5", "-.5", "100",
    // "0", scientific notation past 40 digits.
    std::string toString() const;
    double toDouble() const noexcept;

    // Exact conversion: present when the value is an integer within int64.
    std::optional<int64_t> toInt64() const noexcept;
    // Value rounded half away from zero to an integer (PLS_INTEGER assignment), empty when the
    // result is outside int64.
    std::optional<int64_t> roundToInt64() const noexcept;
    // Value truncated toward zero and clamped to the int64 range: for position and length
    // arguments of built-ins (SUBSTR, LPAD...), where Oracle truncates and huge values act alike.
    int64_t truncToInt64Clamped() const noexcept;

    bool isZero() const noexcept { return (words_[0] | words_[1] | words_[2]) == 0; }
    bool isNegative() const noexcept { return negative_; }
    int sign() const noexcept { return isZero() ? 0 : negative_ ? -1 : 1; }
    bool isInteger() const noexcept;

    Number operator-() const noexcept;
    Number abs() const noexcept;

    // Arithmetic rounds to Oracle's precision; overflow raises ORA-01426, division by zero
    // ORA-01476 divisor is equal to zero.
    friend Number operator+(const Number& a, const Number& b) {
        return sameScaleWords(a, b) ? addWords(a, b, a.negative_, b.negative_)
                                    : addGeneral(a, b, false);
    }
    friend Number operator-(const Number& a, const Number& b) {
        return sameScaleWords(a, b) ? addWords(a, b, a.negative_, !b.negative_)
                                    : addGeneral(a, b, true);
    }
    friend Number operator*(const Number& a, const Number& b) {
        const int e = a.exponent_ + b.exponent_;
        uint64_t p;
        if ((a.words_[1] | a.words_[2] | b.words_[1] | b.words_[2]) == 0 && e >= -100 && e <= 100 &&
            !__builtin_mul_overflow(a.words_[0], b.words_[0], &p))
            return fromWord(p, e, a.negative_ != b.negative_);
        return multiplyGeneral(a, b);
    }
    friend Number operator/(const Number& a, const Number& b);
    Number& operator+=(const Number& b) { return *this = *this + b; }
    Number& operator-=(const Number& b) { return *this = *this - b; }
    Number& operator*=(const Number& b) { return *this = *this * b; }
    Number& operator/=(const Number& b) { return *this = *this / b; }

    friend std::strong_ordering operator<=>(const Number& a, const Number& b) noexcept {
        if (sameScaleWords(a, b) && a.negative_ == b.negative_) {
            return a.negative_ ? b.words_[0] <=> a.words_[0] : a.words_[0] <=> b.words_[0];
        }
        return compareGeneral(a, b);
    }
    friend bool operator==(const Number& a, const Number& b) noexcept {
        if (sameScaleWords(a, b)) return a.words_[0] == b.words_[0] && a.negative_ == b.negative_;
        return compareGeneral(a, b) == 0;
    }

    // ROUND(n, places): half away from zero; places may be negative (left of the point).
    Number round(int64_t places = 0) const;
    // TRUNC(n, places): toward zero.
    Number trunc(int64_t places = 0) const;
    Number floor() const;
    Number ceil() const;
    // MOD(this, divisor): this - divisor * TRUNC(this / divisor); the dividend when divisor is 0.
    Number mod(const Number& divisor) const;

    // The value as a NUMBER(precision, scale) variable or column holds it: rounded to `scale`
    // decimals; empty when it then needs more than precision - scale integer digits (the caller
    // raises ORA-06502 "number precision too large" or ORA-01438).
    std::optional<Number> constrain(int precision, int scale) const;

    // Position of the most significant digit: 0 for 1..9.99, 2 for 123, -1 for .5; for zero 0.
    int leadingDigitPosition() const noexcept;
    // Equal values hash alike whatever their representation.
    size_t hash() const noexcept;

private:
    friend struct NumberAccess;  // the library's arithmetic reaches the representation

    // The inline fast path: both coefficients within one word, equal exponents far from the
    // range limits (so no result of + - * of such words needs rounding or a range check).
    static bool sameScaleWords(const Number& a, const Number& b) noexcept {
        return ((a.words_[1] | a.words_[2] | b.words_[1] | b.words_[2]) == 0) &&
               a.exponent_ == b.exponent_ && a.exponent_ >= -100 && a.exponent_ <= 100;
    }
    static Number fromWord(uint64_t coefficient, int exponent, bool negative) noexcept {
        Number r;
        r.words_[0] = coefficient;
        r.exponent_ = int16_t(coefficient ? exponent : 0);
        r.negative_ = negative && coefficient;
        return r;
    }
    static Number addWords(const Number& a, const Number& b, bool negA, bool negB) {
        uint64_t x = a.words_[0], y = b.words_[0], sum;
        if (negA != negB)
            return x >= y ? fromWord(x - y, a.exponent_, negA) : fromWord(y - x, a.exponent_, negB);
        if (!__builtin_add_overflow(x, y, &sum)) return fromWord(sum, a.exponent_, negA);
        return addGeneral(a, b, negB != b.negative_);
    }
    static Number addGeneral(const Number& a, const Number& b, bool negateB);
    static Number multiplyGeneral(const Number& a, const Number& b);
    static std::strong_ordering compareGeneral(const Number& a, const Number& b) noexcept;

    uint64_t words_[3] = {0, 0, 0};  // coefficient, least significant word first
    int16_t exponent_ = 0;           // value = coefficient * 10^exponent_
    bool negative_ = false;          // never set for zero
};

}  // namespace ruvo::engine
