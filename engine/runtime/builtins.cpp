// Built-in functions of STANDARD and the built-in packages. Most wrap the values library; the
// NULL rules of each function (most return NULL for any NULL argument, NVL and friends do not)
// and the procedural error conventions (ORA-06502 for conversions) are applied here.
#include "runtime/builtins.h"

#include "runtime/raw_text.h"
#include "runtime/regexp_functions.h"
#include "runtime/types.h"
#include "syntax/lexer.h"
#include "values/functions.h"

#include <algorithm>
#include <array>

namespace ruvo::engine {

namespace {

bool anyNull(const Value* a, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i].isNull()) return true;
    return false;
}

int64_t intArg(const Value& v) {
    if (v.kind() == VKind::Int) return v.asInt();
    return numOf(v).truncToInt64Clamped();
}

Value text(std::string s) { return Value::ofStr(std::move(s)); }
Value num(const Number& n) {
    if (auto i = n.toInt64(); i && *i >= INT32_MIN && *i <= INT32_MAX)
        return Value::ofInt(int32_t(*i));
    return Value::ofNum(n);
}

// Procedural conversions answer ORA-06502 where SQL would say ORA-01722.
template <class F> auto procedural(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const OraError& e) {
        if (e.code == 1722) throw valueError("character to number conversion error");
        throw;
    }
}

#define NULL_IN_NULL_OUT \
    if (anyNull(a, n)) return Value()

Value fLength(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return Value::ofInt(
        int32_t(textLength(a[0].kind() == VKind::Str ? a[0].asStr() : strOf(a[0]))));
}
Value fSubstr(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    std::string s = strOf(a[0]);
    return text(n == 2 ? substr(s, intArg(a[1])) : substr(s, intArg(a[1]), intArg(a[2])));
}
Value fInstr(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return Value::ofInt(int32_t(
        instr(strOf(a[0]), strOf(a[1]), n > 2 ? intArg(a[2]) : 1, n > 3 ? intArg(a[3]) : 1)));
}
Value fUpper(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(upper(strOf(a[0])));
}
Value fLower(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(lower(strOf(a[0])));
}
Value fInitcap(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(initcap(strOf(a[0])));
}
template <TrimSide Side> Value fTrim(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(n > 1 ? trim(strOf(a[0]), Side, strOf(a[1])) : trim(strOf(a[0]), Side));
}
Value fLtrim(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(n > 1 ? ltrim(strOf(a[0]), strOf(a[1])) : ltrim(strOf(a[0])));
}
Value fRtrim(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(n > 1 ? rtrim(strOf(a[0]), strOf(a[1])) : rtrim(strOf(a[0])));
}
// A pad past the longest VARCHAR2 fails before anything is built.
int64_t padLength(const Value& v) {
    const int64_t length = intArg(v);
    if (length > kMaxVarchar2Bytes) throw valueError("character string buffer too small");
    return length;
}
Value fLpad(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(n > 2 ? lpad(strOf(a[0]), padLength(a[1]), strOf(a[2]))
                      : lpad(strOf(a[0]), padLength(a[1])));
}
Value fRpad(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(n > 2 ? rpad(strOf(a[0]), padLength(a[1]), strOf(a[2]))
                      : rpad(strOf(a[0]), padLength(a[1])));
}
Value fReplace(Frame&, const Value* a, int n) {
    if (a[0].isNull()) return Value();
    return text(replace(strOf(a[0]), strOf(a[1]), n > 2 ? strOf(a[2]) : std::string()));
}
Value fTranslate(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(translate(strOf(a[0]), strOf(a[1]), strOf(a[2])));
}
Value fChr(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(chr(numOf(a[0])));
}
Value fAscii(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(ascii(strOf(a[0])));
}
Value fConcat(Frame&, const Value* a, int) { return text(strOf(a[0]) + strOf(a[1])); }
Value fReverse(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(reverse(strOf(a[0])));
}

