// Unsigned integers of a fixed capacity (1280 bits), the scratch arithmetic behind NUMBER.
//
// NUMBER coefficients have at most 40 digits, but exact intermediate results need more: a product
// of two coefficients, or operands aligned across the whole exponent range for MOD (about 340
// digits). Only the used words are touched, so small values cost a word or two of work whatever
// the capacity; nothing is allocated. Internal to the values library.
#pragma once

#include <array>
#include <cstdint>

namespace ruvo::engine::wide {

using u64 = uint64_t;
using u128 = unsigned __int128;

inline constexpr int kCapacity = 20;

// 10^0 .. 10^19, every power of ten that fits a word.
inline constexpr std::array<u64, 20> kPow10 = [] {
    std::array<u64, 20> p{};
    p[0] = 1;
    for (int i = 1; i < 20; ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// (high:low) / divisor for high < divisor, which keeps the quotient within a word.
inline u64 divideWord(u64 high, u64 low, u64 divisor, u64& remainder) {
#if defined(__x86_64__)
    u64 quotient;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
#else
    u128 n = (u128(high) << 64) | low;
    remainder = u64(n % divisor);
    return u64(n / divisor);
#endif
}

struct Wide {
    int size = 0;  // used words; words[size - 1] != 0, and size 0 is zero
    u64 words[kCapacity];

    Wide() = default;
    // Copies only the used words: most values use one or two of the twenty.
    Wide(const Wide& other) : size(other.size) {
        for (int i = 0; i < size; ++i) words[i] = other.words[i];
    }
    Wide& operator=(const Wide& other) {
        size = other.size;
        for (int i = 0; i < size; ++i) words[i] = other.words[i];
        return *this;
    }

    static Wide of(u64 value) {
        Wide w;
        w.words[0] = value;
        w.size = value != 0;
        return w;
    }
    static Wide of(u128 value) {
        Wide w;
        w.words[0] = u64(value);
        w.words[1] = u64(value >> 64);
        w.size = w.words[1] ? 2 : w.words[0] ? 1 : 0;
        return w;
    }

    bool isZero() const { return size == 0; }
    // Low word, meaningful when size <= 1.
    u64 low() const { return size ? words[0] : 0; }

    void trim() {
        while (size > 0 && words[size - 1] == 0) --size;
    }

    int bitLength() const {
        return size ? 64 * (size - 1) + 64 - __builtin_clzll(words[size - 1]) : 0;
    }

    // this = this * factor + addend
    void multiplyAdd(u64 factor, u64 addend) {
        if (factor == 0) {
            *this = of(addend);
            return;
        }
        u64 carry = addend;
        for (int i = 0; i < size; ++i) {
            u128 t = u128(words[i]) * factor + carry;
            words[i] = u64(t);
            carry = u64(t >> 64);
        }
        if (carry) words[size++] = carry;
    }

    // this /= divisor; returns the remainder.
    u64 divideBy(u64 divisor) {
        u64 rem = 0;
        for (int i = size - 1; i >= 0; --i) words[i] = divideWord(rem, words[i], divisor, rem);
        trim();
        return rem;
    }

    void multiplyByPow10(int exponent) {
        for (; exponent >= 19; exponent -= 19) multiplyAdd(kPow10[19], 0);
        if (exponent > 0) multiplyAdd(kPow10[exponent], 0);
    }

    // this /= 10^exponent, truncating; returns the remainder's top part as a rounding hint:
    // true when the discarded part is at least half of 10^exponent.
    bool divideByPow10(int exponent) {
        if (exponent <= 0) return false;
        for (; exponent > 19; exponent -= 19) divideBy(kPow10[19]);
        u64 divisor = kPow10[exponent];
        u64 rem = divideBy(divisor);
        return rem >= divisor - rem;
    }

    void add(const Wide& other) {
        int n = size > other.size ? size : other.size;
        u64 carry = 0;
        for (int i = 0; i < n; ++i) {
            u64 a = i < size ? words[i] : 0;
            u64 b = i < other.size ? other.words[i] : 0;
            u128 t = u128(a) + b + carry;
            words[i] = u64(t);
            carry = u64(t >> 64);
        }
        size = n;
        if (carry) words[size++] = carry;
    }

    // this -= other, which must not be larger.
    void subtract(const Wide& other) {
        u64 borrow = 0;
        for (int i = 0; i < size; ++i) {
            u64 b = i < other.size ? other.words[i] : 0;
            u128 t = u128(words[i]) - b - borrow;
            words[i] = u64(t);
            borrow = u64(t >> 64) ? 1 : 0;
        }
        trim();
    }

    friend int compare(const Wide& a, const Wide& b) {
        if (a.size != b.size) return a.size < b.size ? -1 : 1;
        for (int i = a.size - 1; i >= 0; --i)
            if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
        return 0;
    }

    friend Wide multiply(const Wide& a, const Wide& b) {
        Wide r;
        r.size = a.size + b.size;
        for (int i = 0; i < r.size; ++i) r.words[i] = 0;
        for (int i = 0; i < a.size; ++i) {
            u64 carry = 0;
            for (int j = 0; j < b.size; ++j) {
                u128 t = u128(a.words[i]) * b.words[j] + r.words[i + j] + carry;
                r.words[i + j] = u64(t);
                carry = u64(t >> 64);
            }
            r.words[i + b.size] = carry;
        }
        r.trim();
        return r;
    }
};

// Powers of ten as wide integers, computed at compile time: digit counting reads them on every
// wide operation.
inline constexpr int kMaxPow10 = 380;
struct Pow10Table {
    int sizes[kMaxPow10 + 1];
    u64 words[kMaxPow10 + 1][kCapacity];
};
inline constexpr Pow10Table kPow10Table = [] {
    Pow10Table t{};
    t.sizes[0] = 1;
    t.words[0][0] = 1;
    for (int i = 1; i <= kMaxPow10; ++i) {
        u64 carry = 0;
        int n = t.sizes[i - 1];
        for (int k = 0; k < n; ++k) {
            u128 v = u128(t.words[i - 1][k]) * 10 + carry;
            t.words[i][k] = u64(v);
            carry = u64(v >> 64);
        }
        if (carry) t.words[i][n++] = carry;
        t.sizes[i] = n;
    }
    return t;
}();

// w compared with 10^exponent.
inline int compareWithPow10(const Wide& w, int exponent) {
    const int n = kPow10Table.sizes[exponent];
    if (w.size != n) return w.size < n ? -1 : 1;
    const u64* p = kPow10Table.words[exponent];
    for (int i = n - 1; i >= 0; --i)
        if (w.words[i] != p[i]) return w.words[i] < p[i] ? -1 : 1;
    return 0;
}

inline Wide pow10(int exponent) {
    Wide w;
    w.size = kPow10Table.sizes[exponent];
    for (int i = 0; i < w.size; ++i) w.words[i] = kPow10Table.words[exponent][i];
    return w;
}

// 10^0 .. 10^38, every power of ten that fits two words.
inline constexpr std::array<u128, 39> kPow10Double = [] {
    std::array<u128, 39> p{};
    p[0] = 1;
    for (int i = 1; i < 39; ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// Number of decimal digits; 0 for zero.
inline int digitCount(const Wide& w) {
    if (w.size == 0) return 0;
    if (w.size == 1) {
        u64 v = w.words[0];
        int t = (64 - __builtin_clzll(v)) * 1233 >> 12;
        return t + (v >= kPow10[t]);
    }
    int t = w.bitLength() * 1233 >> 12;
    if (w.size == 2) return t + ((u128(w.words[1]) << 64 | w.words[0]) >= kPow10Double[t]);
    return t + (compareWithPow10(w, t) >= 0);
}

// quotient = numerator / divisor, remainder = numerator % divisor; divisor must not be zero.
void divide(const Wide& numerator, const Wide& divisor, Wide& quotient, Wide& remainder);

}  // namespace ruvo::engine::wide
