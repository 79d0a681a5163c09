// The Oracle functions registered on every connection; see functions.h.
#include "sql/functions.h"

#include "sql/codec.h"
#include "sql/database.h"
#include "sql/privileges.h"
#include "runtime/raw_text.h"
#include "runtime/regexp_functions.h"
#include "sql/listagg.h"
#include "sql/session_context.h"
#include "values/functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace ruvo::engine {

namespace {

constexpr int kMaxArgs = 16;
// The longest VARCHAR2 value of SQL (PL/SQL allows more).
constexpr int64_t kMaxSqlStringBytes = 4000;

Number num(const Value& v) {
    switch (v.kind()) {
    case VKind::Num:
    case VKind::Int: return v.toNumber();
    case VKind::Str: return Number::parse(v.asStr());
    case VKind::Date: throw OraError(932, "inconsistent datatypes: expected NUMBER got DATE");
    default: throw OraError(932, "inconsistent datatypes: expected NUMBER got BOOLEAN");
    }
}

std::string text(const Value& v) {
    switch (v.kind()) {
    case VKind::Null: return {};
    case VKind::Str: return v.asStr();
    case VKind::Num:
    case VKind::Int: return v.toNumber().toString();
    case VKind::Date: return toChar(v.asDate());
    default: return v.asBool() ? "TRUE" : "FALSE";
    }
}

Date date(const Value& v) {
    if (v.kind() == VKind::Date) return v.asDate();
    if (v.kind() == VKind::Str) return toDate(v.asStr());
    throw OraError(932, "inconsistent datatypes: expected DATE got NUMBER");
}

int64_t integer(const Value& v) { return num(v).truncToInt64Clamped(); }

Value numV(const Number& n) { return Value::ofNum(n); }
Value strV(std::string s) { return Value::ofStr(std::move(s)); }

bool isNumeric(const Value& v) { return v.kind() == VKind::Num || v.kind() == VKind::Int; }

using Fn = Value (*)(Database& db, const Value* a, int n);

// ---- NULL handling and conditionals ----
Value fNvl(Database&, const Value* a, int) { return a[0].isNull() ? a[1] : a[0]; }
Value fNvl2(Database&, const Value* a, int) { return a[0].isNull() ? a[2] : a[1]; }
Value fDecode(Database&, const Value* a, int n) {
    int i = 1;
    for (; i + 1 < n; i += 2) {
        bool match =
            a[0].isNull()
                ? a[i].isNull()
                : !a[i].isNull() && compareValues(a[0], isNumeric(a[0]) && a[i].kind() == VKind::Str
                                                            ? numV(num(a[i]))
                                                            : a[i]) == 0;
        if (match) return a[i + 1];
    }
    return i < n ? a[i] : Value();
}
Value fGreatest(Database&, const Value* a, int n) {
    Value best = a[0];
    for (int i = 1; i < n; ++i)
        if (compareValues(a[i], best) > 0) best = a[i];
    return best;
}
Value fLeast(Database&, const Value* a, int n) {
    Value best = a[0];
    for (int i = 1; i < n; ++i)
        if (compareValues(a[i], best) < 0) best = a[i];
    return best;
}

// ---- conversion ----
Value fToChar(Database&, const Value* a, int n) {
    if (a[0].kind() == VKind::Date)
        return strV(n > 1 ? toChar(a[0].asDate(), text(a[1])) : toChar(a[0].asDate()));
    if (isNumeric(a[0]))
        return strV(n > 1 ? toChar(a[0].toNumber(), text(a[1])) : a[0].toNumber().toString());
    return a[0];
}
Value fToDate(Database&, const Value* a, int n) {
    if (a[0].kind() == VKind::Date) return a[0];
    return Value::ofDate(n > 1 ? toDate(text(a[0]), text(a[1])) : toDate(text(a[0])));
}
Value fToNumber(Database&, const Value* a, int n) {
    if (isNumeric(a[0])) return a[0];
    return numV(n > 1 ? toNumber(text(a[0]), text(a[1])) : Number::parse(text(a[0])));
}

// ---- text ----
Value fSubstr(Database&, const Value* a, int n) {
    return strV(n > 2 ? substr(text(a[0]), integer(a[1]), integer(a[2]))
                      : substr(text(a[0]), integer(a[1])));
}
Value fInstr(Database&, const Value* a, int n) {
    return numV(Number(
        instr(text(a[0]), text(a[1]), n > 2 ? integer(a[2]) : 1, n > 3 ? integer(a[3]) : 1)));
}
Value fLength(Database&, const Value* a, int) { return numV(Number(textLength(text(a[0])))); }
Value fUpper(Database&, const Value* a, int) { return strV(upper(text(a[0]))); }
Value fLower(Database&, const Value* a, int) { return strV(lower(text(a[0]))); }
Value fInitcap(Database&, const Value* a, int) { return strV(initcap(text(a[0]))); }
Value fTrim(Database&, const Value* a, int) { return strV(trim(text(a[0]))); }
// ora_trim(side, character, s): the TRIM(LEADING 'x' FROM s) forms.
Value fTrimFrom(Database&, const Value* a, int) {
    std::string side = text(a[0]);
    TrimSide s = side == "LEADING"    ? TrimSide::Leading
                 : side == "TRAILING" ? TrimSide::Trailing
                                      : TrimSide::Both;
    return strV(trim(text(a[2]), s, text(a[1])));
}
Value fLtrim(Database&, const Value* a, int n) {
    return strV(n > 1 ? ltrim(text(a[0]), text(a[1])) : ltrim(text(a[0])));
}
Value fRtrim(Database&, const Value* a, int n) {
    return strV(n > 1 ? rtrim(text(a[0]), text(a[1])) : rtrim(text(a[0])));
}
// SQL pads to at most the longest VARCHAR2 of SQL, silently, as Oracle does.
int64_t padLength(const Value& v) { return std::min<int64_t>(integer(v), kMaxSqlStringBytes); }
Value fLpad(Database&, const Value* a, int n) {
    return strV(n > 2 ? lpad(text(a[0]), padLength(a[1]), text(a[2]))
                      : lpad(text(a[0]), padLength(a[1])));
}
Value fRpad(Database&, const Value* a, int n) {
    return strV(n > 2 ? rpad(text(a[0]), padLength(a[1]), text(a[2]))
                      : rpad(text(a[0]), padLength(a[1])));
}
Value fReplace(Database&, const Value* a, int n) {
    if (a[0].isNull()) return Value();
    return strV(replace(text(a[0]), text(a[1]), n > 2 ? text(a[2]) : std::string()));
}
Value fTranslate(Database&, const Value* a, int) {
    return strV(translate(text(a[0]), text(a[1]), text(a[2])));
}
Value fChr(Database&, const Value* a, int) { return strV(chr(num(a[0]))); }
Value fAscii(Database&, const Value* a, int) { return numV(ascii(text(a[0]))); }
// Concatenation in SQL ends at the longest VARCHAR2 of SQL with an error.
Value concatenated(const Value& a, const Value& b) {
    std::string joined = text(a);
    const std::string tail = text(b);
    if (joined.size() + tail.size() > kMaxSqlStringBytes)
        throw OraError(1489, "result of string concatenation is too long");
    return strV(joined + tail);
}
Value fConcat(Database&, const Value* a, int) { return concatenated(a[0], a[1]); }
Value fLike(Database&, const Value* a, int n) {
    bool r = n > 2 ? like(text(a[0]), text(a[1]), text(a[2])) : like(text(a[0]), text(a[1]));
    return Value::ofNum(Number(r ? 1 : 0));
}

// ora_rowid(table, rowid): the 18 characters of an Oracle ROWID, its object part from the
// table's name and its block and row parts from SQLite's rowid, so equal rows give equal text.
Value fRowid(Database&, const Value* a, int) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    uint64_t object = 1469598103934665603ull;  // FNV-1a of the table's name
    for (unsigned char c : text(a[0])) object = (object ^ c) * 1099511628211ull;
    auto encode = [&](uint64_t v, int width) {
        std::string out(size_t(width), 'A');
        for (int i = width - 1; i >= 0; --i, v >>= 6) out[size_t(i)] = digits[v & 63];
        return out;
    };
    return strV(encode(object, 6) + "AAB" + encode(uint64_t(integer(a[1])), 9));
}