Value fToChar(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    if (a[0].kind() == VKind::Date)
        return text(n > 1 ? toChar(a[0].asDate(), strOf(a[1])) : toChar(a[0].asDate()));
    if (a[0].kind() == VKind::Str && n == 1) return a[0];
    return procedural(
        [&] { return text(n > 1 ? toChar(numOf(a[0]), strOf(a[1])) : numOf(a[0]).toString()); });
}
Value fToNumber(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return procedural(
        [&] { return num(n > 1 ? toNumber(strOf(a[0]), strOf(a[1])) : numOf(a[0])); });
}
Value fToDate(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    if (a[0].kind() == VKind::Date) return a[0];
    return Value::ofDate(n > 1 ? toDate(strOf(a[0]), strOf(a[1])) : toDate(strOf(a[0])));
}

Value fRound(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    if (a[0].kind() == VKind::Date)
        return Value::ofDate(n > 1 ? roundDate(a[0].asDate(), strOf(a[1]))
                                   : roundDate(a[0].asDate()));
    if (a[0].kind() == VKind::Int && n == 1) return a[0];
    return num(numOf(a[0]).round(n > 1 ? intArg(a[1]) : 0));
}
Value fTrunc(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    if (a[0].kind() == VKind::Date)
        return Value::ofDate(n > 1 ? truncDate(a[0].asDate(), strOf(a[1]))
                                   : truncDate(a[0].asDate()));
    if (a[0].kind() == VKind::Int && n == 1) return a[0];
    return num(numOf(a[0]).trunc(n > 1 ? intArg(a[1]) : 0));
}
Value fMod(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    if (a[0].kind() == VKind::Int && a[1].kind() == VKind::Int) {
        int32_t x = a[0].asInt(), y = a[1].asInt();
        return Value::ofInt(y == 0 ? x : y == -1 ? 0 : x % y);
    }
    return num(numOf(a[0]).mod(numOf(a[1])));
}
Value fRemainder(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(remainder(numOf(a[0]), numOf(a[1])));
}
Value fAbs(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(numOf(a[0]).abs());
}
Value fSign(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return Value::ofInt(numOf(a[0]).sign());
}
Value fCeil(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(numOf(a[0]).ceil());
}
Value fFloor(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(numOf(a[0]).floor());
}
Value fPower(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(power(numOf(a[0]), numOf(a[1])));
}
Value fSqrt(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(sqrt(numOf(a[0])));
}
Value fExp(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(exp(numOf(a[0])));
}
Value fLn(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(ln(numOf(a[0])));
}
Value fLog(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(log(numOf(a[0]), numOf(a[1])));
}

Value fSysdate(Frame&, const Value*, int) { return Value::ofDate(sysdate()); }
Value fUser(Frame& f, const Value*, int) { return text(f.session->user); }
Value fAddMonths(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return Value::ofDate(addMonths(dateOf(a[0]), intArg(a[1])));
}
Value fLastDay(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return Value::ofDate(lastDay(dateOf(a[0])));
}
Value fMonthsBetween(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return num(monthsBetween(dateOf(a[0]), dateOf(a[1])));
}
Value fNextDay(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return Value::ofDate(nextDay(dateOf(a[0]), strOf(a[1])));
}

