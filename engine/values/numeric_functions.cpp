// Numeric functions beyond the NUMBER operators: REMAINDER, POWER, SQRT, EXP, LN, LOG.
//
// REMAINDER, integer POWER and SQRT are exact to Oracle's precision. EXP, LN, LOG and POWER with
// a fractional exponent go through double, so they carry about 15 significant digits where
// Oracle shows up to 40.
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

Number viaDouble(double value) {
    if (std::isnan(value)) throw OraError(1426, "numeric overflow");
    return Number::fromDouble(value);
}

// Integer square root: the largest s with s*s <= n (Newton's iteration from above).
Wide isqrt(const Wide& n) {
    Wide x = wide::pow10((wide::digitCount(n) + 1) / 2);
    for (;;) {
        Wide q, r;
        wide::divide(n, x, q, r);
        q.add(x);
        q.divideBy(2);
        if (compare(q, x) >= 0) return x;
        x = q;
    }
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
    return viaDouble(std::pow(base.toDouble(), exponent.toDouble()));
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

Number exp(const Number& n) { return viaDouble(std::exp(n.toDouble())); }

Number ln(const Number& n) {
    if (n.sign() <= 0) throwOutOfRange(n);
    return viaDouble(std::log(n.toDouble()));
}

Number log(const Number& base, const Number& n) {
    if (base.sign() <= 0 || base == Number(1)) throwOutOfRange(base);
    if (n.sign() <= 0) throwOutOfRange(n);
    return viaDouble(std::log(n.toDouble()) / std::log(base.toDouble()));
}

}  // namespace ruvo::engine
