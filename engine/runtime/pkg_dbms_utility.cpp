// DBMS_UTILITY: the error and call stack texts, timers, and the name-list helpers.
#include "runtime/supplied_packages.h"

#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/session_state.h"
#include "runtime/sql_names.h"
#include "runtime/supplied_support.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE dbms_utility IS
  TYPE uncl_array IS TABLE OF VARCHAR2(227) INDEX BY BINARY_INTEGER;
  TYPE lname_array IS TABLE OF VARCHAR2(4000) INDEX BY BINARY_INTEGER;
  FUNCTION get_time RETURN NUMBER;
  FUNCTION get_cpu_time RETURN NUMBER;
  FUNCTION format_error_stack RETURN VARCHAR2;
  FUNCTION format_error_backtrace RETURN VARCHAR2;
  FUNCTION format_call_stack RETURN VARCHAR2;
  PROCEDURE comma_to_table(list IN VARCHAR2, tablen OUT BINARY_INTEGER, tab OUT uncl_array);
  PROCEDURE comma_to_table(list IN VARCHAR2, tablen OUT BINARY_INTEGER, tab OUT lname_array);
  PROCEDURE table_to_comma(tab IN uncl_array, tablen OUT BINARY_INTEGER, list OUT VARCHAR2);
  PROCEDURE table_to_comma(tab IN lname_array, tablen OUT BINARY_INTEGER, list OUT VARCHAR2);
  PROCEDURE name_tokenize(name IN VARCHAR2, a OUT VARCHAR2, b OUT VARCHAR2, c OUT VARCHAR2,
                          dblink OUT VARCHAR2, nextpos OUT BINARY_INTEGER);
END dbms_utility;)";

// Hundredths of a second; both timers wrap as Oracle's do, so only differences mean anything.
Value hundredths(int64_t nanoseconds) {
    return Value::ofNum(Number((nanoseconds / 10'000'000) % 2147483647));
}

void getTime(Frame&, Value*, Value& result) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    result = hundredths(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void getCpuTime(Frame&, Value*, Value& result) {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    result = hundredths(int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec);
}

// The exception whose handler runs (or none): the error stack functions read it.
const RaisedException* handled(const Frame& f) {
    auto& h = f.session->handling;
    return h.empty() ? nullptr : &h.back();
}

void formatErrorStack(Frame& f, Value*, Value& result) {
    const RaisedException* e = handled(f);
    if (!e) return;
    std::string s;
    if (e->code == 0) s = "ORA-06510: PL/SQL: unhandled user-defined exception\n";
    for (auto& l : e->lines) s += l + "\n";
    result = Value::ofStr(s);
}

void formatErrorBacktrace(Frame& f, Value*, Value& result) {
    const RaisedException* e = handled(f);
    if (!e) return;
    std::string s;
    for (auto& l : e->backtrace) s += l + "\n";
    result = Value::ofStr(s);
}

const char* unitKindName(const UnitInfo& u) {
    if (u.anonymous) return "anonymous block";
    switch (u.type) {
    case UnitType::Procedure: return "procedure";
    case UnitType::Function: return "function";
    case UnitType::Package: return "package";
    case UnitType::PackageBody: return "package body";
    case UnitType::Type: return "type";
    case UnitType::TypeBody: return "type body";
    case UnitType::Trigger: return "trigger";
    }
    return "";
}

// From the caller of DBMS_UTILITY outwards, one line per frame.
void formatCallStack(Frame& f, Value*, Value& result) {
    std::string s =
        "----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n";
    for (const Frame* fr = f.caller; fr; fr = fr->caller) {
        const UnitInfo& u = *fr->routine->unit;
        char buf[64];
        std::snprintf(buf, sizeof buf, "0x%llx%10d  ",
                      (unsigned long long)(uintptr_t(&u) & 0xffffffffffULL), fr->line);
        s += buf;
        s += unitKindName(u);
        if (!u.anonymous) s += " " + u.owner + "." + u.name;
        s += "\n";
    }
    result = Value::ofStr(s);
}

[[noreturn]] void listInvalid(std::string_view rest) {
    throw OraError(20001, "comma-separated list invalid near " + std::string(rest.substr(0, 30)));
}

// Each element keeps its text as written; the table ends with one NULL element after the last.
void commaToTable(Frame& f, Value* p, Value&) {
    const std::string list = textArg(p[0]);
    Collection& tab = supplied::outCollection(f, p, 2);
    int32_t n = 0;
    size_t pos = 0;
    for (;;) {
        auto name = parseQualifiedName(list, pos, 3);
        if (!name) listInvalid(std::string_view(list).substr(pos));
        size_t after = name->end;
        while (after < list.size() && isBlank(list[after])) ++after;
        if (after < list.size() && list[after] != ',')
            listInvalid(std::string_view(list).substr(after));
        tab.set(CollKey{false, ++n, {}}, Value::ofStr(list.substr(pos, after - pos)));
        if (after >= list.size()) break;
        pos = after + 1;
    }
    tab.set(CollKey{false, n + 1, {}}, Value());
    p[1] = Value::ofInt(n);
}

// Elements from index 1 up to the first missing or NULL one.
void tableToComma(Frame&, Value* p, Value&) {
    std::string list;
    int32_t n = 0;
    if (p[0].kind() == VKind::Coll) {
        const Collection& tab = p[0].coll();
        for (;;) {
            Value v = tab.exists(CollKey{false, n + 1, {}}) ? tab.get(CollKey{false, n + 1, {}})
                                                            : Value();
            if (v.isNull()) break;
            if (n++ > 0) list += ",";
            list += strOf(v);
        }
    }
    p[1] = Value::ofInt(n);
    p[2] = Value::ofStr(list);
}

void nameTokenize(Frame&, Value* p, Value&) {
    const std::string name = textArg(p[0]);
    auto parsed = parseQualifiedName(name, 0, 3);
    if (!parsed) throw OraError(931, "missing identifier");
    for (size_t i = 0; i < 3; ++i)
        p[1 + i] = i < parsed->parts.size() ? Value::ofStr(parsed->parts[i]) : Value();
    p[4] = Value::ofStr(parsed->dblink);
    p[5] = Value::ofInt(int32_t(parsed->end));
}

}  // namespace

void registerDbmsUtility() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"GET_TIME", getTime},
                  {"GET_CPU_TIME", getCpuTime},
                  {"FORMAT_ERROR_STACK", formatErrorStack},
                  {"FORMAT_ERROR_BACKTRACE", formatErrorBacktrace},
                  {"FORMAT_CALL_STACK", formatCallStack},
                  {"COMMA_TO_TABLE", commaToTable},
                  {"TABLE_TO_COMMA", tableToComma},
                  {"NAME_TOKENIZE", nameTokenize}};
    registerNativePackage("DBMS_UTILITY", std::move(pkg));
}

}  // namespace ruvo::engine