Value fNvl(Frame&, const Value* a, int) { return a[0].isNull() ? a[1] : a[0]; }
Value fNvl2(Frame&, const Value* a, int) { return a[0].isNull() ? a[2] : a[1]; }
Value fCoalesce(Frame&, const Value* a, int n) {
    for (int i = 0; i < n; ++i)
        if (!a[i].isNull()) return a[i];
    return Value();
}
Value fNullif(Frame&, const Value* a, int) {
    if (!a[0].isNull() && !a[1].isNull() && compareValues(a[0], a[1]) == 0) return Value();
    return a[0];
}
Value extreme(const Value* a, int n, int sign) {
    if (anyNull(a, n)) return Value();
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (compareValues(a[i], a[best]) * sign > 0) best = i;
    return a[best];
}
// DECODE: NULL matches NULL; an even argument count ends with the default.
Value fDecode(Frame&, const Value* a, int n) {
    for (int i = 1; i + 1 < n; i += 2) {
        bool match =
            a[0].isNull() ? a[i].isNull() : (!a[i].isNull() && compareValues(a[0], a[i]) == 0);
        if (match) return a[i + 1];
    }
    return n % 2 == 0 ? a[n - 1] : Value();
}
Value fRawFromHex(Frame&, const Value* a, int n) {
    NULL_IN_NULL_OUT;
    return text(rawFromHex(strOf(a[0])));
}
// SYS_CONTEXT asks SQL, as STANDARD's own does: the session's context lives with its SQL
// connection. Without a SQL layer there is no context to read.
Value fSysContext(Frame& f, const Value* a, int) {
    if (!f.session->sql) return Value();
    static const ast::SqlStatement query = [] {
        ast::SqlStatement q;
        q.kind = ast::SqlKind::Select;
        q.tokens = tokenize("SELECT SYS_CONTEXT(:NS, :PARAMETER) FROM dual");
        if (!q.tokens.empty() && q.tokens.back().kind == TokenKind::EndOfInput) q.tokens.pop_back();
        return q;
    }();
    SqlResult r =
        f.session->sql->execute(query, SqlBindValues{{":NS", ":PARAMETER"}, {a[0], a[1]}});
    return r.rows.empty() || r.rows[0].empty() ? Value() : r.rows[0][0];
}
template <Value (*F)(const Value*, int)> Value fRegexp(Frame&, const Value* a, int n) {
    return F(a, n);
}
Value fGreatest(Frame&, const Value* a, int n) { return extreme(a, n, 1); }
Value fLeast(Frame&, const Value* a, int n) { return extreme(a, n, -1); }

// An empty LOB is NULL here, as an empty string is.
Value fEmptyLob(Frame&, const Value*, int) { return Value(); }

Value fSqlcode(Frame& f, const Value*, int) {
    auto& h = f.session->handling;
    return Value::ofInt(h.empty() ? 0 : h.back().sqlcode());
}
Value fSqlerrm(Frame& f, const Value* a, int n) {
    if (n == 1) {
        if (a[0].isNull()) return text(sqlerrmFor(0));
        return text(sqlerrmFor(numOf(a[0]).truncToInt64Clamped()));
    }
    auto& h = f.session->handling;
    return text(h.empty() ? sqlerrmFor(0) : h.back().sqlerrm());
}