// A hierarchical query's child row that is its own ancestor (NOCYCLE leaves such rows out).
Value fConnectByLoop(Database&, const Value*, int) {
    throw OraError(1436, "CONNECT BY loop in user data");
}

// RAW is kept as its hexadecimal text, so both conversions check and normalise the digits.
Value fRawFromHex(Database&, const Value* a, int) { return strV(rawFromHex(text(a[0]))); }

// ---- regular expressions: REGEXP_LIKE is a condition, 1 or 0 to SQLite ----
Value fRegexpLike(Database&, const Value* a, int n) {
    Value r = regexpLike(a, n);
    return r.isNull() ? r : Value::ofInt(r.asBool() ? 1 : 0);
}
template <Value (*F)(const Value*, int)> Value fRegexp(Database&, const Value* a, int n) {
    return F(a, n);
}

// ---- numbers and dates ----
Value fRound(Database&, const Value* a, int n) {
    if (a[0].kind() == VKind::Date)
        return Value::ofDate(n > 1 ? roundDate(a[0].asDate(), text(a[1]))
                                   : roundDate(a[0].asDate()));
    return numV(num(a[0]).round(n > 1 ? integer(a[1]) : 0));
}
Value fTrunc(Database&, const Value* a, int n) {
    if (a[0].kind() == VKind::Date)
        return Value::ofDate(n > 1 ? truncDate(a[0].asDate(), text(a[1]))
                                   : truncDate(a[0].asDate()));
    return numV(num(a[0]).trunc(n > 1 ? integer(a[1]) : 0));
}
Value fMod(Database&, const Value* a, int) { return numV(num(a[0]).mod(num(a[1]))); }
Value fAbs(Database&, const Value* a, int) { return numV(num(a[0]).abs()); }
Value fSign(Database&, const Value* a, int) { return numV(Number(num(a[0]).sign())); }
Value fCeil(Database&, const Value* a, int) { return numV(num(a[0]).ceil()); }
Value fFloor(Database&, const Value* a, int) { return numV(num(a[0]).floor()); }
Value fPower(Database&, const Value* a, int) { return numV(power(num(a[0]), num(a[1]))); }
Value fSqrt(Database&, const Value* a, int) { return numV(sqrt(num(a[0]))); }
Value fRemainder(Database&, const Value* a, int) { return numV(remainder(num(a[0]), num(a[1]))); }
Value fSysdate(Database&, const Value*, int) { return Value::ofDate(sysdate()); }
Value fUser(Database& db, const Value*, int) { return strV(db.user()); }
Value fSessionUser(Database& db, const Value*, int) { return strV(db.sessionUser()); }
// Whether the current user may know of OWNER.NAME: the dictionary's ALL_ views filter on it.
Value fSees(Database& db, const Value* a, int) {
    return Value::ofInt(Privileges(db).sees(db.user(), text(a[0]), text(a[1])) ? 1 : 0);
}
Value fAddMonths(Database&, const Value* a, int) {
    return Value::ofDate(addMonths(date(a[0]), integer(a[1])));
}
Value fLastDay(Database&, const Value* a, int) { return Value::ofDate(lastDay(date(a[0]))); }
Value fMonthsBetween(Database&, const Value* a, int) {
    return numV(monthsBetween(date(a[0]), date(a[1])));
}
Value fNextDay(Database&, const Value* a, int) {
    return Value::ofDate(nextDay(date(a[0]), text(a[1])));
}

