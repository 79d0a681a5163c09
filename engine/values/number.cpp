// NUMBER arithmetic, comparison and rounding.
//
// Every operation first tries the one-word path (both coefficients fit 64 bits, exponents equal
// or cheaply aligned, exponent far from the range limits), which handles integers and the short
// decimals of typical programs without touching wide arithmetic. Otherwise it computes the exact
// result on wide integers and lets NumberAccess::finish round it to Oracle's precision. Rounding is
// half away from zero, which needs only the first discarded digit, never a sticky remainder.
#include "number.h"

#include <cstring>
#include <functional>

#include "number_internal.h"
#include "ora_error.h"

namespace ruvo::engine {

using wide::kPow10;
using wide::u128;
using wide::u64;
using wide::Wide;
using A = NumberAccess;

namespace {

[[noreturn]] void throwOverflow() { throw OraError(1426, "numeric overflow"); }

constexpr int floorHalf(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }

// Lowest decimal position Oracle keeps for a value whose most significant digit is at `lead`:
// 20 base-100 digits, the pairs aligned on the decimal point.
constexpr int lowestKeptPosition(int lead) { return 2 * floorHalf(lead) - 38; }

constexpr bool fastExponent(int e) { return e >= -100 && e <= 100; }

// c /= 10^m, truncating; true when a non-zero part was discarded.
bool truncatePow10(Wide& c, int m) {
    bool discarded = false;
    for (; m > 0; m -= 19) {
        if (c.isZero()) break;
        discarded |= c.divideBy(kPow10[m > 19 ? 19 : m]) != 0;
    }
    return discarded;
}

// Drops up to `digits` trailing zeros of a non-zero word (constant divisors: no divide insns).
void stripTrailingZeros(u64& value, int& digits) {
    while (digits >= 8 && value % 100000000 == 0) value /= 100000000, digits -= 8;
    while (digits >= 4 && value % 10000 == 0) value /= 10000, digits -= 4;
    while (digits >= 2 && value % 100 == 0) value /= 100, digits -= 2;
    while (digits >= 1 && value % 10 == 0) value /= 10, digits -= 1;
}

int leadingPosition(const Wide& c, int exponent) { return wide::digitCount(c) - 1 + exponent; }

// Brings two one-word coefficients to the smaller exponent when that stays within a word.
[[gnu::always_inline]] inline bool alignWords(u64& ca, int& ea, u64& cb, int& eb) {
    if (ea == eb) return true;
    if (ca == 0) {
        ea = eb;
        return true;
    }
    if (cb == 0) {
        eb = ea;
        return true;
    }
    if (ea > eb) {
        int d = ea - eb;
        if (d > 19 || __builtin_mul_overflow(ca, kPow10[d], &ca)) return false;
        ea = eb;
    } else {
        int d = eb - ea;
        if (d > 19 || __builtin_mul_overflow(cb, kPow10[d], &cb)) return false;
        eb = ea;
    }
    return true;
}

// Magnitude comparison of two exact values.
int compareMagnitude(Wide ca, int ea, Wide cb, int eb) {
    if (ca.isZero() || cb.isZero()) return ca.isZero() ? (cb.isZero() ? 0 : -1) : 1;
    int la = leadingPosition(ca, ea), lb = leadingPosition(cb, eb);
    if (la != lb) return la < lb ? -1 : 1;
    if (ea > eb) ca.multiplyByPow10(ea - eb);
    else cb.multiplyByPow10(eb - ea);
    return compare(ca, cb);
}

}  // namespace

namespace {

// The exact sum on wide integers, rounded by finish. Kept out of line so the one-word path in
// addGeneral needs no wide scratch space.
[[gnu::noinline]] Number addWide(const Number& a, const Number& b, bool negA, bool negB) {
    Wide ca = A::coefficient(a), cb = A::coefficient(b);
    int ea = A::exponent(a), eb = A::exponent(b);
    if (ca.isZero()) return A::finish(cb, eb, negB);
    if (cb.isZero()) return A::finish(ca, ea, negA);
    // Digits far below the larger operand's precision only matter as a non-zero remnant: keep
    // them as one digit at a position no rounding decision reads, which bounds the alignment.
    // Exponents close together (the usual case) align directly within the wide capacity.
    const int floor = std::abs(ea - eb) <= 100
                          ? std::min(ea, eb)
                          : std::max(leadingPosition(ca, ea), leadingPosition(cb, eb)) - 44;
    for (auto [c, e] : {std::pair<Wide*, int*>{&ca, &ea}, {&cb, &eb}}) {
        if (*e >= floor) continue;
        bool remnant = truncatePow10(*c, floor - *e);
        *e = floor;
        if (remnant) {
            c->multiplyAdd(10, 1);
            *e = floor - 1;
        }
    }
    const int e = std::min(ea, eb);
    ca.multiplyByPow10(ea - e);
    cb.multiplyByPow10(eb - e);
    if (negA == negB) {
        ca.add(cb);
        return A::finish(ca, e, negA);
    }
    if (compare(ca, cb) >= 0) {
        ca.subtract(cb);
        return A::finish(ca, e, negA);
    }
    cb.subtract(ca);
    return A::finish(cb, e, negB);
}

}  // namespace

Number Number::addGeneral(const Number& a, const Number& b, bool negateB) {
    const bool negA = a.negative_;
    const bool negB = b.negative_ != negateB;
    if (A::singleWord(a) && A::singleWord(b)) {
        u64 ca = a.words_[0], cb = b.words_[0];
        int ea = a.exponent_, eb = b.exponent_;
        if (alignWords(ca, ea, cb, eb) && fastExponent(ea)) {
            if (negA == negB) {
                u64 sum;
                if (!__builtin_add_overflow(ca, cb, &sum)) return A::raw(sum, ea, negA);
            } else {
                return ca >= cb ? A::raw(ca - cb, ea, negA) : A::raw(cb - ca, ea, negB);
            }
        }
    }
    return addWide(a, b, negA, negB);
}

namespace {

// Exact integer value of a NUMBER truncated toward zero, if it fits a word: magnitude and sign.
bool truncatedWord(const Number& n, u64& magnitude) {
    Wide c = A::coefficient(n);
    int e = A::exponent(n);
    if (e < 0) truncatePow10(c, -e);
    else if (e > 0) {
        if (e > 19) return c.isZero() && (magnitude = 0, true);
        c.multiplyByPow10(e);
    }
    if (c.size > 1) return false;
    magnitude = c.low();
    return true;
}

std::optional<int64_t> toSigned(u64 magnitude, bool negative) {
    if (negative) {
        if (magnitude > u64(1) << 63) return std::nullopt;
        return int64_t(0 - magnitude);
    }
    if (magnitude > u64(INT64_MAX)) return std::nullopt;
    return int64_t(magnitude);
}

}  // namespace

Number NumberAccess::finish(Wide& c, int exponent, bool negative) {
    if (c.isZero()) return Number();
    if (c.size == 1 && fastExponent(exponent)) return raw(c.words[0], exponent, negative);
    int lead = leadingPosition(c, exponent);
    if (lead < kMinLeadingPosition) return Number();
    const int lowest = lowestKeptPosition(lead);
    if (exponent < lowest) {
        if (c.divideByPow10(lowest - exponent)) c.multiplyAdd(1, 1);
        exponent = lowest;
        lead = leadingPosition(c, exponent);
    }
    if (lead > kMaxLeadingPosition) throwOverflow();
    if (lead < kMinLeadingPosition) return Number();
    Number r;
    std::memcpy(r.words_, c.words, sizeof(u64) * c.size);
    r.exponent_ = int16_t(exponent);
    r.negative_ = negative;
    return r;
}

Number Number::operator-() const noexcept {
    Number r = *this;
    r.negative_ = !negative_ && !isZero();
    return r;
}

Number Number::abs() const noexcept {
    Number r = *this;
    r.negative_ = false;
    return r;
}

Number Number::multiplyGeneral(const Number& a, const Number& b) {
    const bool negative = a.negative_ != b.negative_;
    const int e = a.exponent_ + b.exponent_;
    if (A::singleWord(a) && A::singleWord(b)) {
        u128 p = u128(a.words_[0]) * b.words_[0];
        if (!(p >> 64) && fastExponent(e)) return A::raw(u64(p), e, negative);
        Wide w = Wide::of(p);
        return A::finish(w, e, negative);
    }
    Wide w = multiply(A::coefficient(a), A::coefficient(b));
    return A::finish(w, e, negative);
}

// With a one-word divisor (the usual case) the quotient is produced integer part first, then up to
// 19 digits at a time from the remainder until it reaches the lowest position Oracle keeps; the
// remainder then decides the rounding. Exact quotients stop early without trailing zeros.
Number operator/(const Number& a, const Number& b) {
    if (b.isZero()) throw OraError(1476, "divisor is equal to zero");
    if (a.isZero()) return Number();
    const bool negative = a.negative_ != b.negative_;
    int e = a.exponent_ - b.exponent_;
    const Wide divisor = A::coefficient(b);
    const bool wordDivisor = divisor.size == 1;
    const u64 d = divisor.low();
    Wide q, r;
    if (!wordDivisor) {
        // One long division, the dividend scaled so the quotient has 42 digits or more: enough
        // for the rounding digit below Oracle's 40.
        Wide dividend = A::coefficient(a);
        const int scale = std::max(0, 42 + wide::digitCount(divisor) - wide::digitCount(dividend));
        dividend.multiplyByPow10(scale);
        wide::divide(dividend, divisor, q, r);
        return A::finish(q, e - scale, negative);
    }
    if (A::singleWord(a)) {
        q = Wide::of(a.words_[0] / d);
        r = Wide::of(a.words_[0] % d);
    } else {
        wide::divide(A::coefficient(a), divisor, q, r);
    }
    int lowest = q.isZero() ? 0 : lowestKeptPosition(leadingPosition(q, e));
    while (!r.isZero()) {
        int m = 19;
        if (!q.isZero()) {
            if (e <= lowest) break;
            m = std::min(e - lowest, 19);
        } else if (e < A::kMinLeadingPosition - 60) {
            return Number();
        }
        const u128 t = u128(r.low()) * kPow10[m];
        u64 rem;
        u64 chunk = wide::divideWord(u64(t >> 64), u64(t), d, rem);
        r = Wide::of(rem);
        if (r.isZero()) stripTrailingZeros(chunk, m);
        const bool wasZero = q.isZero();
        q.multiplyAdd(kPow10[m], chunk);
        e -= m;
        if (wasZero && !q.isZero()) lowest = lowestKeptPosition(leadingPosition(q, e));
    }
    if (!r.isZero() && e == lowest && r.low() >= d - r.low()) q.multiplyAdd(1, 1);
    return A::finish(q, e, negative);
}

std::strong_ordering Number::compareGeneral(const Number& a, const Number& b) noexcept {
    if (a.negative_ != b.negative_)
        return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    int m;
    u64 ca = a.words_[0], cb = b.words_[0];
    int ea = a.exponent_, eb = b.exponent_;
    if (A::singleWord(a) && A::singleWord(b) && alignWords(ca, ea, cb, eb))
        m = ca < cb ? -1 : ca > cb;
    else m = compareMagnitude(A::coefficient(a), a.exponent_, A::coefficient(b), b.exponent_);
    if (a.negative_) m = -m;
    return m < 0   ? std::strong_ordering::less
           : m > 0 ? std::strong_ordering::greater
                   : std::strong_ordering::equal;
}

namespace {

// ROUND and TRUNC at `places` decimals: drop the digits below 10^-places, rounding half away
// from zero or truncating.
Number dropDigits(const Number& n, int64_t places, bool rounding) {
    if (places >= 200) return n;
    if (places <= -200) return Number();
    const int e = A::exponent(n);
    const int m = int(-places) - e;
    if (m <= 0) return n;
    if (A::singleWord(n)) {
        if (m > 19) return Number();  // below half of 10^m
        const u64 p = kPow10[m];
        u64 q = A::lowWord(n) / p;
        const u64 rem = A::lowWord(n) % p;
        if (rounding && rem >= p - rem) ++q;
        if (fastExponent(e + m)) return A::raw(q, e + m, n.isNegative());
        Wide w = Wide::of(q);
        return A::finish(w, e + m, n.isNegative());
    }
    Wide c = A::coefficient(n);
    if (rounding) {
        if (c.divideByPow10(m)) c.multiplyAdd(1, 1);
    } else {
        truncatePow10(c, m);
    }
    return A::finish(c, e + m, n.isNegative());
}

}  // namespace

Number Number::round(int64_t places) const { return dropDigits(*this, places, true); }
Number Number::trunc(int64_t places) const { return dropDigits(*this, places, false); }

bool Number::isInteger() const noexcept {
    if (exponent_ >= 0) return true;
    if (A::singleWord(*this))
        return exponent_ >= -19 ? words_[0] % kPow10[-exponent_] == 0 : isZero();
    Wide c = A::coefficient(*this);
    return !truncatePow10(c, -exponent_);
}

Number Number::floor() const {
    Number t = trunc(0);
    return negative_ && t != *this ? t - Number(1) : t;
}

Number Number::ceil() const {
    Number t = trunc(0);
    return !negative_ && t != *this ? t + Number(1) : t;
}

Number Number::mod(const Number& divisor) const {
    if (divisor.isZero()) return *this;
    if (A::singleWord(*this) && A::singleWord(divisor) && exponent_ == divisor.exponent_)
        return A::raw(words_[0] % divisor.words_[0], exponent_, negative_);
    Wide q, r, b;
    int e;
    A::divideAligned(*this, divisor, q, r, b, e);
    return A::finish(r, e, negative_);
}

void NumberAccess::divideAligned(const Number& a, const Number& b, Wide& quotient, Wide& remainder,
                                 Wide& divisor, int& exponent) {
    Wide dividend = coefficient(a);
    divisor = coefficient(b);
    exponent = std::min<int>(a.exponent_, b.exponent_);
    dividend.multiplyByPow10(a.exponent_ - exponent);
    divisor.multiplyByPow10(b.exponent_ - exponent);
    wide::divide(dividend, divisor, quotient, remainder);
}

std::optional<int64_t> Number::toInt64() const noexcept {
    if (exponent_ == 0 && A::singleWord(*this)) return toSigned(words_[0], negative_);
    if (!isInteger()) return std::nullopt;
    u64 magnitude;
    if (!truncatedWord(*this, magnitude)) return std::nullopt;
    return toSigned(magnitude, negative_);
}

std::optional<int64_t> Number::roundToInt64() const noexcept {
    if (exponent_ >= 0) return toInt64();
    if (leadingDigitPosition() > 19) return std::nullopt;
    return round(0).toInt64();
}

int64_t Number::truncToInt64Clamped() const noexcept {
    u64 magnitude;
    std::optional<int64_t> v;
    if (truncatedWord(*this, magnitude)) v = toSigned(magnitude, negative_);
    if (v) return *v;
    return negative_ ? INT64_MIN : INT64_MAX;
}

std::optional<Number> Number::constrain(int precision, int scale) const {
    Number r = round(scale);
    if (!r.isZero() && r.leadingDigitPosition() >= precision - scale) return std::nullopt;
    return r;
}

int Number::leadingDigitPosition() const noexcept {
    return isZero() ? 0 : leadingPosition(A::coefficient(*this), exponent_);
}

size_t Number::hash() const noexcept {
    if (isZero()) return 0;
    Wide c = A::coefficient(*this);
    int e = exponent_;
    for (;;) {
        Wide t = c;
        if (t.divideBy(10) != 0) break;
        c = t;
        ++e;
    }
    size_t h = std::hash<int>()(e * 2 + negative_);
    for (int i = 0; i < c.size; ++i) h = h * 1000003u ^ std::hash<u64>()(c.words[i]);
    return h;
}

}  // namespace ruvo::engine