constexpr std::array kFunctions{
    BuiltinFunction{"LENGTH", 1, 1, fLength, TKind::Int},
    BuiltinFunction{"SUBSTR", 2, 3, fSubstr, TKind::Str},
    BuiltinFunction{"INSTR", 2, 4, fInstr, TKind::Int},
    BuiltinFunction{"UPPER", 1, 1, fUpper, TKind::Str},
    BuiltinFunction{"LOWER", 1, 1, fLower, TKind::Str},
    BuiltinFunction{"INITCAP", 1, 1, fInitcap, TKind::Str},
    BuiltinFunction{"TRIM", 1, 1, fTrim<TrimSide::Both>, TKind::Str},
    BuiltinFunction{"LTRIM", 1, 2, fLtrim, TKind::Str},
    BuiltinFunction{"RTRIM", 1, 2, fRtrim, TKind::Str},
    BuiltinFunction{"LPAD", 2, 3, fLpad, TKind::Str},
    BuiltinFunction{"RPAD", 2, 3, fRpad, TKind::Str},
    BuiltinFunction{"REPLACE", 2, 3, fReplace, TKind::Str},
    BuiltinFunction{"TRANSLATE", 3, 3, fTranslate, TKind::Str},
    BuiltinFunction{"CHR", 1, 1, fChr, TKind::Str},
    BuiltinFunction{"ASCII", 1, 1, fAscii, TKind::Num},
    BuiltinFunction{"CONCAT", 2, 2, fConcat, TKind::Str},
    BuiltinFunction{"REVERSE", 1, 1, fReverse, TKind::Str},
    BuiltinFunction{"SYS_CONTEXT", 2, 3, fSysContext, TKind::Str},
    BuiltinFunction{"HEXTORAW", 1, 1, fRawFromHex, TKind::Str},
    BuiltinFunction{"RAWTOHEX", 1, 1, fRawFromHex, TKind::Str},
    BuiltinFunction{"REGEXP_LIKE", 2, 3, fRegexp<regexpLike>, TKind::Bool},
    BuiltinFunction{"REGEXP_COUNT", 2, 4, fRegexp<regexpCount>, TKind::Num},
    BuiltinFunction{"REGEXP_INSTR", 2, 7, fRegexp<regexpInstr>, TKind::Num},
    BuiltinFunction{"REGEXP_SUBSTR", 2, 6, fRegexp<regexpSubstr>, TKind::Str},
    BuiltinFunction{"REGEXP_REPLACE", 2, 6, fRegexp<regexpReplace>, TKind::Str},
    BuiltinFunction{"TO_CHAR", 1, 3, fToChar, TKind::Str},
    BuiltinFunction{"TO_CLOB", 1, 1, fToChar, TKind::Str},
    BuiltinFunction{"EMPTY_CLOB", 0, 0, fEmptyLob, TKind::Str},
    BuiltinFunction{"TO_NUMBER", 1, 3, fToNumber, TKind::Num},
    BuiltinFunction{"TO_DATE", 1, 3, fToDate, TKind::Date},
    BuiltinFunction{"ROUND", 1, 2, fRound, TKind::Num},
    BuiltinFunction{"TRUNC", 1, 2, fTrunc, TKind::Num},
    BuiltinFunction{"MOD", 2, 2, fMod, TKind::Num},
    BuiltinFunction{"REMAINDER", 2, 2, fRemainder, TKind::Num},
    BuiltinFunction{"ABS", 1, 1, fAbs, TKind::Num},
    BuiltinFunction{"SIGN", 1, 1, fSign, TKind::Num},
    BuiltinFunction{"CEIL", 1, 1, fCeil, TKind::Num},
    BuiltinFunction{"FLOOR", 1, 1, fFloor, TKind::Num},
    BuiltinFunction{"POWER", 2, 2, fPower, TKind::Num},
    BuiltinFunction{"SQRT", 1, 1, fSqrt, TKind::Num},
    BuiltinFunction{"EXP", 1, 1, fExp, TKind::Num},
    BuiltinFunction{"LN", 1, 1, fLn, TKind::Num},
    BuiltinFunction{"LOG", 2, 2, fLog, TKind::Num},
    BuiltinFunction{"SYSDATE", 0, 0, fSysdate, TKind::Date},
    BuiltinFunction{"SYSTIMESTAMP", 0, 0, fSysdate, TKind::Date},
    BuiltinFunction{"USER", 0, 0, fUser, TKind::Str},
    BuiltinFunction{"ADD_MONTHS", 2, 2, fAddMonths, TKind::Date},
    BuiltinFunction{"LAST_DAY", 1, 1, fLastDay, TKind::Date},
    BuiltinFunction{"MONTHS_BETWEEN", 2, 2, fMonthsBetween, TKind::Num},
    BuiltinFunction{"NEXT_DAY", 2, 2, fNextDay, TKind::Date},
    BuiltinFunction{"NVL", 2, 2, fNvl, TKind::Str},
    BuiltinFunction{"NVL2", 3, 3, fNvl2, TKind::Str},
    BuiltinFunction{"COALESCE", 2, 255, fCoalesce, TKind::Str},
    BuiltinFunction{"NULLIF", 2, 2, fNullif, TKind::Str},
    BuiltinFunction{"GREATEST", 1, 255, fGreatest, TKind::Str},
    BuiltinFunction{"LEAST", 1, 255, fLeast, TKind::Str},
    BuiltinFunction{"DECODE", 3, 255, fDecode, TKind::Str},
    BuiltinFunction{"SQLCODE", 0, 0, fSqlcode, TKind::Int},
    BuiltinFunction{"SQLERRM", 0, 1, fSqlerrm, TKind::Str},
};

// ---- procedures

std::string outputText(const Value& v) { return strOf(v); }

