// Oracle's multitable INSERT (INSERT ALL | FIRST) as one SQLite INSERT … SELECT per INTO clause,
// each over the statement's subquery and keeping the rows its WHEN picks. See
// translator_internal.h.
#include "sql/translator_internal.h"

#include "sql/schema.h"
#include "values/ora_error.h"

namespace ruvo::engine {

// INSERT { ALL into_clause … | [ALL | FIRST] WHEN condition THEN into_clause … … [ELSE
// into_clause …] } subquery. Under FIRST a row goes to the clauses of the first WHEN it
// satisfies only; ELSE takes the rows no WHEN took.
std::string Translator::Impl::multiTableInsert() {
    const bool first = acceptWord("FIRST");
    if (!first) expectWord("ALL");
    // The subquery comes last but names what the clauses read: it is read first.
    const size_t clausesStart = position(), end = rangeEnd();
    size_t queryStart = end;
    int depth = 0;
    for (size_t i = clausesStart; i < end && queryStart == end; ++i) {
        const Token& x = tokens()[i];
        if (x.isSymbol("(")) ++depth;
        else if (x.isSymbol(")")) --depth;
        else if (depth == 0 && (x.isWord("SELECT") || x.isWord("WITH"))) queryStart = i;
    }
    if (queryStart == end) throw OraError(928, "missing SELECT keyword");
    seek(queryStart);
    Scope inner;
    scopes.push_back(&inner);
    std::vector<std::string> queryColumns;
    const std::string query = queryExpression(queryColumns, inner);
    scopes.pop_back();
    const size_t queryEnd = position();

    seek(clausesStart);
    setRangeEnd(queryStart);
    Scope rows;
    rows.sources.push_back({"", queryColumns, {}});
    scopes.push_back(&rows);
    const bool conditional = word("WHEN");
    std::string taken;  // " AND (c1) IS NOT TRUE AND …": rows no earlier WHEN took
    while (!atEnd()) {
        std::string picked = "true";
        if (conditional) {
            if (acceptWord("ELSE")) {
                picked = "true" + taken;
            } else {
                expectWord("WHEN");
                const std::string c = condition();
                expectWord("THEN");
                picked = "(" + c + ") IS TRUE" + (first ? taken : std::string());
                taken += " AND (" + c + ") IS NOT TRUE";
            }
        }
        do out.pieces.push_back(intoClause(query, queryColumns, picked));
        while (word("INTO"));
        if (!conditional && !atEnd()) expectWord("INTO");
    }
    scopes.pop_back();
    setRangeEnd(end);
    seek(queryEnd);
    out.dml = DmlShape{};  // no one target: the row-trigger path does not apply
    return out.pieces.front();
}

// INTO table [(columns)] [VALUES (expressions)]: without VALUES the subquery's columns in order.
std::string Translator::Impl::intoClause(const std::string& query,
                                         const std::vector<std::string>& queryColumns,
                                         const std::string& picked) {
    expectWord("INTO");
    Scope targetScope;
    std::string ignored;
    const Relation& r = *dmlTarget(targetScope, ignored, "INSERT").relation;
    const std::vector<const ColumnInfo*> cols = insertColumns(r);
    std::vector<std::string> values;
    if (acceptWord("VALUES")) {
        values = valueList(cols.size());
    } else {
        for (auto& c : queryColumns) values.push_back(quote(c));
        matchCount(values.size(), cols.size());
    }
    std::string names, row;
    for (size_t i = 0; i < cols.size(); ++i) {
        names += (i ? ", " : "") + quote(cols[i]->name);
        row += (i ? ", " : "") + insertedValue(values[i], r, *cols[i]);
    }
    for (auto* c : omittedIdentities(r, cols)) {
        names += ", " + quote(c->name);
        row += ", " + stored(c->generatedValue, r, *c);
    }
    return "INSERT INTO " + r.sqlite + " (" + names + ") SELECT " + row + " FROM (" + query +
           ") WHERE " + picked;
}

}  // namespace ruvo::engine
