// Character functions with Oracle's character semantics over UTF-8: SUBSTR, INSTR, LENGTH,
// padding, trimming, REPLACE, TRANSLATE, case mapping, CHR/ASCII, comparisons.
//
// All-ASCII text (the usual case, and the one in hot loops) is indexed by byte; other text is
// walked character by character with utf8.h.
#include <algorithm>
#include <vector>

#include "functions.h"
#include "ora_error.h"
#include "utf8.h"

namespace ruvo::engine {

namespace {

// The characters of a text as views, for functions that index or match by character.
std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8::charLength(s, i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool contains(const std::vector<std::string_view>& set, std::string_view c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

// Case pairs outside ASCII: Latin-1, Latin Extended-A, Greek, Cyrillic, full-width Latin.
char32_t toUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == 1) != oddUpper ? c - 1 : c;
    }
    return c;
}

char32_t toLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0x80) return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c == 0x178) return 0xFF;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == 0) != oddUpper ? c + 1 : c;
    }
    return c;
}

// Letters and digits for INITCAP's word boundaries; every non-ASCII character counts as a letter.
bool isWordCharacter(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

template <typename Map> std::string mapCharacters(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8::charLength(s, i);
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (n == 1 && b >= 0x80) out += char(b);  // malformed byte: kept as it is
        else utf8::append(out, map(utf8::decode(s, i, n)));
        i += n;
    }
    return out;
}

std::string pad(std::string_view s, int64_t length, std::string_view padding, bool left) {
    if (length < 1) return {};
    const int64_t have = utf8::charCount(s);
    if (have >= length) return std::string(s.substr(0, utf8::offsetOf(s, length)));
    if (padding.empty()) return {};
    std::string fill;
    const std::vector<std::string_view> padChars = characters(padding);
    for (int64_t k = 0; k < length - have; ++k) fill += padChars[size_t(k) % padChars.size()];
    return left ? fill + std::string(s) : std::string(s) + fill;
}

[[noreturn]] void throwOutOfRange(int64_t value) {
    throw OraError(1428, "argument '" + std::to_string(value) + "' is out of range");
}

}  // namespace

int64_t textLength(std::string_view s) noexcept { return utf8::charCount(s); }

std::string substr(std::string_view s, int64_t position) { return substr(s, position, INT64_MAX); }

std::string substr(std::string_view s, int64_t position, int64_t length) {
    if (length < 1) return {};
    if (utf8::isAscii(s)) {
        const int64_t n = int64_t(s.size());
        int64_t start = position == 0 ? 0 : position > 0 ? position - 1 : n + position;
        if (start < 0 || start >= n) return {};
        return std::string(s.substr(size_t(start), size_t(std::min(length, n - start))));
    }
    const int64_t n = utf8::charCount(s);
    int64_t start = position == 0 ? 0 : position > 0 ? position - 1 : n + position;
    if (start < 0 || start >= n) return {};
    const size_t from = utf8::offsetOf(s, start);
    const std::string_view rest = s.substr(from);
    return std::string(rest.substr(0, utf8::offsetOf(rest, length)));
}

int64_t instr(std::string_view s, std::string_view search, int64_t position, int64_t occurrence) {
    if (occurrence < 1) throwOutOfRange(occurrence);
    if (position == 0 || search.empty()) return 0;
    const bool ascii = utf8::isAscii(s);
    const int64_t n = ascii ? int64_t(s.size()) : utf8::charCount(s);
    auto byteOffset = [&](int64_t charIndex) {
        return ascii ? size_t(charIndex) : utf8::offsetOf(s, charIndex);
    };
    auto charIndexOf = [&](size_t offset) {
        return ascii ? int64_t(offset) : utf8::charCount(s.substr(0, offset));
    };
    if (position > 0) {
        if (position > n) return 0;
        size_t from = byteOffset(position - 1);
        for (;;) {
            size_t found = s.find(search, from);
            if (found == std::string_view::npos) return 0;
            if (--occurrence == 0) return charIndexOf(found) + 1;
            from = found + utf8::charLength(s, found);
        }
    }
    int64_t last = n + position;  // 0-based index of the last character a match may start at
    if (last < 0) return 0;
    size_t from = byteOffset(last);
    for (;;) {
        size_t found = s.rfind(search, from);
        if (found == std::string_view::npos) return 0;
        if (--occurrence == 0) return charIndexOf(found) + 1;
        if (found == 0) return 0;
        from = found - 1;
    }
}

