// Hexadecimal text of RAW values; see raw_text.h.
#include "runtime/raw_text.h"

#include "runtime/errors.h"

namespace ruvo::engine {

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string rawFromBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

std::string bytesOfRaw(std::string_view hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2 + 1);
    size_t i = 0;
    int pending = hex.size() % 2 == 1 ? 0 : -1;
    for (; i < hex.size(); ++i) {
        const int d = digitValue(hex[i]);
        if (d < 0) throw valueError("hex to raw conversion error");
        if (pending < 0) {
            pending = d;
        } else {
            bytes += char(pending * 16 + d);
            pending = -1;
        }
    }
    return bytes;
}

std::string rawFromHex(std::string_view hex) {
    for (char c : hex)
        if (digitValue(c) < 0) throw OraError(1465, "invalid hex number");
    return rawFromBytes(bytesOfRaw(hex));
}

}  // namespace ruvo::engine
