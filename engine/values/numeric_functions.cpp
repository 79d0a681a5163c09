// Numeric functions beyond the NUMBER operators: REMAINDER, POWER, SQRT, EXP, LN, LOG.
//
// REMAINDER, integer POWER and SQRT are exact to Oracle's precision. EXP, LN, LOG and POWER with
// a fractional exponent are computed in 100-digit fixed point and rounded to Oracle's 40 digits;
// Oracle's own last digit may differ where its algorithms round differently.
#include <cmath>

#include "functions.h"
#include "number_internal.h"
#include "ora_error.h"

namespace ruvo::engine {

using wide::Wide;
using A = NumberAccess;

namespace {

[[noreturn]] void throwOutOfRange(const Number& argument) {
    throw OraError(1428, "argument '" + argument.toString() + "' is out of range");
}

// Integer square root: the largest s with s*s <= n. Newton's iteration from above, started from
// the root of n's leading 17 or 18 digits, so a few steps reach full precision.
Wide isqrt(const Wide& n) {
    int drop = std::max(0, wide::digitCount(n) - 18);
    drop += drop % 2;
    Wide top = n;
    top.divideByPow10(drop);
    Wide x = Wide::of(uint64_t(std::sqrt(double(top.low()))) + 2);
    x.multiplyByPow10(drop / 2);
    for (;;) {
        Wide q, r;
        wide::divide(n, x, q, r);
        q.add(x);
        q.divideBy(2);
        if (compare(q, x) >= 0) return x;
        x = q;
    }
}

// ---- fixed-point arithmetic for LN and EXP ----
// Values are integers scaled by 10^kPlaces with a sign. 100 places leave about 55 digits of
// margin over Oracle's 40 after the error that square roots and squarings amplify.

constexpr int kPlaces = 100;

struct Fixed {
    Wide magnitude = Wide::of(uint64_t(0));
    bool negative = false;
};

Wide one() { return wide::pow10(kPlaces); }

Wide multiplyFixed(const Wide& a, const Wide& b) {
    Wide p = multiply(a, b);
    p.divideByPow10(kPlaces);
    return p;
}

Wide divideFixed(const Wide& a, const Wide& b) {
    Wide n = a, q, r;
    n.multiplyByPow10(kPlaces);
    wide::divide(n, b, q, r);
    return q;
}

Fixed sum(const Fixed& a, const Fixed& b) {
    Fixed r = a;
    if (a.negative == b.negative) {
        r.magnitude.add(b.magnitude);
    } else if (compare(a.magnitude, b.magnitude) >= 0) {
        r.magnitude.subtract(b.magnitude);
    } else {
        r.magnitude = b.magnitude;
        r.magnitude.subtract(a.magnitude);
        r.negative = b.negative;
    }
    return r;
}

// coefficient * 10^(exponent + kPlaces), truncated.
Wide scaled(Wide coefficient, int exponent) {
    if (exponent >= 0) coefficient.multiplyByPow10(exponent);
    else coefficient.divideByPow10(-exponent);
    return coefficient;
}

Fixed toFixed(const Number& n) {
    return {scaled(A::coefficient(n), A::exponent(n) + kPlaces), n.isNegative()};
}

Number fromFixed(Fixed f, int extraExponent = 0) {
    return A::finish(f.magnitude, extraExponent - kPlaces, f.negative);
}

// ln(m) for 1 <= m < 10 (fixed): seven square roots bring m within 2% of 1, where
// ln(y) = 2 atanh((y-1)/(y+1)) converges in a few terms; the result is scaled back by 2^7.
Wide lnMantissa(Wide m) {
    constexpr int kRoots = 7;
    for (int i = 0; i < kRoots; ++i) {
        m.multiplyByPow10(kPlaces);
        m = isqrt(m);
    }
    Wide numerator = m, denominator = m;
    numerator.subtract(one());
    denominator.add(one());
    const Wide z = divideFixed(numerator, denominator);
    const Wide z2 = multiplyFixed(z, z);
    Wide total = z, power = z;
    for (uint64_t k = 3;; k += 2) {
        power = multiplyFixed(power, z2);
        Wide term = power;
        term.divideBy(k);
        if (term.isZero()) break;
        total.add(term);
    }
    total.multiplyAdd(uint64_t(2) << kRoots, 0);
    return total;
}

const Wide& ln10() {
    static const Wide value = [] {
        Wide ten = one();
        ten.multiplyAdd(10, 0);
        // ln(10) = 2 ln(sqrt(10)), keeping the argument inside [1, 10).
        Wide root = ten;
        root.multiplyByPow10(kPlaces);
        Wide half = lnMantissa(isqrt(root));
        half.add(half);
        return half;
    }();
    return value;
}

// ln(n) for n > 0.
Fixed lnFixed(const Number& n) {
    const Wide c = A::coefficient(n);
    const int digits = wide::digitCount(c);
    const Fixed mantissa{lnMantissa(scaled(c, kPlaces - (digits - 1))), false};
    const int64_t k = int64_t(A::exponent(n)) + digits - 1;  // n = m * 10^k
    Fixed decades{ln10(), k < 0};
    decades.magnitude.multiplyAdd(uint64_t(k < 0 ? -k : k), 0);
    return sum(mantissa, decades);
}

// e^x: x = k ln(10) + r with 0 <= r < ln(10); e^r from its series at r/1024, squared ten times.
Number expFixed(const Fixed& x) {
    // e^x >= 1E126 past x = 290.2; below x = -301 it is under 1E-130.
    const Wide limit = scaled(Wide::of(uint64_t(300)), kPlaces);
    if (compare(x.magnitude, limit) > 0) {
        if (x.negative) return Number();
        throw OraError(1426, "numeric overflow");
    }
    const Wide& l10 = ln10();
    Wide q, r;
    wide::divide(x.magnitude, l10, q, r);
    int64_t k = int64_t(q.low());
    if (x.negative) {  // floor for negative x: r = ln10 - r, k = -(q + 1)
        if (!r.isZero()) {
            Wide t = l10;
            t.subtract(r);
            r = t;
            ++k;
        }
        k = -k;
    }
    constexpr int kHalvings = 10;
    Wide small = r;
    small.divideBy(uint64_t(1) << kHalvings);
    Wide total = one(), term = one();
    for (uint64_t i = 1;; ++i) {
        term = multiplyFixed(term, small);
        term.divideBy(i);
        if (term.isZero()) break;
        total.add(term);
    }
    for (int i = 0; i < kHalvings; ++i) total = multiplyFixed(total, total);
    return fromFixed({total, false}, int(k));
}

}  // namespace

Number remainder(const Number& n2, const Number& n1) {
    if (n1.isZero()) throwOutOfRange(n1);
    Wide q, r, b;
    int e;
    A::divideAligned(n2, n1, q, r, b, e);
    // n2/n1 rounded to the nearest integer, ties to even: step past it when r > b/2.
    Wide twice = r;
    twice.add(r);
    const int c = compare(twice, b);
    const bool odd = q.size > 0 && (q.words[0] & 1);
    if (c > 0 || (c == 0 && odd)) {
        b.subtract(r);
        return A::finish(b, e, !n2.isNegative());
    }
    return A::finish(r, e, n2.isNegative());
}

Number power(const Number& base, const Number& exponent) {
    if (std::optional<int64_t> k = exponent.toInt64()) {
        if (*k == 0) return Number(1);
        if (base.isZero()) {
            if (*k < 0) throw OraError(1476, "divisor is equal to zero");
            return Number();
        }
        uint64_t n = *k < 0 ? uint64_t(0) - uint64_t(*k) : uint64_t(*k);
        Number result(1), square = base;
        for (;;) {
            if (n & 1) result *= square;
            n >>= 1;
            if (!n) break;
            square *= square;
        }
        return *k < 0 ? Number(1) / result : result;
    }
    if (base.isNegative()) throwOutOfRange(base);
    if (base.isZero()) {
        if (exponent.isNegative()) throw OraError(1476, "divisor is equal to zero");
        return Number();
    }
    // base^exponent = e^(exponent * ln(base))
    const Fixed l = lnFixed(base);
    Fixed product{multiply(l.magnitude, A::coefficient(exponent)),
                  l.negative != exponent.isNegative()};
    product.magnitude = scaled(product.magnitude, A::exponent(exponent));
    return expFixed(product);
}

Number sqrt(const Number& n) {
    if (n.isNegative()) throwOutOfRange(n);
    if (n.isZero()) return Number();
    // Scale the coefficient to at least 84 digits with an even exponent, so the integer root has
    // the 42 digits rounding to Oracle's precision reads.
    Wide c = A::coefficient(n);
    int e = A::exponent(n);
    int scale = std::max(0, 84 - wide::digitCount(c));
    if ((e - scale) % 2 != 0) ++scale;
    c.multiplyByPow10(scale);
    Wide root = isqrt(c);
    return A::finish(root, (e - scale) / 2, false);
}

Number exp(const Number& n) { return expFixed(toFixed(n)); }

Number ln(const Number& n) {
    if (n.sign() <= 0) throwOutOfRange(n);
    return fromFixed(lnFixed(n));
}

Number log(const Number& base, const Number& n) {
    if (base.sign() <= 0 || base == Number(1)) throwOutOfRange(base);
    if (n.sign() <= 0) throwOutOfRange(n);
    const Fixed a = lnFixed(n), b = lnFixed(base);
    return fromFixed({divideFixed(a.magnitude, b.magnitude), a.negative != b.negative});
}

}  // namespace ruvo::engine
