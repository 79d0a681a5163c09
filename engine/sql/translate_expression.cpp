// Oracle expressions and conditions to SQLite: operator precedence, name resolution (columns win
// over PL/SQL variables, as in Oracle), literals, and the functions both sides know. See
// translator_internal.h.
#include "sql/translator_internal.h"

#include "sql/codec.h"
#include "sql/privileges.h"
#include "sql/schema.h"
#include "values/functions.h"
#include "values/number.h"
#include "values/ora_error.h"

#include <algorithm>
#include <set>

namespace ruvo::engine {

namespace {

// Functions SQLite knows under the Oracle name (aggregates), and ours (functions.cpp).
const std::set<std::string> kAggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
const std::set<std::string> kFunctions = {
    "NVL",           "NVL2",           "DECODE",      "COALESCE",    "NULLIF",       "GREATEST",
    "LEAST",         "TO_CHAR",        "TO_DATE",     "TO_NUMBER",   "SUBSTR",       "INSTR",
    "LENGTH",        "UPPER",          "LOWER",       "INITCAP",     "LTRIM",        "RTRIM",
    "LPAD",          "RPAD",           "REPLACE",     "TRANSLATE",   "CHR",          "ASCII",
    "CONCAT",        "ROUND",          "TRUNC",       "MOD",         "ABS",          "SIGN",
    "CEIL",          "FLOOR",          "POWER",       "SQRT",        "REMAINDER",    "ADD_MONTHS",
    "LAST_DAY",      "MONTHS_BETWEEN", "NEXT_DAY",    "REGEXP_LIKE", "REGEXP_COUNT", "REGEXP_INSTR",
    "REGEXP_SUBSTR", "REGEXP_REPLACE", "SYS_CONTEXT", "HEXTORAW",    "RAWTOHEX",     "TO_CLOB"};

}  // namespace

// A PL/SQL variable or a client's bind becomes one slot however often the statement names it,
// so SQLite binds it once.
std::string Translator::Impl::bindSlot(const std::string& key) {
    auto it = slots.find(key);
    if (it == slots.end()) {
        out.binds.push_back(key);
        it = slots.emplace(key, out.binds.size()).first;
    }
    return "?" + std::to_string(it->second);
}

// A qualifier names the innermost FROM item of that alias, as Oracle resolves it.
const Translator::Impl::Source* Translator::Impl::sourceOf(const std::string& alias) const {
    for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
        for (auto& src : (*s)->sources)
            if (src.alias == alias) return &src;
    return nullptr;
}
// A bare name is a column when any scope, the innermost first, has it.
const Translator::Impl::Scope* Translator::Impl::scopeOfColumn(const std::string& n) const {
    for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
        for (auto& src : (*s)->sources)
            if (std::find(src.columns.begin(), src.columns.end(), n) != src.columns.end())
                return *s;
    return nullptr;
}
// Select-list aliases are names only in the ORDER BY of their own query.
bool Translator::Impl::isSelectAlias(const std::string& n) const {
    return !scopes.empty() && scopes.back()->aliasesVisible &&
           std::find(scopes.back()->aliases.begin(), scopes.back()->aliases.end(), n) !=
               scopes.back()->aliases.end();
}
// seq.NEXTVAL / seq.CURRVAL, when the sequence exists; another schema's takes SELECT on it.
std::string Translator::Impl::sequenceCall(const std::string& owner, const std::string& seq,
                                           const std::string& what) {
    if (!t.schema_.sequenceExists(owner, seq)) return {};
    if (owner != t.user_)
        Privileges(t.schema_.database())
            .requireObject(t.user_, owner, seq, "SELECT", 2289, "sequence does not exist");
    return std::string(what == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") + sqlString(owner) +
           ", " + sqlString(seq) + ")";
}

// A dotted name: a column, a pseudo-column, a sequence value, else a PL/SQL variable. Columns
// come first, as in Oracle; a name that is none of these is ORA-00904.
std::string Translator::Impl::nameReference(const std::vector<std::string>& parts) {
    std::string joined;
    for (auto& p : parts) joined += (joined.empty() ? "" : ".") + p;
    if (parts.size() == 1) {
        const std::string& n = parts[0];
        if (const Scope* owner = scopeOfColumn(n))
            return owner->hierarchy ? hierarchyColumn(*owner->hierarchy, n) : quote(n);
        if (std::string pseudo = hierarchyPseudoColumn(n); !pseudo.empty()) return pseudo;
        if (n == "SYSDATE" || n == "SYSTIMESTAMP" || n == "CURRENT_DATE") return "ora_sysdate()";
        if (n == "USER") return "ora_session_user()";
        if (n == "ROWNUM") return "row_number() OVER ()";
        if (n == "ROWID") return rowidReference();
        if (isSelectAlias(n)) return quote(n);
        if (t.isVariable_(n)) return bindSlot(n);
        invalidIdentifier("\"" + n + "\"");
    }
    if (parts.size() == 2) {
        if (const Source* s = sourceOf(parts[0])) {
            if (parts[1] == "ROWID" && !s->rowidTable.empty()) return rowidOf(*s);
            if (const Hierarchy* h = hierarchyOf(parts[0]);
                h && std::find(s->columns.begin(), s->columns.end(), parts[1]) != s->columns.end())
                return hierarchyColumn(*h, parts[1]);
            if (std::find(s->columns.begin(), s->columns.end(), parts[1]) == s->columns.end())
                invalidIdentifier("\"" + parts[0] + "\".\"" + parts[1] + "\"");
            return quote(parts[0]) + "." + quote(parts[1]);
        }
        if (parts[1] == "NEXTVAL" || parts[1] == "CURRVAL") {
            std::string call = sequenceCall(t.user_, parts[0], parts[1]);
            if (!call.empty()) return call;
        }
    }
    if (parts.size() == 3 && (parts[2] == "NEXTVAL" || parts[2] == "CURRVAL")) {
        std::string call = sequenceCall(parts[0], parts[1], parts[2]);
        if (!call.empty()) return call;
    }
    if (t.isVariable_(joined)) return bindSlot(joined);
    std::string shown;
    for (auto& p : parts) shown += (shown.empty() ? "\"" : ".\"") + p + "\"";
    invalidIdentifier(shown);
}

// A row's ROWID: our text for the table and SQLite's rowid of the row.
std::string Translator::Impl::rowidOf(const Source& src) {
    return "ora_rowid(" + sqlString(src.rowidTable) + ", " + quote(src.alias) + ".rowid)";
}
// ROWID unqualified: the row of the one table of the innermost query block naming one.
std::string Translator::Impl::rowidReference() {
    for (auto s = scopes.rbegin(); s != scopes.rend(); ++s) {
        const Source* found = nullptr;
        for (auto& src : (*s)->sources) {
            if (src.rowidTable.empty()) continue;
            if (found) throw OraError(918, "column ambiguously defined");
            found = &src;
        }
        if (found) return rowidOf(*found);
    }
    invalidIdentifier("\"ROWID\"");
}

// condition OR condition …
std::string Translator::Impl::condition() {
    std::string s = andCondition();
    while (acceptWord("OR")) s += " OR " + andCondition();
    return s;
}
// condition AND condition … (AND binds tighter than OR)
std::string Translator::Impl::andCondition() {
    std::string s = notCondition();
    while (acceptWord("AND")) s += " AND " + notCondition();
    return s;
}
// NOT condition (NOT binds tighter than AND)
std::string Translator::Impl::notCondition() {
    if (word("NOT")) {
        Nesting nesting = deeperExpression();
        advance();
        return "NOT " + notCondition();
    }
    return predicate();
}
// EXISTS (query) | expr { comparison [ANY|SOME] expr | IS [NOT] NULL | [NOT] LIKE pattern
// [ESCAPE c] | [NOT] BETWEEN low AND high | [NOT] IN list } …
std::string Translator::Impl::predicate() {
    if (word("EXISTS") && ahead(1).isSymbol("(")) {
        advance(2);
        std::string q = subquery();
        expectSym(")");
        return "EXISTS (" + q + ")";
    }
    std::string left = additive();
    for (;;) {
        static const char* ops[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">="};
        bool matched = false;
        for (const char* op : ops) {
            if (!sym(op)) continue;
            advance();
            std::string o = op;
            if (o == "!=" || o == "^=" || o == "~=") o = "<>";
            // a < = b written apart
            if ((o == "<" || o == ">") && sym("=")) {
                advance();
                o += "=";
            }
            if (o == "<" && sym(">")) {
                advance();
                o = "<>";
            }
            std::string quant;
            if (word("ANY") || word("SOME") || word("ALL")) {
                quant = cur().text;
                advance();
            }
            std::string right = additive();
            if (!quant.empty()) {
                // x = ANY (list) is IN; others are rare enough to refuse.
                if (quant == "ALL" || o != "=") throw OraError(3001, "unimplemented feature");
                left = left + " IN " + right;
            } else {
                left = left + " " + o + " " + right;
            }
            matched = true;
            break;
        }
        if (matched) continue;
        if (word("IS")) {
            advance();
            bool neg = acceptWord("NOT");
            if (acceptWord("JSON")) {
                if (!acceptWord("STRICT")) acceptWord("LAX");
                left = (neg ? "NOT " : "") + isJson(left);
                continue;
            }
            if (!acceptWord("NULL")) throw OraError(908, "missing NULL keyword");
            left += neg ? " IS NOT NULL" : " IS NULL";
            continue;
        }
        bool neg = false;
        size_t save = position();
        if (word("NOT")) {
            neg = true;
            advance();
        }
        if (acceptWord("LIKE")) {
            std::string pattern = additive();
            std::string call = "ora_like(" + left + ", " + pattern;
            if (acceptWord("ESCAPE")) call += ", " + additive();
            left = (neg ? "NOT " : "") + call + ")";
            continue;
        }
        if (acceptWord("BETWEEN")) {
            std::string low = additive();
            expectWord("AND");
            std::string high = additive();
            left += std::string(neg ? " NOT" : "") + " BETWEEN " + low + " AND " + high;
            continue;
        }
        if (acceptWord("IN")) {
            std::string list = additive();
            if (list.front() != '(') list = "(" + list + ")";
            left += std::string(neg ? " NOT" : "") + " IN " + list;
            continue;
        }
        seek(save);
        return left;
    }
}
// term { + | - | || } term …; arithmetic on NUMBER and DATE and the concatenation of NULL as ''
// are Oracle's, so our functions do them.
std::string Translator::Impl::additive() {
    std::string s = multiplicative();
    for (;;) {
        if (acceptSym("+")) s = "ora_add(" + s + ", " + multiplicative() + ")";
        else if (acceptSym("-")) s = "ora_sub(" + s + ", " + multiplicative() + ")";
        else if (acceptSym("||")) s = "ora_concat(" + s + ", " + multiplicative() + ")";
        else return s;
    }
}
// factor { * | / } factor … in Oracle's decimal arithmetic.
std::string Translator::Impl::multiplicative() {
    std::string s = unary();
    for (;;) {
        if (acceptSym("*")) s = "ora_mul(" + s + ", " + unary() + ")";
        else if (acceptSym("/")) s = "ora_div(" + s + ", " + unary() + ")";
        else return s;
    }
}
// [+ | -] factor; a minus before a literal stays a negative literal. PRIOR and CONNECT_BY_ROOT
// bind as tightly as a sign.
std::string Translator::Impl::unary() {
    if (sym("+") || sym("-")) {
        Nesting nesting = deeperExpression();
        if (acceptSym("+")) return unary();
        advance();  // -
        if (cur().kind == TokenKind::Number) return "-" + primary();
        return "ora_neg(" + unary() + ")";
    }
    if (word("PRIOR")) return prior();
    if (word("CONNECT_BY_ROOT")) return connectByRoot();
    return primary();
}
// A numeric literal SQLite's double keeps exactly stays plain text; one it would round goes as
// our NUMBER value in a blob.
std::string Translator::Impl::numberLiteral(std::string text) {
    if (!text.empty() &&
        (text.back() == 'd' || text.back() == 'D' || text.back() == 'f' || text.back() == 'F'))
        text.pop_back();
    Number n = Number::parse(text);
    if (auto i = n.toInt64()) return std::to_string(*i);
    std::string canonical = n.toString();
    size_t digits = 0;
    for (char c : canonical)
        if (c >= '0' && c <= '9') digits++;
    if (digits <= 15 && canonical.find('E') == std::string::npos)
        return canonical[0] == '.' || (canonical[0] == '-' && canonical[1] == '.')
                   ? (canonical[0] == '-' ? "-0" + canonical.substr(1) : "0" + canonical)
                   : canonical;
    return sqlcodec::hexLiteral("N" + canonical);
}
// literal | bind | ( expr [, expr …] ) | ( query ) | CASE … | DATE '…' | name | function call
std::string Translator::Impl::primary() {
    Nesting nesting = deeperExpression();
    const Token& x = cur();
    switch (x.kind) {
    case TokenKind::Number: advance(); return numberLiteral(x.text);
    case TokenKind::String:
    case TokenKind::NationalString: advance(); return x.text.empty() ? "NULL" : sqlString(x.text);
    case TokenKind::Bind: {
        advance();
        // :NEW.column and :OLD.column of a trigger body are one bind each.
        std::string key = ":" + x.text;
        while (sym(".") && isName(ahead(1))) {
            advance();
            key += "." + name();
        }
        return bindSlot(key);
    }
    case TokenKind::Symbol:
        if (x.isSymbol("(")) {
            advance();
            std::string inner;
            if (word("SELECT") || word("WITH")) inner = subquery();
            else {
                inner = condition();
                while (acceptSym(",")) inner += ", " + condition();
            }
            expectSym(")");
            return "(" + inner + ")";
        }
        throw OraError(936, "missing expression");
    case TokenKind::Identifier:
    case TokenKind::QuotedIdentifier: break;
    case TokenKind::EndOfInput: throw OraError(936, "missing expression");
    case TokenKind::Invalid: throw OraError(911, "invalid character");
    }
    if (x.kind == TokenKind::Identifier) {
        if (x.text == "NULL") {
            advance();
            return "NULL";
        }
        if (x.text == "CASE") return caseExpression();
        if ((x.text == "DATE" || x.text == "TIMESTAMP") && ahead(1).kind == TokenKind::String) {
            advance(2);
            const std::string& lit = tokens()[position() - 1].text;
            Date d = x.text == "DATE" ? toDate(lit, "YYYY-MM-DD")
                                      : toDate(lit.substr(0, 19), "YYYY-MM-DD HH24:MI:SS");
            return sqlcodec::hexLiteral(sqlcodec::dateBlob(d));
        }
        if (isReserved(x.text) && x.text != "LEFT" && x.text != "RIGHT" && x.text != "REPLACE")
            throw OraError(936, "missing expression");
    }
    std::vector<std::string> parts{x.text};
    advance();
    while (sym(".") && (ahead(1).kind == TokenKind::Identifier ||
                        ahead(1).kind == TokenKind::QuotedIdentifier)) {
        parts.push_back(ahead(1).text);
        advance(2);
    }
    if (sym("(")) return functionCall(parts);
    return nameReference(parts);
}
// CASE [selector] WHEN … THEN … [ELSE …] END: both forms are SQLite's too.
std::string Translator::Impl::caseExpression() {
    advance();  // CASE
    std::string s = "CASE";
    if (!word("WHEN")) s += " " + additive();
    while (acceptWord("WHEN")) {
        s += " WHEN " + condition();
        expectWord("THEN");
        s += " THEN " + condition();
    }
    if (acceptWord("ELSE")) s += " ELSE " + condition();
    expectWord("END");
    return s + " END";
}
// name ( args ): aggregates (analytic with OVER), the analytic functions, LISTAGG, TRIM's and
// CAST's own syntax, and the functions of kFunctions;
// any other name is not a function SQL can call here (ORA-00904).
std::string Translator::Impl::functionCall(const std::vector<std::string>& parts) {
    if (parts.size() != 1) invalidIdentifier("\"" + parts.back() + "\"");
    const std::string& f = parts[0];
    advance();  // (
    if (kAggregates.count(f)) {
        std::string s = f + "(";
        if (acceptSym("*")) s += "*";
        else {
            if (acceptWord("DISTINCT")) s += "DISTINCT ";
            else acceptWord("ALL");
            s += condition();
        }
        expectSym(")");
        return s + ")" + overClause(false);
    }
    if (isAnalytic(f)) return analyticCall(f);
    if (f == "LISTAGG") return listagg();
    if (f == "SYS_CONNECT_BY_PATH") return connectByPath();
    if (f == "TRIM") {
        std::string side = "BOTH";
        if (word("LEADING") || word("TRAILING") || word("BOTH")) {
            side = cur().text;
            advance();
        }
        std::string first;
        if (!word("FROM")) first = condition();
        if (acceptWord("FROM")) {
            std::string from = condition();
            expectSym(")");
            return "ora_trim(" + sqlString(side) + ", " + (first.empty() ? "' '" : first) + ", " +
                   from + ")";
        }
        expectSym(")");
        return "TRIM(" + first + ")";
    }
    if (f == "CAST") {
        std::string v = condition();
        expectWord("AS");
        std::string type = name();
        if (sym("(")) {
            advance();
            skipBalanced();
            expectSym(")");
        }
        expectSym(")");
        if (type == "DATE") return "TO_DATE(" + v + ")";
        if (type == "NUMBER" || type == "INTEGER" || type == "INT" || type == "FLOAT")
            return "TO_NUMBER(" + v + ")";
        return "TO_CHAR(" + v + ")";
    }
    if (isJsonFunction(f)) return jsonFunction(f);
    // An empty LOB is NULL here, as an empty string is.
    if (f == "EMPTY_CLOB" || f == "EMPTY_BLOB") {
        expectSym(")");
        return "NULL";
    }
    if (!kFunctions.count(f)) invalidIdentifier("\"" + f + "\"");
    std::string s = f + "(";
    if (!sym(")")) {
        s += condition();
        while (acceptSym(",")) s += ", " + condition();
    }
    expectSym(")");
    return s + ")";
}

}  // namespace ruvo::engine