// ---- operators ----
Value fConcatOp(Database&, const Value* a, int) { return concatenated(a[0], a[1]); }
Value fAdd(Database&, const Value* a, int) {
    if (a[0].kind() == VKind::Date) return Value::ofDate(a[0].asDate().plusDays(num(a[1])));
    if (a[1].kind() == VKind::Date) return Value::ofDate(a[1].asDate().plusDays(num(a[0])));
    return numV(num(a[0]) + num(a[1]));
}
Value fSub(Database&, const Value* a, int) {
    if (a[0].kind() == VKind::Date) {
        if (a[1].kind() == VKind::Date) return numV(a[0].asDate().daysSince(a[1].asDate()));
        return Value::ofDate(a[0].asDate().plusDays(-num(a[1])));
    }
    return numV(num(a[0]) - num(a[1]));
}
Value fMul(Database&, const Value* a, int) { return numV(num(a[0]) * num(a[1])); }
Value fDiv(Database&, const Value* a, int) { return numV(num(a[0]) / num(a[1])); }
Value fNeg(Database&, const Value* a, int) { return numV(-num(a[0])); }

// ora_store(value, kind, length, precision, scale, column): a value as the column keeps it.
// kind: N number, V varchar2 by bytes, C varchar2 by characters, F char by bytes, G char by
// characters, D date, anything else unchecked.
Value fStore(Database&, const Value* a, int) {
    const Value& v = a[0];
    if (v.isNull()) return v;
    std::string kind = text(a[1]);
    std::string column = text(a[5]);
    if (kind == "N") {
        Number n = num(v);
        int64_t precision = a[3].isNull() ? -1 : integer(a[3]);
        int64_t scale = a[4].isNull() ? (precision >= 0 ? 0 : -1) : integer(a[4]);
        if (scale >= 0 || precision >= 0) n = n.round(scale < 0 ? 0 : scale);
        if (precision >= 0 && !n.isZero() &&
            n.leadingDigitPosition() + 1 > precision - (scale < 0 ? 0 : scale))
            throw OraError(1438, "value larger than specified precision allowed for this column");
        return numV(n);
    }
    if (kind == "D") return Value::ofDate(date(v));
    if (kind == "V" || kind == "C" || kind == "F" || kind == "G") {
        std::string s = text(v);
        bool chars = kind == "C" || kind == "G";
        int64_t max = integer(a[2]);
        int64_t actual = chars ? textLength(s) : int64_t(s.size());
        if (max > 0 && actual > max)
            throw OraError(12899, "value too large for column " + column +
                                      " (actual: " + std::to_string(actual) +
                                      ", maximum: " + std::to_string(max) + ")");
        if ((kind == "F" || kind == "G") && actual < max) s.append(size_t(max - actual), ' ');
        return strV(std::move(s));
    }
    return v;
}

