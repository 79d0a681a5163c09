// Oracle queries to SQLite: WITH, set operators, ORDER BY, the row-limiting clauses, query
// blocks and their FROM clauses. See translator_internal.h.
#include "sql/translator_internal.h"

#include "sql/schema.h"
#include "values/ora_error.h"

namespace ruvo::engine {

namespace {

// The heading of an expression column is its text, cut to the longest name a client can receive
// (at a character boundary).
std::string cutToIdentifierLength(std::string heading) {
    if (heading.size() <= kMaxIdentifierBytes) return heading;
    size_t cut = kMaxIdentifierBytes;
    while (cut > 0 && (static_cast<unsigned char>(heading[cut]) & 0xC0) == 0x80) --cut;
    heading.resize(cut);
    return heading;
}

// A symbol after "ROWNUM < n" other than ")" continues the operand (ROWNUM < n + 1), so the
// comparison is no simple row limit.
bool isConjunctContinuation(const Token& x) {
    return x.kind == TokenKind::Symbol && !x.isSymbol(")");
}

}  // namespace

// ( query ) inside an expression: a scope of its own that still sees the blocks around it, so a
// correlated subquery resolves the outer columns.
std::string Translator::Impl::subquery() {
    Scope scope;
    scopes.push_back(&scope);
    struct Pop {
        std::vector<Scope*>& s;
        ~Pop() { s.pop_back(); }
    } pop{scopes};
    std::vector<std::string> columns;
    return queryExpression(columns, scope);
}

// [WITH name AS (query), …] block { UNION [ALL] | INTERSECT | MINUS block } [ORDER BY …]
// [OFFSET … | FETCH …] [FOR UPDATE …]. MINUS is SQLite's EXCEPT.
std::string Translator::Impl::queryExpression(std::vector<std::string>& columns, Scope& scope) {
    Nesting nesting = deeperQuery();
    std::string s;
    if (acceptWord("WITH")) {
        std::string list;
        bool recursive = false;
        for (;;) {
            std::string n = name();
            // name (c1, c2 …): the columns are known before the query, which may then read the
            // name itself (recursive subquery factoring).
            std::vector<std::string> named;
            if (acceptSym("(")) {
                do named.push_back(name());
                while (acceptSym(","));
                expectSym(")");
                ctes[n] = named;
                recursive = true;
            }
            expectWord("AS");
            expectSym("(");
            std::vector<std::string> cols;
            Scope inner;
            scopes.push_back(&inner);
            std::string q = queryExpression(cols, inner);
            scopes.pop_back();
            expectSym(")");
            ctes[n] = named.empty() ? cols : named;
            list += quote(n);
            if (!named.empty()) {
                list += "(";
                for (size_t i = 0; i < named.size(); ++i) list += (i ? ", " : "") + quote(named[i]);
                list += ")";
            }
            list += " AS (" + q + ")";
            if (!acceptSym(",")) break;
            list += ", ";
        }
        s = (recursive ? "WITH RECURSIVE " : "WITH ") + list + " ";
    }
    std::string limit;
    const size_t blockStart = s.size();
    s += queryBlock(columns, scope, limit);
    // Where the first block's select list ends in s, while it is the only block.
    size_t listEnd = scope.selectListEnd ? blockStart + scope.selectListEnd : 0;
    for (;;) {
        std::string op;
        if (acceptWord("UNION")) op = acceptWord("ALL") ? " UNION ALL " : " UNION ";
        else if (acceptWord("INTERSECT")) op = " INTERSECT ";
        else if (acceptWord("MINUS") || acceptWord("EXCEPT")) op = " EXCEPT ";
        else break;
        listEnd = 0;
        Scope other;
        scopes.back() = &other;
        std::vector<std::string> ignored;
        std::string otherLimit;
        s += op + queryBlock(ignored, other, otherLimit);
        scopes.back() = &scope;
    }
    std::string order;
    if (word("ORDER") && ahead(1).isWord("BY")) {
        advance(2);
        scope.aliasesVisible = true;
        WindowsAllowed allowed(*this, true);
        order = orderItems();
        s += " ORDER BY " + order;
        scope.aliasesVisible = false;
    }
    if (word("OFFSET") || word("FETCH")) {
        RowLimit rows = rowLimit();
        if (!rows.percent && !rows.withTies)
            limit = " LIMIT " + rows.count + (rows.offset == "0" ? "" : " OFFSET " + rows.offset);
        else s = limitedByRank(s, listEnd, order, rows, columns);
    }
    if (word("FOR") && ahead(1).isWord("UPDATE")) {
        advance(2);
        while (!atEnd() && !sym(")")) advance();
    }
    return s + limit;
}

// expr [ASC|DESC] [NULLS FIRST|LAST], …: Oracle sorts NULLs last ascending and first descending,
// SQLite the other way, so the NULLs' place is always written out.
std::string Translator::Impl::orderItems() {
    std::string s;
    for (bool first = true;; first = false) {
        if (!first) s += ", ";
        s += condition();
        s += sortOrder().sql();
        if (!acceptSym(",")) break;
    }
    return s;
}

// [ASC|DESC] [NULLS FIRST|LAST] after a sort key; NULLs go where Oracle puts them unless told.
Translator::Impl::SortOrder Translator::Impl::sortOrder() {
    SortOrder order;
    order.desc = acceptWord("DESC");
    if (!order.desc) acceptWord("ASC");
    order.nullsFirst = order.desc;
    if (acceptWord("NULLS")) {
        order.nullsFirst = acceptWord("FIRST");
        if (!order.nullsFirst) expectWord("LAST");
    }
    return order;
}

// [OFFSET n ROW[S]] [FETCH FIRST|NEXT n [PERCENT] ROW[S] ONLY|WITH TIES]; count -1 is no count.
Translator::Impl::RowLimit Translator::Impl::rowLimit() {
    RowLimit rows;
    if (acceptWord("OFFSET")) {
        rows.offset = additive();
        if (!acceptWord("ROWS")) acceptWord("ROW");
    }
    if (acceptWord("FETCH")) {
        if (!acceptWord("FIRST")) expectWord("NEXT");
        rows.count = additive();
        rows.percent = acceptWord("PERCENT");
        if (!acceptWord("ROWS")) acceptWord("ROW");
        if (acceptWord("WITH")) {
            expectWord("TIES");
            rows.withTies = true;
        } else {
            expectWord("ONLY");
        }
    }
    return rows;
}

// FETCH … PERCENT and WITH TIES need the rows' count and ranks, which SQLite's LIMIT has not:
// the block's select list gains them as window columns and an outer query keeps the rows asked
// for, in the block's order.
std::string Translator::Impl::limitedByRank(const std::string& query, size_t listEnd,
                                            const std::string& order, const RowLimit& rows,
                                            const std::vector<std::string>& columns) {
    if (listEnd == 0) throw OraError(3001, "unimplemented feature");
    const std::string window = order.empty() ? "()" : "(ORDER BY " + order + ")";
    std::string block = query.substr(0, listEnd) + ", row_number() OVER " + window +
                        " AS \"ora$rn\", rank() OVER " + window +
                        " AS \"ora$rank\", count(*) OVER () AS \"ora$count\"" +
                        query.substr(listEnd);
    std::string count = rows.count == "-1" ? "\"ora$count\"" : "(" + rows.count + ")";
    if (rows.percent) count = "CEIL(ora_div(ora_mul(" + count + ", \"ora$count\"), 100))";
    std::string last = "(" + rows.offset + ") + " + count;
    std::string list;
    for (auto& c : columns) list += (list.empty() ? "" : ", ") + quote(c);
    return "SELECT " + list + " FROM (" + block + ") WHERE \"ora$rn\" > (" + rows.offset +
           ") AND " + (rows.withTies ? "\"ora$rank\"" : "\"ora$rn\"") + " <= " + last +
           " ORDER BY \"ora$rn\"";
}

// ( query ) | SELECT [DISTINCT|UNIQUE|ALL] list FROM … [WHERE …] [GROUP BY …] [HAVING …]
std::string Translator::Impl::queryBlock(std::vector<std::string>& columns, Scope& scope,
                                         std::string& limit) {
    if (sym("(")) {
        advance();
        std::string q = queryExpression(columns, scope);
        expectSym(")");
        scope.selectListEnd = 0;
        return q;
    }
    if (!acceptWord("SELECT")) throw OraError(928, "missing SELECT keyword");
    WindowsAllowed notHere(*this, false);
    std::string s = "SELECT ";
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) s += "DISTINCT ";
    else acceptWord("ALL");
    // The FROM clause first, so the select list can tell columns from variables.
    size_t listStart = position();
    skipBalancedUntil([](const Token& x) { return x.isWord("FROM"); });
    size_t listEnd = position();
    if (!acceptWord("FROM")) throw OraError(923, "FROM keyword not found where expected");
    std::string from = fromClause(scope);
    size_t afterFrom = position();
    Hierarchy hierarchy;
    const bool hierarchical = hierarchicalClauseAhead();
    if (hierarchical) beginHierarchy(scope, hierarchy, from);
    seek(listStart);
    size_t savedEnd = rangeEnd();
    setRangeEnd(listEnd);
    s += selectList(columns, scope);
    scope.selectListEnd = s.size();
    if (!atEnd()) throw OraError(923, "FROM keyword not found where expected");
    setRangeEnd(savedEnd);
    seek(afterFrom);
    std::string where;
    if (acceptWord("WHERE")) where = whereClause(limit);
    if (hierarchical) from = hierarchicalFrom(hierarchy);
    else if (word("START")) throw OraError(1788, "CONNECT BY clause required in this query block");
    s += " FROM " + from;
    if (!where.empty()) s += " WHERE " + where;
    if (word("GROUP") && ahead(1).isWord("BY")) {
        advance(2);
        s += " GROUP BY " + condition();
        while (acceptSym(",")) s += ", " + condition();
    }
    if (acceptWord("HAVING")) s += " HAVING " + condition();
    return s;
}

