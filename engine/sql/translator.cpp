// The Oracle-to-SQLite translation pass; see translator.h.
#include "sql/translator.h"

#include "sql/codec.h"
#include "sql/privileges.h"
#include "values/functions.h"
#include "values/native_stack.h"
#include "values/ora_error.h"

#include <algorithm>
#include <map>
#include <set>

namespace ruvo::engine {

namespace {

const std::set<std::string> kReserved = {
    "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "JOIN",
    "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "USING", "CONNECT", "START", "FOR",
    "INTO", "RETURNING", "RETURN", "SET", "VALUES", "FETCH", "OFFSET", "WITH", "AND", "OR", "THEN",
    "ELSE", "END", "WHEN", "LIMIT", "IS", "NOT", "IN", "LIKE", "BETWEEN", "AS", "SELECT", "OUTER"};

// Functions SQLite knows under the Oracle name (aggregates), and ours (functions.cpp).
const std::set<std::string> kAggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
const std::set<std::string> kFunctions = {
    "NVL", "NVL2", "DECODE", "COALESCE", "NULLIF", "GREATEST", "LEAST", "TO_CHAR", "TO_DATE",
    "TO_NUMBER", "SUBSTR", "INSTR", "LENGTH", "UPPER", "LOWER", "INITCAP", "LTRIM", "RTRIM",
    "LPAD", "RPAD", "REPLACE", "TRANSLATE", "CHR", "ASCII", "CONCAT", "ROUND", "TRUNC", "MOD",
    "ABS", "SIGN", "CEIL", "FLOOR", "POWER", "SQRT", "REMAINDER", "ADD_MONTHS", "LAST_DAY",
    "MONTHS_BETWEEN", "NEXT_DAY"};

std::string quote(const std::string& s) { return quoteIdentifier(s); }

std::string sqlString(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

[[noreturn]] void invalidIdentifier(const std::string& shown) {
    throw OraError(904, shown + ": invalid identifier");
}

// The heading of an expression column is its text, cut to the longest name a client can receive
// (at a character boundary).
std::string cutToIdentifierLength(std::string heading) {
    if (heading.size() <= kMaxIdentifierBytes) return heading;
    size_t cut = kMaxIdentifierBytes;
    while (cut > 0 && (static_cast<unsigned char>(heading[cut]) & 0xC0) == 0x80) --cut;
    heading.resize(cut);
    return heading;
}

// How deep expressions and subqueries may nest; each level is a few frames of this recursive
// pass, so the limits (and the stack check) keep a hostile statement from ending the thread.
constexpr int kMaxExpressionDepth = 1000;
constexpr int kMaxSubqueryDepth = 255;

// One level deeper for as long as it lives.
class Nesting {
public:
    Nesting(int& depth, int max, int code, const char* message) : depth_(depth) {
        if (depth_ >= max || nativeStackLow()) throw OraError(code, message);
        ++depth_;
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& depth_;
};

}  // namespace

struct Translator::Impl {
    Translator& t;
    const std::vector<Token>& tk;
    size_t pos, end;
    Translation out;
    std::map<std::string, size_t> slots;

    struct Source {
        std::string alias;
        std::vector<std::string> columns;
    };
    struct Scope {
        std::vector<Source> sources;
        std::vector<std::string> aliases;  // select-list aliases, for ORDER BY
        bool aliasesVisible = false;
    };
    std::vector<Scope*> scopes;
    std::map<std::string, std::vector<std::string>> ctes;
    int expressionDepth = 0, subqueryDepth = 0;

    // On every path by which expressions recurse: primary (parentheses, CASE, function
    // arguments), unary signs and NOT.
    Nesting deeperExpression() {
        return Nesting(expressionDepth, kMaxExpressionDepth, 3095, "expression level is too deep, maximum 1000");
    }
    Nesting deeperQuery() {
        return Nesting(subqueryDepth, kMaxSubqueryDepth, 1778, "maximum subquery nesting level exceeded");
    }

    Impl(Translator& t, const std::vector<Token>& tk, size_t b, size_t e) : t(t), tk(tk), pos(b), end(e) {}

    // ---- token helpers ----
    bool atEnd() const { return pos >= end; }
    const Token& cur() const {
        static const Token eof;
        return pos < end ? tk[pos] : eof;
    }
    const Token& ahead(size_t k) const {
        static const Token eof;
        return pos + k < end ? tk[pos + k] : eof;
    }
    bool word(const char* w) const { return cur().isWord(w); }
    bool sym(const char* s) const { return cur().isSymbol(s); }
    bool acceptWord(const char* w) {
        if (!word(w)) return false;
        ++pos;
        return true;
    }
    bool acceptSym(const char* s) {
        if (!sym(s)) return false;
        ++pos;
        return true;
    }
    void expectSym(const char* s) {
        if (!acceptSym(s)) {
            if (std::string(s) == ")") throw OraError(907, "missing right parenthesis");
            if (std::string(s) == "(") throw OraError(906, "missing left parenthesis");
            throw OraError(933, "SQL command not properly ended");
        }
    }
    void expectWord(const char* w) {
        if (!acceptWord(w)) throw OraError(933, "SQL command not properly ended");
    }
    bool isName(const Token& x) const {
        return x.kind == TokenKind::QuotedIdentifier || (x.kind == TokenKind::Identifier && !kReserved.count(x.text));
    }
    std::string name() {
        const Token& x = cur();
        if (x.kind != TokenKind::Identifier && x.kind != TokenKind::QuotedIdentifier) {
            if (atEnd()) throw OraError(936, "missing expression");
            throw OraError(903, "invalid table name");
        }
        ++pos;
        return x.text;
    }
    void skipBalanced() {
        int depth = 0;
        while (!atEnd()) {
            if (sym("(")) depth++;
            else if (sym(")")) {
                if (depth == 0) return;
                depth--;
            }
            ++pos;
        }
    }
    std::string bindSlot(const std::string& key) {
        auto it = slots.find(key);
        if (it == slots.end()) {
            out.binds.push_back(key);
            it = slots.emplace(key, out.binds.size()).first;
        }
        return "?" + std::to_string(it->second);
    }

    // ---- name resolution ----
    const Source* sourceOf(const std::string& alias) const {
        for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
            for (auto& src : (*s)->sources)
                if (src.alias == alias) return &src;
        return nullptr;
    }
    bool isColumn(const std::string& n) const {
        for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
            for (auto& src : (*s)->sources)
                if (std::find(src.columns.begin(), src.columns.end(), n) != src.columns.end()) return true;
        return false;
    }
    bool isSelectAlias(const std::string& n) const {
        return !scopes.empty() && scopes.back()->aliasesVisible &&
               std::find(scopes.back()->aliases.begin(), scopes.back()->aliases.end(), n) != scopes.back()->aliases.end();
    }
    std::string sequenceCall(const std::string& owner, const std::string& seq, const std::string& what) {
        if (!t.schema_.sequenceExists(owner, seq)) return {};
        if (owner != t.user_)
            Privileges(t.schema_.database()).requireObject(t.user_, owner, seq, "SELECT", 2289, "sequence does not exist");
        return std::string(what == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") + sqlString(owner) + ", " + sqlString(seq) + ")";
    }

    // A dotted name in an expression.
    std::string nameReference(std::vector<std::string> parts) {
        std::string joined;
        for (auto& p : parts) joined += (joined.empty() ? "" : ".") + p;
        if (parts.size() == 1) {
            const std::string& n = parts[0];
            if (isColumn(n)) return quote(n);
            if (n == "SYSDATE" || n == "SYSTIMESTAMP" || n == "CURRENT_DATE") return "ora_sysdate()";
            if (n == "USER") return "ora_session_user()";
            if (n == "ROWNUM") return "row_number() OVER ()";
            if (isSelectAlias(n)) return quote(n);
            if (t.isVariable_(n)) return bindSlot(n);
            invalidIdentifier("\"" + n + "\"");
        }
        if (parts.size() == 2) {
            if (const Source* s = sourceOf(parts[0])) {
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

    // ---- expressions ----
    std::string condition() {
        std::string s = andCondition();
        while (acceptWord("OR")) s += " OR " + andCondition();
        return s;
    }
    std::string andCondition() {
        std::string s = notCondition();
        while (acceptWord("AND")) s += " AND " + notCondition();
        return s;
    }
    std::string notCondition() {
        if (word("NOT")) {
            Nesting nesting = deeperExpression();
            ++pos;
            return "NOT " + notCondition();
        }
        return predicate();
    }
    std::string predicate() {
        if (word("EXISTS") && ahead(1).isSymbol("(")) {
            pos += 2;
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
                ++pos;
                std::string o = op;
                if (o == "!=" || o == "^=" || o == "~=") o = "<>";
                // a < = b written apart
                if ((o == "<" || o == ">") && sym("=")) { ++pos; o += "="; }
                if (o == "<" && sym(">")) { ++pos; o = "<>"; }
                std::string quant;
                if (word("ANY") || word("SOME") || word("ALL")) {
                    quant = cur().text;
                    ++pos;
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
                ++pos;
                bool neg = acceptWord("NOT");
                expectWord("NULL");
                left += neg ? " IS NOT NULL" : " IS NULL";
                continue;
            }
            bool neg = false;
            size_t save = pos;
            if (word("NOT")) { neg = true; ++pos; }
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
            pos = save;
            return left;
        }
    }
    std::string additive() {
        std::string s = multiplicative();
        for (;;) {
            if (acceptSym("+")) s = "ora_add(" + s + ", " + multiplicative() + ")";
            else if (acceptSym("-")) s = "ora_sub(" + s + ", " + multiplicative() + ")";
            else if (acceptSym("||")) s = "ora_concat(" + s + ", " + multiplicative() + ")";
            else return s;
        }
    }
    std::string multiplicative() {
        std::string s = unary();
        for (;;) {
            if (acceptSym("*")) s = "ora_mul(" + s + ", " + unary() + ")";
            else if (acceptSym("/")) s = "ora_div(" + s + ", " + unary() + ")";
            else return s;
        }
    }
    std::string unary() {
        if (sym("+") || sym("-")) {
            Nesting nesting = deeperExpression();
            if (acceptSym("+")) return unary();
            ++pos;  // -
            if (cur().kind == TokenKind::Number) return "-" + primary();
            return "ora_neg(" + unary() + ")";
        }
        if (word("PRIOR")) throw OraError(3001, "unimplemented feature");
        return primary();
    }
    std::string numberLiteral(std::string text) {
        if (!text.empty() && (text.back() == 'd' || text.back() == 'D' || text.back() == 'f' || text.back() == 'F')) text.pop_back();
        Number n = Number::parse(text);
        if (auto i = n.toInt64()) return std::to_string(*i);
        std::string canonical = n.toString();
        size_t digits = 0;
        for (char c : canonical)
            if (c >= '0' && c <= '9') digits++;
        if (digits <= 15 && canonical.find('E') == std::string::npos) return canonical[0] == '.' || (canonical[0] == '-' && canonical[1] == '.') ? (canonical[0] == '-' ? "-0" + canonical.substr(1) : "0" + canonical) : canonical;
        return sqlcodec::hexLiteral("N" + canonical);
    }
    std::string primary() {
        Nesting nesting = deeperExpression();
        const Token& x = cur();
        switch (x.kind) {
        case TokenKind::Number: ++pos; return numberLiteral(x.text);
        case TokenKind::String:
        case TokenKind::NationalString: ++pos; return x.text.empty() ? "NULL" : sqlString(x.text);
        case TokenKind::Bind: ++pos; return bindSlot(":" + x.text);
        case TokenKind::Symbol:
            if (x.isSymbol("(")) {
                ++pos;
                std::string inner;
                if (word("SELECT") || word("WITH")) inner = subquery();
                else {
                    inner = condition();
                    while (acceptSym(",")) inner += ", " + condition();
                }
                expectSym(")");
                return "(" + inner + ")";
            }
            if (x.isSymbol("*")) throw OraError(936, "missing expression");
            throw OraError(936, "missing expression");
        case TokenKind::Identifier:
        case TokenKind::QuotedIdentifier: break;
        case TokenKind::EndOfInput: throw OraError(936, "missing expression");
        default: throw OraError(911, "invalid character");
        }
        if (x.kind == TokenKind::Identifier) {
            if (x.text == "NULL") { ++pos; return "NULL"; }
            if (x.text == "CASE") return caseExpression();
            if ((x.text == "DATE" || x.text == "TIMESTAMP") && ahead(1).kind == TokenKind::String) {
                pos += 2;
                const std::string& lit = tk[pos - 1].text;
                Date d = x.text == "DATE" ? toDate(lit, "YYYY-MM-DD") : toDate(lit.substr(0, 19), "YYYY-MM-DD HH24:MI:SS");
                return sqlcodec::hexLiteral(sqlcodec::dateBlob(d));
            }
            if (kReserved.count(x.text) && x.text != "LEFT" && x.text != "RIGHT" && x.text != "REPLACE")
                throw OraError(936, "missing expression");
        }
        std::vector<std::string> parts{x.text};
        ++pos;
        while (sym(".") && (ahead(1).kind == TokenKind::Identifier || ahead(1).kind == TokenKind::QuotedIdentifier)) {
            parts.push_back(ahead(1).text);
            pos += 2;
        }
        if (sym("(")) return functionCall(parts);
        return nameReference(parts);
    }
    std::string caseExpression() {
        ++pos;  // CASE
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
    std::string functionCall(const std::vector<std::string>& parts) {
        if (parts.size() != 1) invalidIdentifier("\"" + parts.back() + "\"");
        const std::string& f = parts[0];
        ++pos;  // (
        if (kAggregates.count(f)) {
            std::string s = f + "(";
            if (acceptSym("*")) s += "*";
            else {
                if (acceptWord("DISTINCT")) s += "DISTINCT ";
                else acceptWord("ALL");
                s += condition();
            }
            expectSym(")");
            return s + ")";
        }
        if (f == "TRIM") {
            std::string side = "BOTH";
            if (word("LEADING") || word("TRAILING") || word("BOTH")) { side = cur().text; ++pos; }
            std::string first;
            if (!word("FROM")) first = condition();
            if (acceptWord("FROM")) {
                std::string from = condition();
                expectSym(")");
                return "ora_trim(" + sqlString(side) + ", " + (first.empty() ? "' '" : first) + ", " + from + ")";
            }
            expectSym(")");
            return "TRIM(" + first + ")";
        }
        if (f == "CAST") {
            std::string v = condition();
            expectWord("AS");
            std::string type = name();
            if (sym("(")) { ++pos; skipBalanced(); expectSym(")"); }
            expectSym(")");
            if (type == "DATE") return "TO_DATE(" + v + ")";
            if (type == "NUMBER" || type == "INTEGER" || type == "INT" || type == "FLOAT") return "TO_NUMBER(" + v + ")";
            return "TO_CHAR(" + v + ")";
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

    // ---- queries ----
    std::string subquery() {
        Scope scope;
        scopes.push_back(&scope);
        struct Pop {
            std::vector<Scope*>& s;
            ~Pop() { s.pop_back(); }
        } pop{scopes};
        std::vector<std::string> columns;
        return queryExpression(columns, scope);
    }

    // WITH … / query blocks joined by set operators / ORDER BY.
    std::string queryExpression(std::vector<std::string>& columns, Scope& scope) {
        Nesting nesting = deeperQuery();
        std::string s;
        if (acceptWord("WITH")) {
            s = "WITH ";
            for (;;) {
                std::string n = name();
                expectWord("AS");
                expectSym("(");
                std::vector<std::string> cols;
                Scope inner;
                scopes.push_back(&inner);
                std::string q = queryExpression(cols, inner);
                scopes.pop_back();
                expectSym(")");
                ctes[n] = cols;
                s += quote(n) + " AS (" + q + ")";
                if (!acceptSym(",")) break;
                s += ", ";
            }
            s += " ";
        }
        std::string limit;
        s += queryBlock(columns, scope, limit);
        for (;;) {
            std::string op;
            if (acceptWord("UNION")) op = acceptWord("ALL") ? " UNION ALL " : " UNION ";
            else if (acceptWord("INTERSECT")) op = " INTERSECT ";
            else if (acceptWord("MINUS") || acceptWord("EXCEPT")) op = " EXCEPT ";
            else break;
            Scope other;
            scopes.back() = &other;
            std::vector<std::string> ignored;
            std::string otherLimit;
            s += op + queryBlock(ignored, other, otherLimit);
            scopes.back() = &scope;
        }
        if (word("ORDER") && ahead(1).isWord("BY")) {
            pos += 2;
            scope.aliasesVisible = true;
            s += " ORDER BY ";
            for (bool first = true;; first = false) {
                if (!first) s += ", ";
                s += condition();
                bool desc = false;
                if (acceptWord("DESC")) { desc = true; s += " DESC"; }
                else if (acceptWord("ASC")) s += " ASC";
                if (acceptWord("NULLS")) {
                    if (acceptWord("FIRST")) s += " NULLS FIRST";
                    else { expectWord("LAST"); s += " NULLS LAST"; }
                } else {
                    s += desc ? " NULLS FIRST" : " NULLS LAST";
                }
                if (!acceptSym(",")) break;
            }
            scope.aliasesVisible = false;
        }
        if (word("OFFSET") || word("FETCH")) limit = fetchFirst(limit);
        if (word("FOR") && ahead(1).isWord("UPDATE")) {
            pos += 2;
            while (!atEnd() && !sym(")")) ++pos;
        }
        return s + limit;
    }

    // OFFSET n ROWS / FETCH FIRST|NEXT n ROWS ONLY.
    std::string fetchFirst(std::string limit) {
        std::string offset;
        if (acceptWord("OFFSET")) {
            offset = additive();
            if (!acceptWord("ROWS")) acceptWord("ROW");
        }
        std::string count = "-1";
        if (acceptWord("FETCH")) {
            if (!acceptWord("FIRST")) expectWord("NEXT");
            count = additive();
            if (!acceptWord("ROWS")) acceptWord("ROW");
            expectWord("ONLY");
        }
        return " LIMIT " + count + (offset.empty() ? "" : " OFFSET " + offset) + (limit.empty() ? "" : "");
    }

    std::string queryBlock(std::vector<std::string>& columns, Scope& scope, std::string& limit) {
        if (sym("(")) {
            ++pos;
            std::string q = queryExpression(columns, scope);
            expectSym(")");
            return q;
        }
        if (!acceptWord("SELECT")) throw OraError(928, "missing SELECT keyword");
        std::string s = "SELECT ";
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) s += "DISTINCT ";
        else acceptWord("ALL");
        // The FROM clause first, so the select list can tell columns from variables.
        size_t listStart = pos;
        int depth = 0;
        while (!atEnd()) {
            if (sym("(")) depth++;
            else if (sym(")")) {
                if (depth == 0) break;
                depth--;
            } else if (depth == 0 && word("FROM")) break;
            ++pos;
        }
        size_t listEnd = pos;
        if (!acceptWord("FROM")) throw OraError(923, "FROM keyword not found where expected");
        std::string from = fromClause(scope);
        size_t afterFrom = pos;
        pos = listStart;
        size_t savedEnd = end;
        end = listEnd;
        s += selectList(columns, scope);
        if (!atEnd()) throw OraError(923, "FROM keyword not found where expected");
        end = savedEnd;
        pos = afterFrom;
        s += " FROM " + from;
        if (acceptWord("WHERE")) {
            std::string where = whereClause(limit);
            if (!where.empty()) s += " WHERE " + where;
        }
        if (word("START") || word("CONNECT")) throw OraError(3001, "unimplemented feature");
        if (word("GROUP") && ahead(1).isWord("BY")) {
            pos += 2;
            s += " GROUP BY " + condition();
            while (acceptSym(",")) s += ", " + condition();
        }
        if (acceptWord("HAVING")) s += " HAVING " + condition();
        return s;
    }

    // The WHERE conjuncts, with ROWNUM <= n / < n / = 1 taken out as a LIMIT.
    std::string whereClause(std::string& limit) {
        std::string s;
        for (;;) {
            if (word("ROWNUM") && (ahead(1).isSymbol("<=") || ahead(1).isSymbol("<") || ahead(1).isSymbol("=")) &&
                (ahead(2).kind == TokenKind::Number || ahead(2).kind == TokenKind::Bind) &&
                (pos + 3 >= end || ahead(3).isWord("AND") || !isConjunctContinuation(ahead(3)))) {
                std::string op = ahead(1).text;
                pos += 2;
                std::string n = primary();
                if (op == "<") n = "(" + n + ") - 1";
                else if (op == "=") n = "CASE WHEN " + n + " = 1 THEN 1 ELSE 0 END";
                limit = " LIMIT " + n;
            } else {
                std::string c = notCondition();
                s += (s.empty() ? "" : " AND ") + c;
            }
            if (!acceptWord("AND")) break;
        }
        if (word("OR")) {
            // ROWNUM inside OR is not a simple filter: translate the rest as a whole.
            ++pos;
            s = "(" + s + ") OR " + condition();
        }
        return s;
    }
    static bool isConjunctContinuation(const Token& x) {
        return x.kind == TokenKind::Symbol && !x.isSymbol(")");
    }

    std::string selectList(std::vector<std::string>& columns, Scope& scope) {
        std::string s;
        for (bool first = true;; first = false) {
            if (!first) s += ", ";
            if (sym("*")) {
                ++pos;
                s += "*";
                for (auto& src : scope.sources) columns.insert(columns.end(), src.columns.begin(), src.columns.end());
            } else if ((cur().kind == TokenKind::Identifier || cur().kind == TokenKind::QuotedIdentifier) && ahead(1).isSymbol(".") && ahead(2).isSymbol("*")) {
                const Source* src = sourceOf(cur().text);
                if (!src) invalidIdentifier("\"" + cur().text + "\"");
                s += quote(cur().text) + ".*";
                columns.insert(columns.end(), src->columns.begin(), src->columns.end());
                pos += 3;
            } else {
                size_t start = pos;
                std::string e = condition();
                std::string heading;
                if (acceptWord("AS") || isName(cur())) {
                    if (!atEnd() && cur().text.size() > kMaxIdentifierBytes) throw OraError(972, "identifier is too long");
                    heading = name();
                }
                if (heading.empty()) {
                    if (pos == start + 1 && (tk[start].kind == TokenKind::Identifier || tk[start].kind == TokenKind::QuotedIdentifier)) heading = tk[start].text;
                    else if (pos == start + 3 && tk[start + 1].isSymbol(".")) heading = tk[start + 2].text;
                    else
                        for (size_t i = start; i < pos; ++i) heading += tk[i].kind == TokenKind::String ? sqlString(tk[i].text) : tk[i].text;
                    heading = cutToIdentifierLength(std::move(heading));
                }
                s += e + " AS " + quote(heading);
                columns.push_back(heading);
                scope.aliases.push_back(heading);
            }
            if (!acceptSym(",")) break;
        }
        return s;
    }

    std::string fromClause(Scope& scope) {
        std::string s = tableReference(scope);
        for (;;) {
            if (acceptSym(",")) {
                s += ", " + tableReference(scope);
                continue;
            }
            std::string join;
            if (word("JOIN")) join = "JOIN";
            else if (word("INNER") && ahead(1).isWord("JOIN")) { ++pos; join = "JOIN"; }
            else if (word("CROSS") && ahead(1).isWord("JOIN")) { ++pos; join = "CROSS JOIN"; }
            else if (word("NATURAL") && ahead(1).isWord("JOIN")) { ++pos; join = "NATURAL JOIN"; }
            else if (word("LEFT") || word("RIGHT") || word("FULL")) {
                join = cur().text + " JOIN";
                ++pos;
                acceptWord("OUTER");
                if (!word("JOIN")) throw OraError(905, "missing keyword");
            } else break;
            ++pos;  // JOIN
            s += " " + join + " " + tableReference(scope);
            if (acceptWord("ON")) s += " ON " + condition();
            else if (acceptWord("USING")) {
                expectSym("(");
                s += " USING (" + quote(name());
                while (acceptSym(",")) s += ", " + quote(name());
                expectSym(")");
                s += ")";
            }
        }
        return s;
    }

    std::string tableReference(Scope& scope) {
        Source src;
        std::string s;
        if (sym("(")) {
            ++pos;
            Scope inner;
            scopes.push_back(&inner);
            std::string q = queryExpression(src.columns, inner);
            scopes.pop_back();
            expectSym(")");
            s = "(" + q + ")";
        } else {
            std::string owner, n = name();
            if (acceptSym(".")) {
                owner = n;
                n = name();
            }
            if (owner.empty() && ctes.count(n)) {
                src.columns = ctes[n];
                s = quote(n);
            } else {
                const Relation* r = t.schema_.relation(owner, n);
                if (!r) throw OraError(942, "table or view does not exist");
                requireAccess(*r, "SELECT");
                for (auto& c : r->columns) src.columns.push_back(c.name);
                s = r->sqlite;
            }
            src.alias = n;
        }
        if (isName(cur()) && !word("PARTITION")) src.alias = name();
        if (!src.alias.empty()) s += " AS " + quote(src.alias);
        scope.sources.push_back(std::move(src));
        return s;
    }

    // ---- DML ----
    struct Target {
        const Relation* relation = nullptr;
        std::string alias;
    };
    // Another schema's table takes the object privilege (or its ANY form); the dictionary's DBA_
    // views take SELECT ANY DICTIONARY.
    void requireAccess(const Relation& r, const char* privilege) {
        Privileges privileges(t.schema_.database());
        if (r.owner == "SYS") {
            if (r.name.rfind("DBA_", 0) == 0 && !privileges.hasSystem(t.user_, "SELECT ANY DICTIONARY"))
                throw OraError(942, "table or view does not exist");
        } else if (r.owner != t.user_) {
            privileges.requireObject(t.user_, r.owner, r.name, privilege, 942, "table or view does not exist");
        }
    }
    Target dmlTarget(Scope& scope, std::string& s, const char* privilege) {
        std::string owner, n = name();
        if (acceptSym(".")) {
            owner = n;
            n = name();
        }
        const Relation* r = t.schema_.relation(owner, n);
        if (!r) throw OraError(942, "table or view does not exist");
        if (r->owner == "SYS" && owner != "SYS") throw OraError(1031, "insufficient privileges");
        requireAccess(*r, privilege);
        Target target{r, n};
        if (isName(cur())) target.alias = name();
        Source src{target.alias, {}};
        for (auto& c : r->columns) src.columns.push_back(c.name);
        scope.sources.push_back(src);
        s += r->sqlite + " AS " + quote(target.alias);
        return target;
    }
    std::string stored(const std::string& value, const Relation& r, const ColumnInfo& c) {
        std::string kind;
        if (c.dataType == "NUMBER" || c.dataType == "INTEGER" || c.dataType == "FLOAT") kind = "N";
        else if (c.dataType == "VARCHAR2" || c.dataType == "NVARCHAR2" || c.dataType == "VARCHAR") kind = c.charSemantics ? "C" : "V";
        else if (c.dataType == "CHAR" || c.dataType == "NCHAR") kind = c.charSemantics ? "G" : "F";
        else if (c.dataType == "DATE") kind = "D";
        else return value;
        auto num = [](int64_t v) { return v < 0 ? std::string("NULL") : std::to_string(v); };
        return "ora_store(" + value + ", '" + kind + "', " + std::to_string(c.length) + ", " + num(c.precision) + ", " +
               num(c.scale) + ", " + sqlString("\"" + r.owner + "\".\"" + r.name + "\".\"" + c.name + "\"") + ")";
    }
    std::string returning() {
        if (!acceptWord("RETURNING") && !acceptWord("RETURN")) return {};
        std::string s = " RETURNING ";
        for (bool first = true;; first = false) {
            if (!first) s += ", ";
            s += condition();
            if (!acceptSym(",")) break;
        }
        return s;
    }
    std::string insert(Scope& scope) {
        expectWord("INTO");
        std::string s = "INSERT INTO ";
        Target target = dmlTarget(scope, s, "INSERT");
        const Relation& r = *target.relation;
        std::vector<const ColumnInfo*> cols;
        if (sym("(") && !(ahead(1).isWord("SELECT") || ahead(1).isWord("WITH"))) {
            ++pos;
            do {
                std::string c = name();
                if (acceptSym(".")) c = name();
                const ColumnInfo* ci = r.column(c);
                if (!ci) invalidIdentifier("\"" + c + "\"");
                cols.push_back(ci);
            } while (acceptSym(","));
            expectSym(")");
        } else {
            for (auto& c : r.columns) cols.push_back(&c);
        }
        s += " (";
        for (size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + quote(cols[i]->name);
        s += ")";
        scope.sources.clear();  // VALUES cannot see the target's columns
        if (acceptWord("VALUES")) {
            expectSym("(");
            std::vector<std::string> values;
            do values.push_back(condition());
            while (acceptSym(","));
            expectSym(")");
            if (values.size() < cols.size()) throw OraError(947, "not enough values");
            if (values.size() > cols.size()) throw OraError(913, "too many values");
            s += " VALUES (";
            for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + stored(values[i], r, *cols[i]);
            s += ")";
        } else {
            bool paren = acceptSym("(");
            Scope inner;
            scopes.push_back(&inner);
            std::vector<std::string> qcols;
            std::string q = queryExpression(qcols, inner);
            scopes.pop_back();
            if (paren) expectSym(")");
            if (qcols.size() < cols.size()) throw OraError(947, "not enough values");
            if (qcols.size() > cols.size()) throw OraError(913, "too many values");
            s += " SELECT ";
            for (size_t i = 0; i < qcols.size(); ++i) s += (i ? ", " : "") + stored(quote(qcols[i]), r, *cols[i]);
            s += " FROM (" + q + ") WHERE true";
        }
        Source src{target.alias, {}};
        for (auto& c : r.columns) src.columns.push_back(c.name);
        scope.sources.push_back(src);
        return s + returning();
    }
    std::string update(Scope& scope) {
        std::string s = "UPDATE ";
        Target target = dmlTarget(scope, s, "UPDATE");
        expectWord("SET");
        s += " SET ";
        for (bool first = true;; first = false) {
            if (!first) s += ", ";
            if (sym("(")) {
                ++pos;
                std::string list = "(";
                do {
                    std::string c = name();
                    if (acceptSym(".")) c = name();
                    if (!target.relation->column(c)) invalidIdentifier("\"" + c + "\"");
                    list += (list.size() > 1 ? ", " : "") + quote(c);
                } while (acceptSym(","));
                expectSym(")");
                expectSym("=");
                s += list + ") = " + primary();
            } else {
                std::string c = name();
                if (acceptSym(".")) c = name();
                const ColumnInfo* ci = target.relation->column(c);
                if (!ci) invalidIdentifier("\"" + c + "\"");
                expectSym("=");
                s += quote(c) + " = " + stored(condition(), *target.relation, *ci);
            }
            if (!acceptSym(",")) break;
        }
        if (acceptWord("WHERE")) s += " WHERE " + condition();
        return s + returning();
    }
    std::string remove(Scope& scope) {
        acceptWord("FROM");
        std::string s = "DELETE FROM ";
        dmlTarget(scope, s, "DELETE");
        if (acceptWord("WHERE")) s += " WHERE " + condition();
        return s + returning();
    }

    void finish() {
        if (!atEnd()) throw OraError(933, "SQL command not properly ended");
    }
};

Translator::Translator(Schema& schema, std::string user, std::function<bool(const std::string&)> isVariable)
    : schema_(schema), user_(std::move(user)), isVariable_(std::move(isVariable)) {}

Translation Translator::statement(const std::vector<Token>& tokens, size_t begin, size_t end) {
    Impl p(*this, tokens, begin, end);
    Impl::Scope scope;
    p.scopes.push_back(&scope);
    if (p.word("SELECT") || p.word("WITH") || p.sym("(")) {
        p.out.sql = p.queryExpression(p.out.columns, scope);
    } else if (p.acceptWord("INSERT")) {
        p.out.sql = p.insert(scope);
    } else if (p.acceptWord("UPDATE")) {
        p.out.sql = p.update(scope);
    } else if (p.acceptWord("DELETE")) {
        p.out.sql = p.remove(scope);
    } else {
        throw OraError(900, "invalid SQL statement");
    }
    p.finish();
    return std::move(p.out);
}

Translation Translator::query(const std::vector<Token>& tokens, size_t begin, size_t end) {
    Impl p(*this, tokens, begin, end);
    Impl::Scope scope;
    p.scopes.push_back(&scope);
    p.out.sql = p.queryExpression(p.out.columns, scope);
    p.finish();
    return std::move(p.out);
}

std::string Translator::expression(const std::vector<Token>& tokens, size_t begin, size_t end) {
    Impl p(*this, tokens, begin, end);
    std::string s = p.condition();
    p.finish();
    if (!p.out.binds.empty()) throw OraError(1008, "not all variables bound");
    return s;
}

}  // namespace ruvo::engine
