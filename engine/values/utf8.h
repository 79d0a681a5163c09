// UTF-8 walking for the character functions: character boundaries, code points, and an ASCII
// test that lets the common all-ASCII text take byte-indexed shortcuts.
//
// Malformed input is routine (bytes arrive from files and clients): a byte that does not start a
// well-formed sequence is one character of its own, so every function still terminates and counts
// consistently.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruvo::engine::utf8 {

// Length in bytes of the character starting at s[i] (1 for malformed bytes).
inline size_t charLength(std::string_view s, size_t i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

inline bool isAscii(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) & 0x80) return false;
    return true;
}

inline int64_t charCount(std::string_view s) {
    if (isAscii(s)) return int64_t(s.size());
    int64_t n = 0;
    for (size_t i = 0; i < s.size(); i += charLength(s, i)) ++n;
    return n;
}

// Byte offset of the character with 0-based index `index` (s.size() when past the end).
inline size_t offsetOf(std::string_view s, int64_t index) {
    size_t i = 0;
    for (; i < s.size() && index > 0; --index) i += charLength(s, i);
    return i;
}

// Code point of the character at s[i] (malformed bytes map to themselves, 0x80..0xFF).
inline char32_t decode(std::string_view s, size_t i, size_t length) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (length == 1) return b;
    char32_t cp = b & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

inline void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace ruvo::engine::utf8