// The WHERE conjuncts, with ROWNUM <= n / < n / = 1 taken out as a LIMIT: Oracle numbers the
// rows as the filter passes them, which SQLite has no form for but a limit.
std::string Translator::Impl::whereClause(std::string& limit) {
    std::string s;
    for (;;) {
        if (word("ROWNUM") &&
            (ahead(1).isSymbol("<=") || ahead(1).isSymbol("<") || ahead(1).isSymbol("=")) &&
            (ahead(2).kind == TokenKind::Number || ahead(2).kind == TokenKind::Bind) &&
            (position() + 3 >= rangeEnd() || ahead(3).isWord("AND") ||
             !isConjunctContinuation(ahead(3)))) {
            std::string op = ahead(1).text;
            advance(2);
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
        advance();
        s = "(" + s + ") OR " + condition();
    }
    return s;
}
// * | alias.* | expr [[AS] alias], …; a column without an alias is headed by its name, or by
// the expression's text as Oracle heads it.
std::string Translator::Impl::selectList(std::vector<std::string>& columns, Scope& scope) {
    WindowsAllowed allowed(*this, true);
    std::string s;
    for (bool first = true;; first = false) {
        if (!first) s += ", ";
        if (sym("*")) {
            advance();
            s += scope.hierarchy ? hierarchyStar(*scope.hierarchy) : "*";
            for (auto& src : scope.sources)
                columns.insert(columns.end(), src.columns.begin(), src.columns.end());
        } else if (atIdentifier() && ahead(1).isSymbol(".") && ahead(2).isSymbol("*")) {
            const Source* src = sourceOf(cur().text);
            if (!src) invalidIdentifier("\"" + cur().text + "\"");
            const Hierarchy* h = hierarchyOf(cur().text);
            s += h ? hierarchyStar(*h) : quote(cur().text) + ".*";
            columns.insert(columns.end(), src->columns.begin(), src->columns.end());
            advance(3);
        } else {
            size_t start = position();
            const std::vector<Token>& tk = tokens();
            std::string e = condition();
            std::string heading;
            if (acceptWord("AS") || isName(cur())) {
                if (!atEnd() && cur().text.size() > kMaxIdentifierBytes)
                    throw OraError(972, "identifier is too long");
                heading = name();
            }
            if (heading.empty()) {
                const size_t pos = position();
                if (pos == start + 1 && (tk[start].kind == TokenKind::Identifier ||
                                         tk[start].kind == TokenKind::QuotedIdentifier))
                    heading = tk[start].text;
                else if (pos == start + 3 && tk[start + 1].isSymbol(".") &&
                         tk[start].kind != TokenKind::Bind)
                    heading = tk[start + 2].text;
                else
                    for (size_t i = start; i < pos; ++i)
                        heading +=
                            tk[i].kind == TokenKind::String ? sqlString(tk[i].text) : tk[i].text;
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

// item { , item | [INNER|CROSS|NATURAL|LEFT|RIGHT|FULL [OUTER]] JOIN item [ON … | USING (…)] }
std::string Translator::Impl::fromClause(Scope& scope) {
    std::string s = tableReference(scope);
    for (;;) {
        if (acceptSym(",")) {
            s += ", " + tableReference(scope);
            continue;
        }
        std::string join;
        if (word("JOIN")) join = "JOIN";
        else if (word("INNER") && ahead(1).isWord("JOIN")) {
            advance();
            join = "JOIN";
        } else if (word("CROSS") && ahead(1).isWord("JOIN")) {
            advance();
            join = "CROSS JOIN";
        } else if (word("NATURAL") && ahead(1).isWord("JOIN")) {
            advance();
            join = "NATURAL JOIN";
        } else if (word("LEFT") || word("RIGHT") || word("FULL")) {
            join = cur().text + " JOIN";
            advance();
            acceptWord("OUTER");
            if (!word("JOIN")) throw OraError(905, "missing keyword");
        } else break;
        advance();  // JOIN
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

// ( query ) | [schema.]table | WITH name, then PIVOT or UNPIVOT and an optional alias; a table is
// named by its own name when it has no alias, as Oracle lets columns be qualified by it.
std::string Translator::Impl::tableReference(Scope& scope) {
    Source src;
    std::string s;
    if (sym("(")) {
        advance();
        Scope inner;
        scopes.push_back(&inner);
        std::string q = queryExpression(src.columns, inner);
        scopes.pop_back();
        expectSym(")");
        s = "(" + q + ")";
    } else {
        // A FROM clause cut off by the end of the statement lacks its table.
        if (atEnd()) throw OraError(903, "invalid table name");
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
            if (r->type == "TABLE") src.rowidTable = r->sqlite;
        }
        src.alias = n;
    }
    pivotClauses(s, src);
    if (isName(cur()) && !word("PARTITION")) src.alias = name();
    if (!src.alias.empty()) s += " AS " + quote(src.alias);
    scope.sources.push_back(std::move(src));
    return s;
}

}  // namespace ruvo::engine
