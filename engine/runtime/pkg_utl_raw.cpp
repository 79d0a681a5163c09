// UTL_RAW: byte operations on RAW values (held as hexadecimal text, raw_text.h).
#include "runtime/supplied_packages.h"

#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/raw_text.h"
#include "runtime/supplied_support.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace ruvo::engine {

namespace {

constexpr const char* kSpec = R"(PACKAGE utl_raw IS
  big_endian CONSTANT PLS_INTEGER := 1;
  little_endian CONSTANT PLS_INTEGER := 2;
  machine_endian CONSTANT PLS_INTEGER := 3;
  FUNCTION cast_to_raw(c IN VARCHAR2) RETURN RAW;
  FUNCTION cast_to_varchar2(r IN RAW) RETURN VARCHAR2;
  FUNCTION length(r IN RAW) RETURN NUMBER;
  FUNCTION concat(r1 IN RAW DEFAULT NULL, r2 IN RAW DEFAULT NULL, r3 IN RAW DEFAULT NULL,
                  r4 IN RAW DEFAULT NULL, r5 IN RAW DEFAULT NULL, r6 IN RAW DEFAULT NULL,
                  r7 IN RAW DEFAULT NULL, r8 IN RAW DEFAULT NULL, r9 IN RAW DEFAULT NULL,
                  r10 IN RAW DEFAULT NULL, r11 IN RAW DEFAULT NULL, r12 IN RAW DEFAULT NULL)
    RETURN RAW;
  FUNCTION substr(r IN RAW, pos IN BINARY_INTEGER, len IN BINARY_INTEGER DEFAULT NULL)
    RETURN RAW;
  FUNCTION bit_and(r1 IN RAW, r2 IN RAW) RETURN RAW;
  FUNCTION bit_or(r1 IN RAW, r2 IN RAW) RETURN RAW;
  FUNCTION bit_xor(r1 IN RAW, r2 IN RAW) RETURN RAW;
  FUNCTION bit_complement(r IN RAW) RETURN RAW;
  FUNCTION compare(r1 IN RAW, r2 IN RAW, pad IN RAW DEFAULT NULL) RETURN NUMBER;
  FUNCTION reverse(r IN RAW) RETURN RAW;
  FUNCTION copies(r IN RAW, n IN NUMBER) RETURN RAW;
  FUNCTION cast_from_binary_integer(n IN BINARY_INTEGER,
                                    endianess IN PLS_INTEGER DEFAULT 1) RETURN RAW;
  FUNCTION cast_to_binary_integer(r IN RAW, endianess IN PLS_INTEGER DEFAULT 1)
    RETURN BINARY_INTEGER;
END utl_raw;)";

// Longest RAW of PL/SQL, in bytes.
constexpr size_t kMaxRawBytes = 32767;

std::string bytesArg(const Value& v) { return v.isNull() ? std::string() : bytesOfRaw(strOf(v)); }

Value rawResult(const std::string& bytes) {
    if (bytes.size() > kMaxRawBytes) throw valueError("raw variable length too long");
    return Value::ofStr(rawFromBytes(bytes));
}

void castToRaw(Frame&, Value* p, Value& result) {
    if (!p[0].isNull()) result = rawResult(strOf(p[0]));
}

void castToVarchar2(Frame&, Value* p, Value& result) { result = Value::ofStr(bytesArg(p[0])); }

void length(Frame&, Value* p, Value& result) {
    if (!p[0].isNull()) result = Value::ofNum(Number(int64_t(bytesArg(p[0]).size())));
}

void concat(Frame& f, Value* p, Value& result) {
    std::string bytes;
    for (size_t i = 0; i < f.routine->params.size(); ++i) bytes += bytesArg(p[i]);
    result = rawResult(bytes);
}

// pos counts from 1, or from the end when negative; 0 and positions past the end are errors,
// as is a length running past the end.
void substr(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) return;
    const std::string bytes = bytesArg(p[0]);
    const int64_t size = int64_t(bytes.size());
    if (p[1].isNull()) throw valueError();
    int64_t pos = intOf(p[1]);
    if (pos < 0) pos = size + pos + 1;
    if (pos < 1 || pos > size) throw valueError();
    int64_t len = p[2].isNull() ? size - pos + 1 : intOf(p[2]);
    if (len < 1 || pos + len - 1 > size) throw valueError();
    result = rawResult(bytes.substr(size_t(pos - 1), size_t(len)));
}