std::string lpad(std::string_view s, int64_t length, std::string_view padding) {
    return pad(s, length, padding, true);
}

std::string rpad(std::string_view s, int64_t length, std::string_view padding) {
    return pad(s, length, padding, false);
}

std::string ltrim(std::string_view s, std::string_view set) {
    const std::vector<std::string_view> chars = characters(set);
    size_t i = 0;
    while (i < s.size()) {
        size_t n = utf8::charLength(s, i);
        if (!contains(chars, s.substr(i, n))) break;
        i += n;
    }
    return std::string(s.substr(i));
}

std::string rtrim(std::string_view s, std::string_view set) {
    const std::vector<std::string_view> chars = characters(set);
    const std::vector<std::string_view> text = characters(s);
    size_t keep = text.size();
    while (keep > 0 && contains(chars, text[keep - 1])) --keep;
    size_t bytes = 0;
    for (size_t k = 0; k < keep; ++k) bytes += text[k].size();
    return std::string(s.substr(0, bytes));
}

std::string trim(std::string_view s, TrimSide side, std::string_view character) {
    if (utf8::charCount(character) != 1)
        throw OraError(30001, "trim set should have only one character");
    std::string r(s);
    if (side != TrimSide::Trailing) r = ltrim(r, character);
    if (side != TrimSide::Leading) r = rtrim(r, character);
    return r;
}

std::string replace(std::string_view s, std::string_view search, std::string_view replacement) {
    if (search.empty()) return std::string(s);
    std::string out;
    size_t from = 0;
    for (;;) {
        size_t found = s.find(search, from);
        if (found == std::string_view::npos) break;
        out.append(s, from, found - from);
        out += replacement;
        from = found + search.size();
    }
    out.append(s, from);
    return out;
}

std::string translate(std::string_view s, std::string_view from, std::string_view to) {
    const std::vector<std::string_view> fromChars = characters(from), toChars = characters(to);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8::charLength(s, i);
        std::string_view c = s.substr(i, n);
        auto it = std::find(fromChars.begin(), fromChars.end(), c);
        if (it == fromChars.end()) out += c;
        else if (size_t k = size_t(it - fromChars.begin()); k < toChars.size()) out += toChars[k];
        i += n;
    }
    return out;
}

std::string upper(std::string_view s) { return mapCharacters(s, toUpper); }
std::string lower(std::string_view s) { return mapCharacters(s, toLower); }

std::string initcap(std::string_view s) {
    bool wordStart = true;
    return mapCharacters(s, [&](char32_t c) {
        char32_t r = wordStart ? toUpper(c) : toLower(c);
        wordStart = !isWordCharacter(c);
        return r;
    });
}

std::string chr(const Number& code) {
    const int64_t n = code.truncToInt64Clamped();
    if (n < 0 || n > 0xFFFFFFFFll) throwOutOfRange(n);
    std::string out;
    for (int shift = 24; shift > 0; shift -= 8)
        if (n >> shift) out += char((n >> shift) & 0xFF);
    out += char(n & 0xFF);
    return out;
}

Number ascii(std::string_view s) {
    if (s.empty()) return Number();
    int64_t code = 0;
    for (size_t k = 0, n = utf8::charLength(s, 0); k < n; ++k)
        code = code << 8 | static_cast<unsigned char>(s[k]);
    return Number(code);
}

std::string concat(std::string_view a, std::string_view b) {
    std::string r;
    r.reserve(a.size() + b.size());
    r += a;
    r += b;
    return r;
}

std::string reverse(std::string_view s) {
    std::vector<std::string_view> chars = characters(s);
    std::string out;
    out.reserve(s.size());
    for (size_t k = chars.size(); k-- > 0;) out += chars[k];
    return out;
}

int compareText(std::string_view a, std::string_view b) noexcept {
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0;
}

int compareTextPadded(std::string_view a, std::string_view b) noexcept {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace ruvo::engine
