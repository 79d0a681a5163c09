// Oracle DML to SQLite: INSERT (VALUES or a query), UPDATE, DELETE and RETURNING. Every value
// written into a column goes through ora_store, which applies the column's Oracle type. See
// translator_internal.h.
#include "sql/translator_internal.h"

#include "sql/schema.h"
#include "values/ora_error.h"

#include <algorithm>

namespace ruvo::engine {

// [schema.]table [alias] of INSERT/UPDATE/DELETE, in scope for the statement's expressions. The
// dictionary's views are read-only to anyone but SYS (ORA-01031).
Translator::Impl::Target Translator::Impl::dmlTarget(Scope& scope, std::string& s,
                                                     const char* privilege) {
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
    Source src{target.alias, {}, r->type == "TABLE" ? r->sqlite : std::string()};
    for (auto& c : r->columns) src.columns.push_back(c.name);
    scope.sources.push_back(src);
    out.dml.owner = r->owner;
    out.dml.table = r->name;
    out.dml.alias = quote(target.alias);
    out.dml.target = r->sqlite + " AS " + out.dml.alias;
    s += out.dml.target;
    return target;
}

// The value as the column keeps it: ora_store rounds to the scale and raises Oracle's length and
// precision errors (ORA-12899, ORA-01438) naming the column.
std::string Translator::Impl::stored(const std::string& value, const Relation& r,
                                     const ColumnInfo& c) {
    std::string kind;
    if (c.dataType == "NUMBER" || c.dataType == "INTEGER" || c.dataType == "FLOAT") kind = "N";
    else if (c.dataType == "VARCHAR2" || c.dataType == "NVARCHAR2" || c.dataType == "VARCHAR")
        kind = c.charSemantics ? "C" : "V";
    else if (c.dataType == "CHAR" || c.dataType == "NCHAR") kind = c.charSemantics ? "G" : "F";
    else if (c.dataType == "DATE") kind = "D";
    else return value;
    auto num = [](int64_t v) { return v < 0 ? std::string("NULL") : std::to_string(v); };
    return "ora_store(" + value + ", '" + kind + "', " + std::to_string(c.length) + ", " +
           num(c.precision) + ", " + num(c.scale) + ", " +
           sqlString("\"" + r.owner + "\".\"" + r.name + "\".\"" + c.name + "\"") + ")";
}

// A value an INSERT writes into the column: identity ALWAYS and virtual columns take none
// (ORA-32795, ORA-54013); ON NULL columns take their default or next value in place of NULL.
std::string Translator::Impl::insertedValue(const std::string& value, const Relation& r,
                                            const ColumnInfo& c) {
    if (c.generated == "ALWAYS")
        throw OraError(32795, "cannot insert into a generated always identity column");
    if (c.generated == "VIRTUAL")
        throw OraError(54013, "INSERT operation disallowed on virtual columns");
    if (c.generated == "ON NULL" || c.generated == "BY DEFAULT ON NULL")
        return "COALESCE(" + stored(value, r, c) + ", " + stored(c.generatedValue, r, c) + ")";
    return stored(value, r, c);
}

// Identity columns an INSERT leaves out: they take their sequence's next value.
std::vector<const ColumnInfo*> Translator::Impl::omittedIdentities(
    const Relation& r, const std::vector<const ColumnInfo*>& given) {
    std::vector<const ColumnInfo*> out;
    for (auto& c : r.columns)
        if (!c.generated.empty() && c.generated != "VIRTUAL" && c.generated != "ON NULL" &&
            std::find(given.begin(), given.end(), &c) == given.end())
            out.push_back(&c);
    return out;
}

// An UPDATE may not set an identity ALWAYS or a virtual column (ORA-32796, ORA-54017).
void Translator::Impl::requireUpdatable(const ColumnInfo& c) {
    if (c.generated == "ALWAYS")
        throw OraError(32796, "cannot update a generated always identity column");
    if (c.generated == "VIRTUAL")
        throw OraError(54017, "UPDATE operation disallowed on virtual columns");
}

// RETURNING|RETURN expr, …: the values go back to the caller's INTO variables.
std::string Translator::Impl::returning() {
    if (!acceptWord("RETURNING") && !acceptWord("RETURN")) return {};
    std::string s = " RETURNING ";
    for (bool first = true;; first = false) {
        if (!first) s += ", ";
        s += condition();
        if (!acceptSym(",")) break;
    }
    out.dml.returning = s;
    return s;
}

// [(column, …)] of an INSERT, or every column of the table.
std::vector<const ColumnInfo*> Translator::Impl::insertColumns(const Relation& r) {
    std::vector<const ColumnInfo*> cols;
    if (sym("(") && !(ahead(1).isWord("SELECT") || ahead(1).isWord("WITH"))) {
        advance();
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
    return cols;
}

// As many values as columns (ORA-00947 / ORA-00913).
void Translator::Impl::matchCount(size_t values, size_t columns) {
    if (values < columns) throw OraError(947, "not enough values");
    if (values > columns) throw OraError(913, "too many values");
}

// ( expression, … ) of VALUES, one for each of `columns`.
std::vector<std::string> Translator::Impl::valueList(size_t columns) {
    expectSym("(");
    std::vector<std::string> values;
    do values.push_back(condition());
    while (acceptSym(","));
    expectSym(")");
    matchCount(values.size(), columns);
    return values;
}

// INSERT INTO target [(columns)] { VALUES (values) | query } [RETURNING …]; the values must
// match the columns in number (ORA-00947 / ORA-00913).
std::string Translator::Impl::insert(Scope& scope) {
    if (word("ALL") || word("FIRST")) return multiTableInsert();
    expectWord("INTO");
    std::string s = "INSERT INTO ";
    Target target = dmlTarget(scope, s, "INSERT");
    const Relation& r = *target.relation;
    std::vector<const ColumnInfo*> cols = insertColumns(r);
    const std::vector<const ColumnInfo*> identities = omittedIdentities(r, cols);
    s += " (";
    for (size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + quote(cols[i]->name);
    for (auto* c : identities) s += ", " + quote(c->name);
    s += ")";
    for (auto* c : cols) out.dml.columns.push_back(c->name);
    for (auto* c : identities) out.dml.columns.push_back(c->name);
    std::string generated;
    for (auto* c : identities) generated += ", " + stored(c->generatedValue, r, *c);
    scope.sources.clear();  // VALUES cannot see the target's columns
    if (acceptWord("VALUES")) {
        const std::vector<std::string> values = valueList(cols.size());
        std::string row;
        for (size_t i = 0; i < values.size(); ++i)
            row += (i ? ", " : "") + insertedValue(values[i], r, *cols[i]);
        row += generated;
        s += " VALUES (" + row + ")";
        out.dml.rows = "SELECT " + row;
        out.dml.singleRow = true;
    } else {
        bool paren = acceptSym("(");
        Scope inner;
        scopes.push_back(&inner);
        std::vector<std::string> qcols;
        std::string q = queryExpression(qcols, inner);
        scopes.pop_back();
        if (paren) expectSym(")");
        matchCount(qcols.size(), cols.size());
        std::string rows = "SELECT ";
        for (size_t i = 0; i < qcols.size(); ++i)
            rows += (i ? ", " : "") + insertedValue(quote(qcols[i]), r, *cols[i]);
        rows += generated + " FROM (" + q + ") WHERE true";
        s += " " + rows;
        out.dml.rows = rows;
    }
    Source src{target.alias, {}, r.type == "TABLE" ? r.sqlite : std::string()};
    for (auto& c : r.columns) src.columns.push_back(c.name);
    scope.sources.push_back(src);
    return s + returning();
}

// The = of a SET item (ORA-00927 when it is missing, as Oracle reports it).
void Translator::Impl::expectEqualSign() {
    if (!acceptSym("=")) throw OraError(927, "missing equal sign");
}

// UPDATE target SET { column = expr | (columns) = (query) }, … [WHERE …] [RETURNING …]
std::string Translator::Impl::update(Scope& scope) {
    std::string s = "UPDATE ";
    Target target = dmlTarget(scope, s, "UPDATE");
    expectWord("SET");
    const size_t setStart = s.size();
    s += " SET ";
    for (bool first = true;; first = false) {
        if (!first) s += ", ";
        if (sym("(")) {
            advance();
            std::string list = "(";
            do {
                std::string c = name();
                if (acceptSym(".")) c = name();
                const ColumnInfo* ci = target.relation->column(c);
                if (!ci) invalidIdentifier("\"" + c + "\"");
                requireUpdatable(*ci);
                list += (list.size() > 1 ? ", " : "") + quote(c);
                out.dml.setColumns.push_back(c);
            } while (acceptSym(","));
            expectSym(")");
            expectEqualSign();
            s += list + ") = " + primary();
            out.dml.setValues.resize(out.dml.setColumns.size());
        } else {
            std::string c = name();
            if (acceptSym(".")) c = name();
            const ColumnInfo* ci = target.relation->column(c);
            if (!ci) invalidIdentifier("\"" + c + "\"");
            requireUpdatable(*ci);
            out.dml.setColumns.push_back(c);
            expectEqualSign();
            out.dml.setValues.push_back(stored(condition(), *target.relation, *ci));
            s += quote(c) + " = " + out.dml.setValues.back();
        }
        if (!acceptSym(",")) break;
    }
    out.dml.set = s.substr(setStart);
    if (acceptWord("WHERE")) {
        out.dml.where = condition();
        s += " WHERE " + out.dml.where;
    }
    return s + returning();
}

// DELETE [FROM] target [WHERE …] [RETURNING …]
std::string Translator::Impl::remove(Scope& scope) {
    acceptWord("FROM");
    std::string s = "DELETE FROM ";
    dmlTarget(scope, s, "DELETE");
    if (acceptWord("WHERE")) {
        out.dml.where = condition();
        s += " WHERE " + out.dml.where;
    }
    return s + returning();
}

}  // namespace ruvo::engine
