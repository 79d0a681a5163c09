// UTL_I18N basics: text to and from the bytes of a character set. The database character set
// is AL32UTF8; UTF-16 and the single-byte Latin-1 and ASCII sets convert too, characters they
// lack becoming the set's replacement character.
#include "runtime/supplied_packages.h"

#include "runtime/errors.h"
#include "runtime/raw_text.h"
#include "runtime/supplied_support.h"
#include "values/functions.h"
#include "values/utf8.h"

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE utl_i18n IS
  FUNCTION string_to_raw(data IN VARCHAR2, dst_charset IN VARCHAR2 DEFAULT NULL) RETURN RAW;
  FUNCTION raw_to_char(data IN RAW, src_charset IN VARCHAR2 DEFAULT NULL) RETURN VARCHAR2;
END utl_i18n;)";

enum class Charset { Utf8, Utf16, Latin1, Ascii };

Charset charsetArg(const Value& v) {
    const std::string name = upper(textArg(v));
    if (name.empty() || name == "AL32UTF8" || name == "UTF8") return Charset::Utf8;
    if (name == "AL16UTF16") return Charset::Utf16;
    if (name == "WE8ISO8859P1") return Charset::Latin1;
    if (name == "US7ASCII") return Charset::Ascii;
    throw valueError();
}

template <class F> void forEachCodePoint(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8::charLength(s, i);
        f(utf8::decode(s, i, n));
        i += n;
    }
}

std::string encode(std::string_view text, Charset cs) {
    if (cs == Charset::Utf8) return std::string(text);
    std::string out;
    forEachCodePoint(text, [&](char32_t cp) {
        if (cs == Charset::Utf16) {
            auto unit = [&out](char32_t u) {
                out += char(u >> 8);
                out += char(u & 0xFF);
            };
            if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        } else if (cs == Charset::Latin1) {
            out += cp <= 0xFF ? char(cp) : char(0xBF);
        } else {
            out += cp <= 0x7F ? char(cp) : '?';
        }
    });
    return out;
}

std::string decode(std::string_view bytes, Charset cs) {
    if (cs == Charset::Utf8) return std::string(bytes);
    std::string out;
    if (cs == Charset::Utf16) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char32_t u = char32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
            if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
                const char32_t low = char32_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]);
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            utf8::append(out, u);
        }
        return out;
    }
    for (unsigned char b : bytes) utf8::append(out, cs == Charset::Ascii && b > 0x7F ? U'?' : b);
    return out;
}

void stringToRaw(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) return;
    result = Value::ofStr(rawFromBytes(encode(textArg(p[0]), charsetArg(p[1]))));
}

void rawToChar(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) return;
    result = Value::ofStr(decode(bytesOfRaw(textArg(p[0])), charsetArg(p[1])));
}

}  // namespace

void registerUtlI18n() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"STRING_TO_RAW", stringToRaw}, {"RAW_TO_CHAR", rawToChar}};
    registerNativePackage("UTL_I18N", std::move(pkg));
}

}  // namespace ruvo::engine
