// UTL_CALL_STACK: the interpreter's own frames (depth 1 is the subprogram calling the package),
// and the error stack and backtrace of the exception whose handler runs.
#include "runtime/supplied_packages.h"

#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/session_state.h"
#include "runtime/supplied_support.h"

namespace ruvo::engine {

namespace {

constexpr const char* kSpec = R"(PACKAGE utl_call_stack IS
  TYPE unit_qualified_name IS VARRAY(256) OF VARCHAR2(32767);
  bad_depth_indicator EXCEPTION;
  PRAGMA EXCEPTION_INIT(bad_depth_indicator, -64610);
  FUNCTION dynamic_depth RETURN PLS_INTEGER;
  FUNCTION lexical_depth(dynamic_depth IN PLS_INTEGER) RETURN PLS_INTEGER;
  FUNCTION subprogram(dynamic_depth IN PLS_INTEGER) RETURN unit_qualified_name;
  FUNCTION concatenate_subprogram(qualified_name IN unit_qualified_name) RETURN VARCHAR2;
  FUNCTION unit_line(dynamic_depth IN PLS_INTEGER) RETURN PLS_INTEGER;
  FUNCTION unit_type(dynamic_depth IN PLS_INTEGER) RETURN VARCHAR2;
  FUNCTION owner(dynamic_depth IN PLS_INTEGER) RETURN VARCHAR2;
  FUNCTION current_edition(dynamic_depth IN PLS_INTEGER) RETURN VARCHAR2;
  FUNCTION error_depth RETURN PLS_INTEGER;
  FUNCTION error_number(error_depth IN PLS_INTEGER) RETURN PLS_INTEGER;
  FUNCTION error_msg(error_depth IN PLS_INTEGER) RETURN VARCHAR2;
  FUNCTION backtrace_depth RETURN PLS_INTEGER;
  FUNCTION backtrace_unit(backtrace_depth IN PLS_INTEGER) RETURN VARCHAR2;
  FUNCTION backtrace_line(backtrace_depth IN PLS_INTEGER) RETURN PLS_INTEGER;
END utl_call_stack;)";

[[noreturn]] void badDepth() { throw OraError(64610, "bad depth indicator"); }

// The depth argument as an index from 1 to `count`.
size_t depthArg(const Value& v, size_t count) {
    if (v.isNull()) badDepth();
    const int32_t d = intOf(v);
    if (d < 1 || size_t(d) > count) badDepth();
    return size_t(d);
}

std::vector<const Frame*> callers(const Frame& f) {
    std::vector<const Frame*> frames;
    for (const Frame* fr = f.caller; fr; fr = fr->caller) frames.push_back(fr);
    return frames;
}

const Frame& frameAt(const Frame& f, const Value& depth) {
    auto frames = callers(f);
    return *frames[depthArg(depth, frames.size()) - 1];
}

// PKG.PROC.NESTED: the unit (for packages, triggers and anonymous blocks), then the names of
// the enclosing subprograms outwards in.
std::vector<std::string> qualifiedName(const Frame& fr) {
    std::vector<std::string> names;
    for (const Frame* x = &fr; x && x->routine; x = x->up)
        if (!x->routine->name.empty()) names.insert(names.begin(), x->routine->name);
    const UnitInfo& u = *fr.routine->unit;
    if (u.anonymous) names.insert(names.begin(), "__anonymous_block");
    else if (u.type != UnitType::Procedure && u.type != UnitType::Function)
        names.insert(names.begin(), u.name);
    return names;
}

void dynamicDepth(Frame& f, Value*, Value& result) {
    result = Value::ofInt(int32_t(callers(f).size()));
}

void lexicalDepth(Frame& f, Value* p, Value& result) {
    result = Value::ofInt(int32_t(qualifiedName(frameAt(f, p[0])).size()) - 1);
}

void subprogram(Frame& f, Value* p, Value& result) {
    auto names = qualifiedName(frameAt(f, p[0]));
    auto c = std::make_shared<Collection>(f.routine->returnType);
    c->atomicNull = false;
    for (auto& n : names) c->append(Value::ofStr(n));
    result = Value::ofColl(std::move(c));
}

void concatenateSubprogram(Frame&, Value* p, Value& result) {
    if (p[0].kind() != VKind::Coll) return;
    std::string joined;
    p[0].coll().forEach([&joined](const CollKey&, const Value& v) {
        if (!joined.empty()) joined += ".";
        if (!v.isNull()) joined += strOf(v);
    });
    result = Value::ofStr(joined);
}

void unitLine(Frame& f, Value* p, Value& result) {
    const Frame& fr = frameAt(f, p[0]);
    result = Value::ofInt(fr.line - fr.routine->unit->lineOffset);
}

void unitType(Frame& f, Value* p, Value& result) {
    const UnitInfo& u = *frameAt(f, p[0]).routine->unit;
    const char* kind = "ANONYMOUS BLOCK";
    if (!u.anonymous) switch (u.type) {
        case UnitType::Procedure: kind = "PROCEDURE"; break;
        case UnitType::Function: kind = "FUNCTION"; break;
        case UnitType::Package: kind = "PACKAGE"; break;
        case UnitType::PackageBody: kind = "PACKAGE BODY"; break;
        case UnitType::Type: kind = "TYPE"; break;
        case UnitType::TypeBody: kind = "TYPE BODY"; break;
        case UnitType::Trigger: kind = "TRIGGER"; break;
        }
    result = Value::ofStr(kind);
}

void owner(Frame& f, Value* p, Value& result) {
    const UnitInfo& u = *frameAt(f, p[0]).routine->unit;
    if (!u.anonymous) result = Value::ofStr(u.owner);
}

// Editions are not kept: every unit is in none.
void currentEdition(Frame& f, Value* p, Value&) { frameAt(f, p[0]); }

// The error lines of the handled exception, most recent first ("ORA-01476: divisor …").
std::vector<std::string> errorLines(const Frame& f) {
    auto& h = f.session->handling;
    if (h.empty()) return {};
    std::vector<std::string> lines = h.back().lines;
    if (h.back().code == 0)
        lines.insert(lines.begin(), "ORA-06510: PL/SQL: unhandled user-defined exception");
    return lines;
}

void errorDepth(Frame& f, Value*, Value& result) {
    result = Value::ofInt(int32_t(errorLines(f).size()));
}

void errorNumber(Frame& f, Value* p, Value& result) {
    auto lines = errorLines(f);
    const std::string& l = lines[depthArg(p[0], lines.size()) - 1];
    const size_t dash = l.find('-');
    result = Value::ofInt(dash == std::string::npos ? 0 : std::atoi(l.c_str() + dash + 1));
}

void errorMsg(Frame& f, Value* p, Value& result) {
    auto lines = errorLines(f);
    const std::string& l = lines[depthArg(p[0], lines.size()) - 1];
    const size_t colon = l.find(": ");
    result = Value::ofStr(colon == std::string::npos ? l : l.substr(colon + 2));
}

const std::vector<std::string>& backtrace(const Frame& f) {
    static const std::vector<std::string> none;
    auto& h = f.session->handling;
    return h.empty() ? none : h.back().backtrace;
}

// Depth 1 is where the exception was raised, as the first line of FORMAT_ERROR_BACKTRACE.
const std::string& backtraceAt(const Frame& f, const Value& depth) {
    auto& lines = backtrace(f);
    return lines[depthArg(depth, lines.size()) - 1];
}

void backtraceDepth(Frame& f, Value*, Value& result) {
    result = Value::ofInt(int32_t(backtrace(f).size()));
}

// `ORA-06512: at "SCOTT.P", line 3` names SCOTT.P; `at line 3` (an anonymous block) none.
void backtraceUnit(Frame& f, Value* p, Value& result) {
    const std::string& l = backtraceAt(f, p[0]);
    const size_t open = l.find('"');
    if (open == std::string::npos) return;
    result = Value::ofStr(l.substr(open + 1, l.find('"', open + 1) - open - 1));
}

void backtraceLine(Frame& f, Value* p, Value& result) {
    const std::string& l = backtraceAt(f, p[0]);
    const size_t at = l.rfind("line ");
    result = Value::ofInt(at == std::string::npos ? 0 : std::atoi(l.c_str() + at + 5));
}

}  // namespace

void registerUtlCallStack() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"DYNAMIC_DEPTH", dynamicDepth},
                  {"LEXICAL_DEPTH", lexicalDepth},
                  {"SUBPROGRAM", subprogram},
                  {"CONCATENATE_SUBPROGRAM", concatenateSubprogram},
                  {"UNIT_LINE", unitLine},
                  {"UNIT_TYPE", unitType},
                  {"OWNER", owner},
                  {"CURRENT_EDITION", currentEdition},
                  {"ERROR_DEPTH", errorDepth},
                  {"ERROR_NUMBER", errorNumber},
                  {"ERROR_MSG", errorMsg},
                  {"BACKTRACE_DEPTH", backtraceDepth},
                  {"BACKTRACE_UNIT", backtraceUnit},
                  {"BACKTRACE_LINE", backtraceLine}};
    registerNativePackage("UTL_CALL_STACK", std::move(pkg));
}

}  // namespace ruvo::engine
