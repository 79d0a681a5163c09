// Division of wide integers: Knuth's algorithm D on 64-bit words.
#include "wide_integer.h"

namespace ruvo::engine::wide {

void divide(const Wide& numerator, const Wide& divisor, Wide& quotient, Wide& remainder) {
    if (compare(numerator, divisor) < 0) {
        quotient = Wide{};
        remainder = numerator;
        return;
    }
    if (divisor.size == 1) {
        quotient = numerator;
        remainder = Wide::of(quotient.divideBy(divisor.words[0]));
        return;
    }
    // Normalise so the divisor's top word has its high bit set; quotient digits estimated from
    // the top two words are then off by at most two.
    const int n = divisor.size;
    const int m = numerator.size - n;
    const int shift = __builtin_clzll(divisor.words[n - 1]);
    u64 v[kCapacity];
    u64 u[kCapacity + 1];
    for (int i = n - 1; i > 0; --i)
        v[i] = shift ? (divisor.words[i] << shift) | (divisor.words[i - 1] >> (64 - shift))
                     : divisor.words[i];
    v[0] = divisor.words[0] << shift;
    u[numerator.size] = shift ? numerator.words[numerator.size - 1] >> (64 - shift) : 0;
    for (int i = numerator.size - 1; i > 0; --i)
        u[i] = shift ? (numerator.words[i] << shift) | (numerator.words[i - 1] >> (64 - shift))
                     : numerator.words[i];
    u[0] = numerator.words[0] << shift;

    quotient.size = m + 1;
    for (int j = m; j >= 0; --j) {
        u128 top = (u128(u[j + n]) << 64) | u[j + n - 1];
        u128 qhat = top / v[n - 1];
        u128 rhat = top % v[n - 1];
        while (qhat >> 64 || qhat * v[n - 2] > ((rhat << 64) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >> 64) break;
        }
        // u[j..j+n] -= qhat * v
        u64 borrow = 0;
        u64 carry = 0;
        for (int i = 0; i < n; ++i) {
            u128 p = qhat * v[i] + carry;
            carry = u64(p >> 64);
            u128 t = u128(u[i + j]) - u64(p) - borrow;
            u[i + j] = u64(t);
            borrow = u64(t >> 64) ? 1 : 0;
        }
        u128 t = u128(u[j + n]) - carry - borrow;
        u[j + n] = u64(t);
        if (t >> 64) {  // qhat was one too large: add the divisor back
            --qhat;
            u64 c = 0;
            for (int i = 0; i < n; ++i) {
                u128 s = u128(u[i + j]) + v[i] + c;
                u[i + j] = u64(s);
                c = u64(s >> 64);
            }
            u[j + n] += c;
        }
        quotient.words[j] = u64(qhat);
    }
    quotient.trim();
    remainder.size = n;
    for (int i = 0; i < n; ++i)
        remainder.words[i] = shift ? (u[i] >> shift) | (u[i + 1] << (64 - shift)) : u[i];
    remainder.trim();
}

}  // namespace ruvo::engine::wide