void pPutLine(Frame& f, std::vector<Value>& a) { f.session->output.putLine(outputText(a[0])); }
void pPut(Frame& f, std::vector<Value>& a) { f.session->output.put(outputText(a[0])); }
void pNewLine(Frame& f, std::vector<Value>&) { f.session->output.newLine(); }
void pEnable(Frame& f, std::vector<Value>& a) {
    std::optional<long long> limit = 20000;
    if (!a.empty()) limit = a[0].isNull() ? std::nullopt : std::optional<long long>(intArg(a[0]));
    f.session->output.enable(limit);
}
void pDisable(Frame& f, std::vector<Value>&) { f.session->output.disable(); }
void pGetLine(Frame& f, std::vector<Value>& a) {
    auto l = f.session->output.getLine();
    a[0] = l ? text(*l) : Value();
    a[1] = Value::ofInt(l ? 0 : 1);
}
void pGetLines(Frame& f, std::vector<Value>& a) {
    int64_t want = a[1].isNull() ? 0 : intArg(a[1]);
    Value coll = a[0];
    if (coll.kind() != VKind::Coll) throw valueError();
    Collection& c = coll.mutableColl();
    c.deleteAll();
    c.atomicNull = false;
    int64_t got = 0;
    while (got < want) {
        auto l = f.session->output.getLine();
        if (!l) break;
        ++got;
        c.set(CollKey{false, got, {}}, text(*l));
    }
    a[0] = std::move(coll);
    a[1] = Value::ofInt(int32_t(got));
}

void pRaiseApplicationError(Frame& f, std::vector<Value>& a) {
    if (a[0].isNull())
        throw OraError(21000,
                       "error number argument to raise_application_error of  is out of range");
    int64_t code = numOf(a[0]).truncToInt64Clamped();
    if (code < -20999 || code > -20000)
        throw OraError(21000, "error number argument to raise_application_error of " +
                                  std::to_string(code) + " is out of range");
    std::string msg = strOf(a[1]);
    if (msg.size() > 2048) msg.resize(2048);
    bool keep = a.size() > 2 && a[2].kind() == VKind::Bool && a[2].asBool();
    auto& h = f.session->handling;
    if (keep && !h.empty())
        for (auto& l : h.back().lines) msg += "\n" + l;
    throw OraError(int(-code), msg);
}

const std::vector<BuiltinProcedure>& procedures() {
    static const std::vector<BuiltinProcedure> list{
        {"DBMS_OUTPUT.PUT_LINE", 1, 1, pPutLine, {}},
        {"DBMS_OUTPUT.PUT", 1, 1, pPut, {}},
        {"DBMS_OUTPUT.NEW_LINE", 0, 0, pNewLine, {}},
        {"DBMS_OUTPUT.ENABLE", 0, 1, pEnable, {}},
        {"DBMS_OUTPUT.DISABLE", 0, 0, pDisable, {}},
        {"DBMS_OUTPUT.GET_LINE", 2, 2, pGetLine, {0, 1}},
        {"DBMS_OUTPUT.GET_LINES", 2, 2, pGetLines, {0, 1}},
        {"RAISE_APPLICATION_ERROR", 2, 3, pRaiseApplicationError, {}},
        {"DBMS_STANDARD.RAISE_APPLICATION_ERROR", 2, 3, pRaiseApplicationError, {}},
    };
    return list;
}

}  // namespace

const BuiltinFunction& trimFromFunction(TrimSide side) {
    static const BuiltinFunction leading{"TRIM", 1, 2, fTrim<TrimSide::Leading>, TKind::Str};
    static const BuiltinFunction trailing{"TRIM", 1, 2, fTrim<TrimSide::Trailing>, TKind::Str};
    static const BuiltinFunction both{"TRIM", 1, 2, fTrim<TrimSide::Both>, TKind::Str};
    return side == TrimSide::Leading ? leading : side == TrimSide::Trailing ? trailing : both;
}

const BuiltinFunction* findBuiltinFunction(std::string_view name) {
    for (auto& f : kFunctions)
        if (f.name == name) return &f;
    return nullptr;
}

const BuiltinProcedure* findBuiltinProcedure(std::string_view name) {
    for (auto& p : procedures())
        if (p.name == name) return &p;
    return nullptr;
}

bool isBuiltinPackage(std::string_view name) {
    return name == "DBMS_OUTPUT" || name == "DBMS_STANDARD";
}

}  // namespace ruvo::engine
