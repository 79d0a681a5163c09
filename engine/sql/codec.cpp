// Value <-> SQLite storage classes; the encoding is described in codec.h.
#include "sql/codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ruvo::engine::sqlcodec {

namespace {

constexpr char kDateTag = 'D';
constexpr char kNumberTag = 'N';
constexpr int kDateBytes = 8;

int significantDigits(const std::string& text) {
    int n = 0;
    bool leading = true;
    size_t end = text.find_first_of("eE");
    if (end == std::string::npos) end = text.size();
    int trailingZeros = 0;
    for (size_t i = 0; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++n;
        trailingZeros = c == '0' ? trailingZeros + 1 : 0;
    }
    return n - trailingZeros;
}

Number fromReal(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    if (auto n = Number::tryParse(buf)) return *n;
    return Number::fromDouble(d);
}

Value decodeBlob(const unsigned char* p, int n) {
    if (n == kDateBytes && p[0] == kDateTag) {
        int32_t jd =
            int32_t(uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4]);
        int32_t secs = int32_t(uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7]);
        return Value::ofDate(Date::fromJulianDay(jd, secs));
    }
    if (n > 1 && p[0] == kNumberTag) {
        if (auto v = Number::tryParse(
                std::string_view(reinterpret_cast<const char*>(p) + 1, size_t(n - 1))))
            return Value::ofNum(*v);
    }
    return Value::ofStr(std::string(reinterpret_cast<const char*>(p), size_t(n)));
}

// One encoder for statement binds and function results.
template <class Sink> void encode(const Value& v, Sink&& sink) {
    switch (v.kind()) {
    case VKind::Null: sink.null(); return;
    case VKind::Int: sink.integer(v.asInt()); return;
    case VKind::Bool: sink.integer(v.asBool() ? 1 : 0); return;
    case VKind::Str: sink.text(v.asStr()); return;
    case VKind::Date: sink.blob(dateBlob(v.asDate())); return;
    case VKind::Num: {
        const Number& n = v.asNum();
        if (auto i = n.toInt64()) {
            sink.integer(*i);
            return;
        }
        std::string text = n.toString();
        if (significantDigits(text) <= 15) {
            sink.real(std::strtod(text.c_str(), nullptr));
            return;
        }
        sink.blob(std::string(1, kNumberTag) + text);
        return;
    }
    default: sink.null(); return;
    }
}

}  // namespace

std::string dateBlob(const Date& d) {
    uint32_t jd = uint32_t(d.julianDay());
    uint32_t s = uint32_t(d.secondsOfDay());
    char b[kDateBytes] = {kDateTag, char(jd >> 24), char(jd >> 16), char(jd >> 8),
                          char(jd), char(s >> 16),  char(s >> 8),   char(s)};
    return std::string(b, kDateBytes);
}

std::string hexLiteral(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "X'";
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + "'";
}

void bind(sqlite3_stmt* stmt, int index, const Value& v) {
    struct {
        sqlite3_stmt* s;
        int i;
        void null() { sqlite3_bind_null(s, i); }
        void integer(int64_t x) { sqlite3_bind_int64(s, i, x); }
        void real(double x) { sqlite3_bind_double(s, i, x); }
        void text(const std::string& t) {
            sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
        }
        void blob(const std::string& b) {
            sqlite3_bind_blob(s, i, b.data(), int(b.size()), SQLITE_TRANSIENT);
        }
    } sink{stmt, index};
    encode(v, sink);
}

void result(sqlite3_context* ctx, const Value& v) {
    struct {
        sqlite3_context* c;
        void null() { sqlite3_result_null(c); }
        void integer(int64_t x) { sqlite3_result_int64(c, x); }
        void real(double x) { sqlite3_result_double(c, x); }
        void text(const std::string& t) {
            sqlite3_result_text(c, t.data(), int(t.size()), SQLITE_TRANSIENT);
        }
        void blob(const std::string& b) {
            sqlite3_result_blob(c, b.data(), int(b.size()), SQLITE_TRANSIENT);
        }
    } sink{ctx};
    encode(v, sink);
}

Value column(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return Value::ofNum(Number(int64_t(sqlite3_column_int64(stmt, i))));
    case SQLITE_FLOAT: return Value::ofNum(fromReal(sqlite3_column_double(stmt, i)));
    case SQLITE_TEXT:
        return Value::ofStr(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                        size_t(sqlite3_column_bytes(stmt, i))));
    case SQLITE_BLOB:
        return decodeBlob(static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i)),
                          sqlite3_column_bytes(stmt, i));
    default: return Value();
    }
}

Value fromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::ofNum(Number(int64_t(sqlite3_value_int64(v))));
    case SQLITE_FLOAT: return Value::ofNum(fromReal(sqlite3_value_double(v)));
    case SQLITE_TEXT:
        return Value::ofStr(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                        size_t(sqlite3_value_bytes(v))));
    case SQLITE_BLOB:
        return decodeBlob(static_cast<const unsigned char*>(sqlite3_value_blob(v)),
                          sqlite3_value_bytes(v));
    default: return Value();
    }
}

}  // namespace ruvo::engine::sqlcodec
