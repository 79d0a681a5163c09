// Oracle's MERGE to the pieces SQLite runs it as (MergeShape). See translator_internal.h.
#include "sql/translator_internal.h"

#include "sql/schema.h"
#include "values/ora_error.h"

namespace ruvo::engine {

// MERGE INTO target [alias] USING { table | (query) } [alias] ON (condition)
//   { WHEN MATCHED THEN UPDATE SET … [WHERE …] [DELETE WHERE …]
//   | WHEN NOT MATCHED THEN INSERT [(columns)] VALUES (…) [WHERE …] } in either order.
void Translator::Impl::merge(Scope& scope) {
    expectWord("INTO");
    std::string ignored;
    Target target = dmlTarget(scope, ignored, "UPDATE");
    const Relation& r = *target.relation;
    MergeShape& m = out.merge;
    m.table = r.sqlite;
    m.alias = quote(target.alias);
    m.target = out.dml.target;
    expectWord("USING");
    m.source = tableReference(scope);
    expectWord("ON");
    expectSym("(");
    m.on = condition();
    expectSym(")");
    while (acceptWord("WHEN")) {
        const bool notMatched = acceptWord("NOT");
        expectWord("MATCHED");
        expectWord("THEN");
        if (notMatched) {
            if (m.notMatched) throw OraError(933, "SQL command not properly ended");
            m.notMatched = true;
            expectWord("INSERT");
            mergeInsert(r, scope);
        } else {
            if (m.matched) throw OraError(933, "SQL command not properly ended");
            m.matched = true;
            expectWord("UPDATE");
            mergeUpdate(r);
        }
    }
    if (!m.matched && !m.notMatched) throw OraError(905, "missing keyword");
    out.sql = "SELECT 1 FROM " + m.target + " JOIN " + m.source + " ON (" + m.on + ")";
}

// SET column = expr, … [WHERE …] [DELETE WHERE …]; a column the ON clause reads may not be set
// (ORA-38104).
void Translator::Impl::mergeUpdate(const Relation& r) {
    MergeShape& m = out.merge;
    expectWord("SET");
    m.set = " SET ";
    bool first = true;
    do {
        std::string c = name();
        if (acceptSym(".")) c = name();
        const ColumnInfo* ci = r.column(c);
        if (!ci) invalidIdentifier("\"" + c + "\"");
        requireUpdatable(*ci);
        if (m.on.find(m.alias + "." + quote(c)) != std::string::npos)
            throw OraError(38104, "Columns referenced in the ON Clause cannot be updated: " +
                                      m.alias + "." + quote(c));
        expectSym("=");
        m.set += (first ? "" : ", ") + quote(c) + " = " + stored(condition(), r, *ci);
        first = false;
    } while (acceptSym(","));
    if (acceptWord("WHERE")) m.updateWhere = condition();
    if (acceptWord("DELETE")) {
        expectWord("WHERE");
        m.deleteWhere = condition();
    }
}

// [(columns)] VALUES (…) [WHERE …]: the values and the condition see the source alone.
void Translator::Impl::mergeInsert(const Relation& r, Scope& scope) {
    MergeShape& m = out.merge;
    std::vector<const ColumnInfo*> cols = insertColumns(r);
    const Source target = scope.sources.front();
    scope.sources.erase(scope.sources.begin());
    expectWord("VALUES");
    const std::vector<std::string> values = valueList(cols.size());
    m.insertColumns = "(";
    for (size_t i = 0; i < cols.size(); ++i) {
        m.insertColumns += (i ? ", " : "") + quote(cols[i]->name);
        m.insertValues += (i ? ", " : "") + insertedValue(values[i], r, *cols[i]);
    }
    for (auto* c : omittedIdentities(r, cols)) {
        m.insertColumns += ", " + quote(c->name);
        m.insertValues += ", " + stored(c->generatedValue, r, *c);
    }
    m.insertColumns += ")";
    if (acceptWord("WHERE")) m.insertWhere = condition();
    scope.sources.insert(scope.sources.begin(), target);
}

}  // namespace ruvo::engine