// ---- sequences ----
Value fNextval(Database& db, const Value* a, int) {
    std::string owner = text(a[0]), name = text(a[1]);
    auto st = db.prepare(
        "UPDATE ruvo_sequences SET last_number = CASE WHEN last_number + increment_by > max_value AND cycle_flag = 'Y' "
        "THEN min_value ELSE last_number + increment_by END WHERE owner = ?1 AND name = ?2 "
        "RETURNING last_number, last_number > max_value OR last_number < min_value");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) db.fail(rc);
        throw OraError(2289, "sequence does not exist");
    }
    int64_t value = sqlite3_column_int64(st.get(), 0);
    if (sqlite3_column_int(st.get(), 1))
        throw OraError(8004,
                       "sequence " + name + ".NEXTVAL exceeds MAXVALUE and cannot be instantiated");
    db.sequenceValues[owner + "." + name] = value;
    return numV(Number(value));
}
Value fCurrval(Database& db, const Value* a, int) {
    std::string name = text(a[1]);
    auto it = db.sequenceValues.find(text(a[0]) + "." + name);
    if (it == db.sequenceValues.end())
        throw OraError(8002, "sequence " + name + ".CURRVAL is not yet defined in this session");
    return numV(Number(it->second));
}

struct FunctionDef {
    const char* name;
    int minArgs, maxArgs;  // maxArgs -1: any number
    Fn fn;
    bool nullIn = true;  // any NULL argument gives NULL without calling fn
    bool deterministic = true;
};

