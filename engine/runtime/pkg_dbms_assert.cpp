// DBMS_ASSERT: checks that text is a name (or an existing schema or object) before it goes
// into dynamic SQL, and quotes names and literals. Checks return their input unchanged.
#include "runtime/supplied_packages.h"

#include "runtime/builtins.h"
#include "runtime/errors.h"
#include "runtime/session_state.h"
#include "runtime/sql_names.h"
#include "runtime/supplied_support.h"
#include "values/functions.h"

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE dbms_assert IS
  FUNCTION noop(str VARCHAR2) RETURN VARCHAR2;
  FUNCTION simple_sql_name(str VARCHAR2) RETURN VARCHAR2;
  FUNCTION qualified_sql_name(str VARCHAR2) RETURN VARCHAR2;
  FUNCTION schema_name(str VARCHAR2) RETURN VARCHAR2;
  FUNCTION sql_object_name(str VARCHAR2) RETURN VARCHAR2;
  FUNCTION enquote_name(str VARCHAR2, capitalize BOOLEAN DEFAULT TRUE) RETURN VARCHAR2;
  FUNCTION enquote_literal(str VARCHAR2) RETURN VARCHAR2;
END dbms_assert;)";

[[noreturn]] void invalidSchema() { throw OraError(44001, "invalid schema"); }
[[noreturn]] void invalidObject() { throw OraError(44002, "invalid object name"); }
[[noreturn]] void invalidName() { throw OraError(44003, "invalid SQL name"); }
[[noreturn]] void invalidQualifiedName() { throw OraError(44004, "invalid qualified SQL name"); }

// In a quoted name a quote stands only doubled.
bool quotesPaired(std::string_view body, char quote) {
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != quote) continue;
        if (i + 1 >= body.size() || body[i + 1] != quote) return false;
        ++i;
    }
    return true;
}

// One identifier, blanks around it allowed; a quoted one may hold doubled quotes.
bool isSimpleName(std::string_view s) {
    size_t from = 0, to = s.size();
    while (from < to && isBlank(s[from])) ++from;
    while (to > from && isBlank(s[to - 1])) --to;
    s = s.substr(from, to - from);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.size() > 2 && quotesPaired(s.substr(1, s.size() - 2), '"');
    size_t end = 0;
    return parseIdentifier(s, 0, end) && end == s.size();
}

// A qualified SQL name may have any number of parts; an object name at most owner.name.
constexpr size_t kAnyParts = size_t(-1);

// The whole text is one qualified name (a.b.c@link, blanks around the parts allowed).
std::optional<ParsedName> wholeQualifiedName(const std::string& s, size_t maxParts) {
    auto n = parseQualifiedName(s, 0, maxParts);
    if (!n) return std::nullopt;
    size_t rest = n->end;
    while (rest < s.size() && isBlank(s[rest])) ++rest;
    if (rest != s.size()) return std::nullopt;
    return n;
}

void noop(Frame&, Value* p, Value& result) { result = p[0]; }

void simpleSqlName(Frame&, Value* p, Value& result) {
    if (!isSimpleName(textArg(p[0]))) invalidName();
    result = p[0];
}

void qualifiedSqlName(Frame&, Value* p, Value& result) {
    if (!wholeQualifiedName(textArg(p[0]), kAnyParts)) invalidQualifiedName();
    result = p[0];
}

// The schema name is compared as written: 'scott' is no schema, 'SCOTT' is.
void schemaName(Frame& f, Value* p, Value& result) {
    const std::string name = textArg(p[0]);
    if (name.empty()) invalidSchema();
    if (supplied::query(f, "SELECT 1 FROM all_users WHERE username = :1", {Value::ofStr(name)})
            .rows.empty())
        invalidSchema();
    result = p[0];
}

// An object the session can see: OWNER.NAME, or NAME in the current schema or among the
// supplied packages.
void sqlObjectName(Frame& f, Value* p, Value& result) {
    const std::string text = textArg(p[0]);
    auto n = wholeQualifiedName(text, 2);
    if (!n || !n->dblink.empty()) invalidObject();
    const std::string owner = n->parts.size() == 2 ? n->parts[0] : f.session->currentUser;
    const std::string& name = n->parts.back();
    const bool supplied = (n->parts.size() == 1 || owner == "SYS") &&
                          (findNativePackage(name) || isBuiltinPackage(name));
    if (!supplied &&
        supplied::query(f, "SELECT 1 FROM all_objects WHERE owner = :1 AND object_name = :2",
                        {Value::ofStr(owner), Value::ofStr(name)})
            .rows.empty())
        invalidObject();
    result = p[0];
}

// A name already in quotes stays as it is; otherwise it is quoted, upper-cased first when
// `capitalize`. A lone quote inside is no name.
void enquoteName(Frame&, Value* p, Value& result) {
    const std::string s = textArg(p[0]);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        if (!quotesPaired(std::string_view(s).substr(1, s.size() - 2), '"')) invalidName();
        result = p[0];
        return;
    }
    if (!quotesPaired(s, '"')) invalidName();
    const bool capitalize = p[1].isNull() || p[1].asBool();
    result = Value::ofStr("\"" + (capitalize ? upper(s) : s) + "\"");
}

// Quotes a literal unless it is quoted already; the quotes inside must come in pairs.
void enquoteLiteral(Frame&, Value* p, Value& result) {
    const std::string s = textArg(p[0]);
    std::string_view body = s;
    if (!body.empty() && body.front() == '\'') body.remove_prefix(1);
    if (!body.empty() && body.back() == '\'') body.remove_suffix(1);
    if (!quotesPaired(body, '\'')) throw valueError();
    result = Value::ofStr("'" + std::string(body) + "'");
}

}  // namespace

void registerDbmsAssert() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"NOOP", noop},
                  {"SIMPLE_SQL_NAME", simpleSqlName},
                  {"QUALIFIED_SQL_NAME", qualifiedSqlName},
                  {"SCHEMA_NAME", schemaName},
                  {"SQL_OBJECT_NAME", sqlObjectName},
                  {"ENQUOTE_NAME", enquoteName},
                  {"ENQUOTE_LITERAL", enquoteLiteral}};
    registerNativePackage("DBMS_ASSERT", std::move(pkg));
}

}  // namespace ruvo::engine
