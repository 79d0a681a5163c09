// NUMBER to and from text without a format model (implicit conversion, TO_CHAR(n), TO_NUMBER(s)),
// and to and from double.
//
// Text output is Oracle's "text minimum": no leading zero before the point, no trailing zeros,
// fixed notation while at most kMaxFixedDigits digit positions are needed, scientific beyond.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "number.h"
#include "number_internal.h"
#include "ora_error.h"

namespace ruvo::engine {

using wide::kPow10;
using wide::u64;
using wide::Wide;
using A = NumberAccess;

namespace {

// Observed: TO_CHAR(1E41) is 40 characters long. Unconfirmed: that fixed notation holds up to 40
// digit positions (1E39 prints as 40 digits, .0000...1 down to 1E-40 in fixed form) and that the
// scientific form is "d.ddd...E+nn" rounded or zero-padded to exactly 40 characters, sign apart.
constexpr int kMaxFixedDigits = 40;
constexpr int kScientificWidth = 40;

// Significant digits kept from text input before rounding; more can never change the result.
constexpr int kMaxParsedDigits = 60;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Decimal digits of a coefficient, most significant first.
std::string coefficientDigits(Wide c) {
    if (c.isZero()) return "0";
    std::string chunks;
    while (c.size > 1) {
        u64 chunk = c.divideBy(kPow10[19]);
        char buf[20];
        auto end = std::to_chars(buf, buf + 20, chunk).ptr;
        chunks.insert(0, std::string(19 - (end - buf), '0') + std::string(buf, end));
    }
    char buf[20];
    auto end = std::to_chars(buf, buf + 20, c.low()).ptr;
    return std::string(buf, end) + chunks;
}

// Rounds a digit string to `keep` digits, half away from zero; returns true when a carry added
// a leading digit (the string is then "1000...").
bool roundDigits(std::string& digits, size_t keep) {
    if (digits.size() <= keep) return false;
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up) return false;
    for (size_t i = keep; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(0, "1");
    digits.pop_back();
    return true;
}

std::string scientific(std::string digits, int lead, bool negative) {
    for (;;) {
        std::string exponent = std::to_string(lead < 0 ? -lead : lead);
        if (exponent.size() < 2) exponent.insert(0, "0");
        exponent.insert(0, lead < 0 ? "E-" : "E+");
        const size_t mantissa = kScientificWidth - 1 - exponent.size();  // digits incl. the first
        std::string d = digits;
        if (roundDigits(d, mantissa)) {
            ++lead;
            digits = d;
            continue;  // the exponent's width may have changed
        }
        d.resize(mantissa, '0');
        return (negative ? "-" : "") + d.substr(0, 1) + "." + d.substr(1) + exponent;
    }
}

}  // namespace

std::string Number::toString() const {
    if (isZero()) return "0";
    std::string digits;
    int e = exponent_;
    if (A::singleWord(*this)) {
        u64 c = words_[0];
        while (c % 10 == 0) {
            c /= 10;
            ++e;
        }
        char buf[20];
        digits.assign(buf, std::to_chars(buf, buf + 20, c).ptr);
    } else {
        digits = coefficientDigits(A::coefficient(*this));
        while (digits.back() == '0') {
            digits.pop_back();
            ++e;
        }
    }
    const int n = int(digits.size());
    const int lead = n - 1 + e;
    const int positions = e >= 0 ? n + e : lead >= 0 ? n : -e;
    if (positions > kMaxFixedDigits) return scientific(digits, lead, negative_);
    std::string out;
    out.reserve(positions + 2);
    if (negative_) out += '-';
    if (e >= 0) {
        out += digits;
        out.append(e, '0');
    } else if (lead >= 0) {
        out.append(digits, 0, lead + 1);
        out += '.';
        out.append(digits, lead + 1);
    } else {
        out += '.';
        out.append(-lead - 1, '0');
        out += digits;
    }
    return out;
}

namespace {

// Parses default-format number text; the result is 0 or the Oracle error number (1722 for
// malformed text, 1426 when the magnitude is out of range).
int parseNumber(std::string_view text, Number& out) noexcept {
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    Wide c = Wide::of(u64(0));
    int exponent = 0, significant = 0, digitsSeen = 0;
    bool point = false, remnant = false;
    u64 chunk = 0;
    int chunkDigits = 0;
    for (; i < n; ++i) {
        char ch = text[i];
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9') break;
        ++digitsSeen;
        if (significant == 0 && ch == '0') {
            if (point) --exponent;
            continue;
        }
        if (significant >= kMaxParsedDigits) {
            remnant |= ch != '0';
            if (!point) ++exponent;
            continue;
        }
        ++significant;
        if (point) --exponent;
        chunk = chunk * 10 + u64(ch - '0');
        if (++chunkDigits == 19) {
            c.multiplyAdd(kPow10[19], chunk);
            chunk = 0;
            chunkDigits = 0;
        }
    }
    if (digitsSeen == 0) return 1722;
    c.multiplyAdd(kPow10[chunkDigits], chunk);
    if (remnant) {
        c.multiplyAdd(10, 1);
        --exponent;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == n) return 1722;
        int value = 0;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            if (value < 100000) value = value * 10 + (text[i] - '0');
        exponent += negativeExponent ? -value : value;
    }
    if (i != n) return 1722;
    if (wide::digitCount(c) - 1 + exponent > A::kMaxLeadingPosition + 1) return 1426;
    try {
        out = A::finish(c, exponent, negative);
    } catch (const OraError& e) {
        return e.code;
    }
    return 0;
}

}  // namespace

std::optional<Number> Number::tryParse(std::string_view text) noexcept {
    Number n;
    if (parseNumber(text, n) != 0) return std::nullopt;
    return n;
}

Number Number::parse(std::string_view text) {
    Number n;
    switch (parseNumber(text, n)) {
    case 0: return n;
    case 1426: throw OraError(1426, "numeric overflow");
    default: throw OraError(1722, "invalid number");
    }
}

std::string NumberAccess::integerDigits(const Number& n) {
    Number t = n.trunc(0);
    std::string digits = coefficientDigits(coefficient(t));
    if (digits != "0") digits.append(size_t(std::max(0, exponent(t))), '0');
    return digits;
}

double Number::toDouble() const noexcept {
    std::string text = coefficientDigits(A::coefficient(*this)) + "e" + std::to_string(exponent_);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return negative_ ? -v : v;
}

Number Number::fromDouble(double value) {
    if (!std::isfinite(value)) throw OraError(1426, "numeric overflow");
    char buf[64];
    // 15 significant digits: all a double is sure to carry, so results print without noise.
    auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    return parse(std::string_view(buf, end - buf));
}

}  // namespace ruvo::engine