const FunctionDef kFunctions[] = {
    {"NVL", 2, 2, fNvl, false},
    {"NVL2", 3, 3, fNvl2, false},
    {"DECODE", 3, -1, fDecode, false},
    {"GREATEST", 1, -1, fGreatest},
    {"LEAST", 1, -1, fLeast},
    {"TO_CHAR", 1, 3, fToChar},
    {"TO_CLOB", 1, 1, fToChar},
    {"TO_DATE", 1, 3, fToDate},
    {"TO_NUMBER", 1, 3, fToNumber},
    {"SUBSTR", 2, 3, fSubstr},
    {"INSTR", 2, 4, fInstr},
    {"LENGTH", 1, 1, fLength},
    {"UPPER", 1, 1, fUpper},
    {"LOWER", 1, 1, fLower},
    {"INITCAP", 1, 1, fInitcap},
    {"TRIM", 1, 1, fTrim},
    {"ora_trim", 3, 3, fTrimFrom},
    {"LTRIM", 1, 2, fLtrim},
    {"RTRIM", 1, 2, fRtrim},
    {"LPAD", 2, 3, fLpad},
    {"RPAD", 2, 3, fRpad},
    {"REPLACE", 2, 3, fReplace, false},
    {"TRANSLATE", 3, 3, fTranslate},
    {"CHR", 1, 1, fChr},
    {"ASCII", 1, 1, fAscii},
    {"CONCAT", 2, 2, fConcat, false},
    {"ora_like", 2, 3, fLike},
    {"ora_rowid", 2, 2, fRowid},
    {"ora_connect_by_loop", 1, 1, fConnectByLoop, false, false},
    {"HEXTORAW", 1, 1, fRawFromHex},
    {"RAWTOHEX", 1, 1, fRawFromHex},
    {"REGEXP_LIKE", 2, 3, fRegexpLike, false},
    {"REGEXP_COUNT", 2, 4, fRegexp<regexpCount>, false},
    {"REGEXP_INSTR", 2, 7, fRegexp<regexpInstr>, false},
    {"REGEXP_SUBSTR", 2, 6, fRegexp<regexpSubstr>, false},
    {"REGEXP_REPLACE", 2, 6, fRegexp<regexpReplace>, false},
    {"ROUND", 1, 2, fRound},
    {"TRUNC", 1, 2, fTrunc},
    {"MOD", 2, 2, fMod},
    {"ABS", 1, 1, fAbs},
    {"SIGN", 1, 1, fSign},
    {"CEIL", 1, 1, fCeil},
    {"FLOOR", 1, 1, fFloor},
    {"POWER", 2, 2, fPower},
    {"SQRT", 1, 1, fSqrt},
    {"REMAINDER", 2, 2, fRemainder},
    {"ADD_MONTHS", 2, 2, fAddMonths},
    {"LAST_DAY", 1, 1, fLastDay},
    {"MONTHS_BETWEEN", 2, 2, fMonthsBetween},
    {"NEXT_DAY", 2, 2, fNextDay},
    {"ora_sysdate", 0, 0, fSysdate, true, false},
    {"ora_user", 0, 0, fUser, true, false},
    {"ora_sees", 2, 2, fSees, true, false},
    {"ora_session_user", 0, 0, fSessionUser, true, false},
    {"ora_concat", 2, 2, fConcatOp, false},
    {"ora_add", 2, 2, fAdd},
    {"ora_sub", 2, 2, fSub},
    {"ora_mul", 2, 2, fMul},
    {"ora_div", 2, 2, fDiv},
    {"ora_neg", 1, 1, fNeg},
    {"ora_store", 6, 6, fStore, false},
    {"ora_nextval", 2, 2, fNextval, true, false},
    {"ora_currval", 2, 2, fCurrval, true, false},
};

struct Binding {
    const FunctionDef* def;
    Database* db;
};

void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* binding = static_cast<const Binding*>(sqlite3_user_data(ctx));
    const FunctionDef* def = binding->def;
    guardedCallback(ctx, [&] {
        Value args[kMaxArgs];
        int n = argc < kMaxArgs ? argc : kMaxArgs;
        for (int i = 0; i < n; ++i) {
            if (def->nullIn && sqlite3_value_type(argv[i]) == SQLITE_NULL) {
                sqlite3_result_null(ctx);
                return;
            }
            args[i] = sqlcodec::fromSqlite(argv[i]);
        }
        sqlcodec::result(ctx, def->fn(*binding->db, args, n));
    });
}

}  // namespace

int compareValues(const Value& a, const Value& b) {
    if (isNumeric(a) && isNumeric(b)) {
        auto c = a.toNumber() <=> b.toNumber();
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.kind() == VKind::Date && b.kind() == VKind::Date) {
        auto ka = int64_t(a.asDate().julianDay()) * 86400 + a.asDate().secondsOfDay();
        auto kb = int64_t(b.asDate().julianDay()) * 86400 + b.asDate().secondsOfDay();
        return ka < kb ? -1 : ka > kb ? 1 : 0;
    }
    return compareText(text(a), text(b));
}

void registerOracleFunctions(Database& db) {
    for (const FunctionDef& f : kFunctions) {
        int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        auto reg = [&](int n) {
            sqlite3_create_function_v2(db.handle(), f.name, n, flags, new Binding{&f, &db}, call,
                                       nullptr, nullptr,
                                       [](void* p) { delete static_cast<Binding*>(p); });
        };
        if (f.maxArgs < 0) reg(-1);
        else
            for (int n = f.minArgs; n <= f.maxArgs; ++n) reg(n);
    }
    registerListagg(db);
    registerSessionContext(db);
}

}  // namespace ruvo::engine
