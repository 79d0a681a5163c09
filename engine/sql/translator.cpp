// The Oracle-to-SQLite translation pass: entry points and what every area shares; see
// translator.h and translator_internal.h.
#include "sql/translator_internal.h"

#include "sql/privileges.h"
#include "sql/schema.h"
#include "values/native_stack.h"
#include "values/ora_error.h"

#include <set>

namespace ruvo::engine {

namespace {

// Queries and DML report any token out of place as a statement not properly ended; a name cut
// off by the end of the text reads as a missing operand.
const CursorErrorPolicy kStatementErrors{{933, "SQL command not properly ended"},
                                         {933, "SQL command not properly ended"},
                                         {933, "SQL command not properly ended"},
                                         {903, "invalid table name"},
                                         {936, "missing expression"}};

// Words that end an expression or a clause where an alias could otherwise stand.
const std::set<std::string> kReserved = {
    "FROM",    "WHERE", "GROUP", "ORDER", "HAVING",    "UNION",  "INTERSECT", "MINUS",  "EXCEPT",
    "JOIN",    "INNER", "LEFT",  "RIGHT", "FULL",      "CROSS",  "NATURAL",   "ON",     "USING",
    "CONNECT", "START", "FOR",   "INTO",  "RETURNING", "RETURN", "SET",       "VALUES", "FETCH",
    "OFFSET",  "WITH",  "AND",   "OR",    "THEN",      "ELSE",   "END",       "WHEN",   "LIMIT",
    "IS",      "NOT",   "IN",    "LIKE",  "BETWEEN",   "AS",     "SELECT",    "OUTER"};

}  // namespace

Translator::Impl::Impl(Translator& t, const std::vector<Token>& tokens, size_t begin, size_t end)
    : TokenCursor(tokens, begin, end, kStatementErrors), t(t) {}

// The stack check stands beside the counter: a thread's stack may end before the limit does.
Translator::Impl::Nesting::Nesting(int& depth, int max, int code, const char* message)
    : depth_(depth) {
    if (depth_ >= max || nativeStackLow()) throw OraError(code, message);
    ++depth_;
}

// On every path by which expressions recurse: primary (parentheses, CASE, function arguments),
// unary signs and NOT. Oracle's own limit is ORA-03095.
Translator::Impl::Nesting Translator::Impl::deeperExpression() {
    return Nesting(expressionDepth, kMaxExpressionDepth, 3095,
                   "expression level is too deep, maximum 1000");
}

// Every query expression, whether a subquery, an inline view or a WITH query (ORA-01778).
Translator::Impl::Nesting Translator::Impl::deeperQuery() {
    return Nesting(subqueryDepth, kMaxSubqueryDepth, 1778,
                   "maximum subquery nesting level exceeded");
}

// Names are written quoted: Oracle's upper-cased and quoted names both keep their exact spelling.
std::string Translator::Impl::quote(const std::string& name) { return quoteIdentifier(name); }

// A string literal, quotes doubled as both dialects write them.
std::string Translator::Impl::sqlString(const std::string& text) { return sqlLiteral(text); }

// ORA-00904 shows the name as the statement spelled it, each part in double quotes.
void Translator::Impl::invalidIdentifier(const std::string& shown) {
    throw OraError(904, shown + ": invalid identifier");
}

bool Translator::Impl::isReserved(const std::string& word) { return kReserved.count(word) > 0; }

// A word that can be a name here (an alias, say): a quoted identifier, or one not reserved.
bool Translator::Impl::isName(const Token& x) const {
    return x.kind == TokenKind::QuotedIdentifier ||
           (x.kind == TokenKind::Identifier && !isReserved(x.text));
}

// Another schema's table takes the object privilege (or its ANY form); the dictionary's DBA_
// views take SELECT ANY DICTIONARY. What the user may not use is, to Oracle, not there at all.
void Translator::Impl::requireAccess(const Relation& r, const char* privilege) {
    Privileges privileges(t.schema_.database());
    if (r.owner == "SYS") {
        if (r.name.rfind("DBA_", 0) == 0 && !privileges.hasSystem(t.user_, "SELECT ANY DICTIONARY"))
            throw OraError(942, "table or view does not exist");
    } else if (r.owner != t.user_) {
        privileges.requireObject(t.user_, r.owner, r.name, privilege, 942,
                                 "table or view does not exist");
    }
}

Translator::Translator(Schema& schema, std::string user,
                       std::function<bool(const std::string&)> isVariable)
    : schema_(schema), user_(std::move(user)), isVariable_(std::move(isVariable)) {}

// SELECT / WITH / ( query ) | INSERT | UPDATE | DELETE | MERGE, and nothing after it.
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
    } else if (p.acceptWord("MERGE")) {
        p.merge(scope);
    } else {
        throw OraError(900, "invalid SQL statement");
    }
    p.finish();
    return std::move(p.out);
}

// The query of CREATE VIEW … AS and CREATE TABLE … AS.
Translation Translator::query(const std::vector<Token>& tokens, size_t begin, size_t end) {
    Impl p(*this, tokens, begin, end);
    Impl::Scope scope;
    p.scopes.push_back(&scope);
    p.out.sql = p.queryExpression(p.out.columns, scope);
    p.finish();
    return std::move(p.out);
}

// A column's DEFAULT: evaluated by SQLite at each insert, so it may name no variable.
std::string Translator::expression(const std::vector<Token>& tokens, size_t begin, size_t end) {
    return rowCondition(tokens, begin, end, {});
}

std::string Translator::rowCondition(const std::vector<Token>& tokens, size_t begin, size_t end,
                                     const std::vector<std::string>& columns) {
    Impl p(*this, tokens, begin, end);
    Impl::Scope scope;
    scope.sources.push_back({"", columns, {}});
    p.scopes.push_back(&scope);
    std::string s = p.condition();
    p.finish();
    if (!p.out.binds.empty()) throw OraError(1008, "not all variables bound");
    return s;
}

}  // namespace ruvo::engine