// Bitwise over the shorter length; the rest of the longer one follows unchanged.
template <class Op> void bitwise(Value* p, Value& result, Op op) {
    if (p[0].isNull() || p[1].isNull()) return;
    std::string a = bytesArg(p[0]), b = bytesArg(p[1]);
    if (a.size() < b.size()) std::swap(a, b);
    for (size_t i = 0; i < b.size(); ++i) a[i] = char(op(uint8_t(a[i]), uint8_t(b[i])));
    result = rawResult(a);
}

void bitAnd(Frame&, Value* p, Value& result) { bitwise(p, result, std::bit_and<>{}); }
void bitOr(Frame&, Value* p, Value& result) { bitwise(p, result, std::bit_or<>{}); }
void bitXor(Frame&, Value* p, Value& result) { bitwise(p, result, std::bit_xor<>{}); }

void bitComplement(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) return;
    std::string a = bytesArg(p[0]);
    for (char& c : a) c = char(~c);
    result = rawResult(a);
}

// 0 when equal, else the 1-based position of the first difference; the shorter value is
// extended with the first byte of `pad` (00 by default).
void compare(Frame&, Value* p, Value& result) {
    const std::string a = bytesArg(p[0]), b = bytesArg(p[1]), pad = bytesArg(p[2]);
    const char filler = pad.empty() ? '\0' : pad[0];
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = i < a.size() ? a[i] : filler, y = i < b.size() ? b[i] : filler;
        if (x != y) {
            result = Value::ofNum(Number(int64_t(i + 1)));
            return;
        }
    }
    result = Value::ofNum(Number(0));
}

void reverse(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) throw valueError();
    std::string a = bytesArg(p[0]);
    std::reverse(a.begin(), a.end());
    result = rawResult(a);
}

void copies(Frame&, Value* p, Value& result) {
    if (p[0].isNull() || p[1].isNull()) throw valueError();
    const int64_t n = numOf(p[1]).truncToInt64Clamped();
    if (n < 1) throw valueError();
    const std::string a = bytesArg(p[0]);
    if (a.size() * uint64_t(n) > kMaxRawBytes) throw valueError("raw variable length too long");
    std::string out;
    for (int64_t i = 0; i < n; ++i) out += a;
    result = rawResult(out);
}

bool littleEndian(const Value& endianess) {
    const int e = endianess.isNull() ? 1 : intOf(endianess);
    if (e == 3) return std::endian::native == std::endian::little;
    return e == 2;
}

void castFromBinaryInteger(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) return;
    const uint32_t v = uint32_t(intOf(p[0]));
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(v >> (8 * (3 - i)));
    if (littleEndian(p[1])) std::reverse(bytes.begin(), bytes.end());
    result = rawResult(bytes);
}

void castToBinaryInteger(Frame&, Value* p, Value& result) {
    if (p[0].isNull()) return;
    std::string bytes = bytesArg(p[0]);
    if (bytes.empty() || bytes.size() > 4) throw valueError();
    if (littleEndian(p[1])) std::reverse(bytes.begin(), bytes.end());
    uint32_t v = 0;
    for (unsigned char b : bytes) v = (v << 8) | b;
    result = Value::ofInt(int32_t(v));
}

}  // namespace

void registerUtlRaw() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"CAST_TO_RAW", castToRaw},
                  {"CAST_TO_VARCHAR2", castToVarchar2},
                  {"LENGTH", length},
                  {"CONCAT", concat},
                  {"SUBSTR", substr},
                  {"BIT_AND", bitAnd},
                  {"BIT_OR", bitOr},
                  {"BIT_XOR", bitXor},
                  {"BIT_COMPLEMENT", bitComplement},
                  {"COMPARE", compare},
                  {"REVERSE", reverse},
                  {"COPIES", copies},
                  {"CAST_FROM_BINARY_INTEGER", castFromBinaryInteger},
                  {"CAST_TO_BINARY_INTEGER", castToBinaryInteger}};
    registerNativePackage("UTL_RAW", std::move(pkg));
}

}  // namespace ruvo::engine
