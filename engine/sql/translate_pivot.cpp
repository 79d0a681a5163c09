// PIVOT and UNPIVOT of a FROM item, each onto a plain SQLite query that takes the item's place:
//
//   item PIVOT (agg(expr) [AS a], … FOR column IN (value [AS v], …))
//     -> (SELECT the other columns, agg(CASE WHEN column = value THEN expr END) AS "v_a", …
//         FROM item GROUP BY the other columns)
//   item UNPIVOT [INCLUDE|EXCLUDE NULLS] (value_column FOR name_column IN (c [AS 'n'], …))
//     -> each row of the item once per listed column, in the list's order, with that column's
//        name and value; EXCLUDE NULLS (the default) leaves out the NULL values.
//
// See translator_internal.h.
#include "sql/translator_internal.h"

#include "values/ora_error.h"

#include <algorithm>

namespace ruvo::engine {

namespace {

const char* const kItem = "ora$item";

bool contains(const std::vector<std::string>& names, const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}

}  // namespace

// After a FROM item (its SQLite text `item`, its columns in `src`): PIVOT or UNPIVOT, if one
// follows, replaces both.
void Translator::Impl::pivotClauses(std::string& item, Source& src) {
    if (word("PIVOT") && ahead(1).isSymbol("(")) {
        advance(2);
        item = pivot(item, src);
    } else if (word("UNPIVOT") && (ahead(1).isSymbol("(") || ahead(1).isWord("INCLUDE") ||
                                   ahead(1).isWord("EXCLUDE"))) {
        advance();
        item = unpivot(item, src);
    } else {
        return;
    }
    src.alias.clear();
    src.rowidTable.clear();
}

// The clause's own names read the item's columns, under an alias of their own.
std::string Translator::Impl::pivot(const std::string& item, Source& src) {
    Scope scope;
    scope.sources.push_back({kItem, src.columns, {}});
    scopes.push_back(&scope);
    struct Pop {
        std::vector<Scope*>& s;
        ~Pop() { s.pop_back(); }
    } pop{scopes};

    struct Aggregate {
        std::string function, argument, alias;
    };
    std::vector<Aggregate> aggregates;
    std::vector<std::string> used;  // the item's columns the aggregates read
    do {
        Aggregate a;
        a.function = name();
        expectSym("(");
        size_t begin = position();
        if (acceptSym("*")) a.argument = "1";
        else a.argument = condition();
        for (size_t i = begin; i < position(); ++i)
            if (contains(src.columns, tokens()[i].text)) used.push_back(tokens()[i].text);
        expectSym(")");
        if (acceptWord("AS") || isName(cur())) a.alias = name();
        aggregates.push_back(std::move(a));
    } while (acceptSym(","));
    expectWord("FOR");
    std::string pivotColumn = name();
    if (!contains(src.columns, pivotColumn)) invalidIdentifier("\"" + pivotColumn + "\"");
    expectWord("IN");
    expectSym("(");
    std::string select, headings;
    std::vector<std::string> columns;
    for (auto& c : src.columns) {
        if (c == pivotColumn || contains(used, c)) continue;
        columns.push_back(c);
        headings += (headings.empty() ? "" : ", ") + quote(kItem) + "." + quote(c);
    }
    select = headings;
    do {
        const Token& first = cur();
        std::string heading = first.kind == TokenKind::String ? sqlString(first.text) : first.text;
        std::string value = additive();
        if (acceptWord("AS") || isName(cur())) heading = name();
        for (auto& a : aggregates) {
            std::string column = a.alias.empty() ? heading : heading + "_" + a.alias;
            select += std::string(select.empty() ? "" : ", ") + a.function + "(CASE WHEN " +
                      quote(kItem) + "." + quote(pivotColumn) + " = " + value + " THEN " +
                      a.argument + " END) AS " + quote(column);
            columns.push_back(column);
        }
    } while (acceptSym(","));
    expectSym(")");
    expectSym(")");
    src.columns = columns;
    return "(SELECT " + select + " FROM " + item + " AS " + quote(kItem) +
           (headings.empty() ? "" : " GROUP BY " + headings) + ")";
}

std::string Translator::Impl::unpivot(const std::string& item, Source& src) {
    bool includeNulls = false;
    if (acceptWord("INCLUDE")) {
        includeNulls = true;
        expectWord("NULLS");
    } else if (acceptWord("EXCLUDE")) {
        expectWord("NULLS");
    }
    expectSym("(");
    std::string valueColumn = name();
    expectWord("FOR");
    std::string nameColumn = name();
    expectWord("IN");
    expectSym("(");
    std::vector<std::string> listed;
    std::string names = "CASE \"ora$k\".column1", values = names, keys;
    do {
        std::string c = name();
        if (!contains(src.columns, c)) invalidIdentifier("\"" + c + "\"");
        std::string label = sqlString(c);
        if (acceptWord("AS")) label = additive();
        listed.push_back(c);
        std::string k = std::to_string(listed.size());
        names += " WHEN " + k + " THEN " + label;
        values += " WHEN " + k + " THEN " + quote(kItem) + "." + quote(c);
        keys += std::string(keys.empty() ? "" : ", ") + "(" + k + ")";
    } while (acceptSym(","));
    expectSym(")");
    expectSym(")");
    std::string kept;
    std::vector<std::string> columns;
    for (auto& c : src.columns) {
        if (contains(listed, c)) continue;
        kept += quote(kItem) + "." + quote(c) + ", ";
        columns.push_back(c);
    }
    columns.push_back(nameColumn);
    columns.push_back(valueColumn);
    src.columns = columns;
    // The listed columns vary fastest, so each row's values come together and in list order.
    std::string rows = "SELECT " + kept + names + " END AS " + quote(nameColumn) + ", " + values +
                       " END AS " + quote(valueColumn) + " FROM " + item + " AS " + quote(kItem) +
                       " CROSS JOIN (VALUES " + keys + ") AS \"ora$k\"";
    if (includeNulls) return "(" + rows + ")";
    return "(SELECT * FROM (" + rows + ") WHERE " + quote(valueColumn) + " IS NOT NULL)";
}

}  // namespace ruvo::engine
