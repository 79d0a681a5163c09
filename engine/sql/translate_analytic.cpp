// Oracle's analytic functions onto SQLite's window functions, and LISTAGG … WITHIN GROUP onto
// our ordered aggregate (listagg.cpp). The windows mean the same in both: with an ORDER BY and
// no frame the frame runs from the partition's start to the current row and its peers. See
// translator_internal.h.
#include "sql/translator_internal.h"

#include "values/ora_error.h"

#include <set>

namespace ruvo::engine {

namespace {

// Functions that exist only with OVER (…), SQLite's names being Oracle's in lower case.
const std::set<std::string> kAnalytic = {"ROW_NUMBER",  "RANK",      "DENSE_RANK", "PERCENT_RANK",
                                         "CUME_DIST",   "NTILE",     "LAG",        "LEAD",
                                         "FIRST_VALUE", "LAST_VALUE"};

std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

bool Translator::Impl::isAnalytic(const std::string& f) { return kAnalytic.count(f) > 0; }

// f ( [args] ) OVER ( … ), the opening parenthesis already read.
std::string Translator::Impl::analyticCall(const std::string& f) {
    std::string s = lowerCase(f) + "(";
    if (!sym(")")) {
        s += condition();
        while (acceptSym(",")) s += ", " + condition();
    }
    expectSym(")");
    return s + ")" + overClause(true);
}

// OVER ( [PARTITION BY expr, …] [ORDER BY items [ROWS|RANGE frame]] ). Without OVER an analytic
// function is ORA-30484; an aggregate is then a plain aggregate (nothing written).
std::string Translator::Impl::overClause(bool required) {
    if (!word("OVER")) {
        if (required) throw OraError(30484, "missing window specification for this function");
        return {};
    }
    if (!windowsAllowed) throw OraError(30483, "window  functions are not allowed here");
    advance();
    expectSym("(");
    // The window's own expressions may not hold analytic functions either.
    WindowsAllowed notInside(*this, false);
    std::string s = " OVER (";
    if (word("PARTITION") && ahead(1).isWord("BY")) {
        advance(2);
        s += "PARTITION BY " + condition();
        while (acceptSym(",")) s += ", " + condition();
    }
    if (word("ORDER") && ahead(1).isWord("BY")) {
        advance(2);
        s += std::string(s.back() == '(' ? "" : " ") + "ORDER BY " + orderItems();
        if (word("ROWS") || word("RANGE")) s += " " + windowFrame();
    }
    expectSym(")");
    return s + ")";
}

// ROWS|RANGE { BETWEEN bound AND bound | bound }, bound being UNBOUNDED PRECEDING|FOLLOWING,
// CURRENT ROW or expr PRECEDING|FOLLOWING: the same words in SQLite.
std::string Translator::Impl::windowFrame() {
    std::string s = cur().text;
    advance();
    auto bound = [this]() -> std::string {
        if (acceptWord("CURRENT")) {
            expectWord("ROW");
            return "CURRENT ROW";
        }
        std::string b;
        if (acceptWord("UNBOUNDED")) b = "UNBOUNDED";
        else b = additive();
        if (acceptWord("PRECEDING")) return b + " PRECEDING";
        expectWord("FOLLOWING");
        return b + " FOLLOWING";
    };
    if (acceptWord("BETWEEN")) {
        s += " BETWEEN " + bound();
        expectWord("AND");
        return s + " AND " + bound();
    }
    return s + " " + bound();
}

// LISTAGG(expr [, separator]) WITHIN GROUP (ORDER BY items) [OVER (PARTITION BY …)], the opening
// parenthesis already read. The aggregate takes the value, the separator, each key's direction
// and NULLs' place (two letters a key: A|D then F|L), and the keys.
std::string Translator::Impl::listagg() {
    std::string value = condition();
    std::string separator = acceptSym(",") ? condition() : "NULL";
    expectSym(")");
    expectWord("WITHIN");
    expectWord("GROUP");
    expectSym("(");
    expectWord("ORDER");
    expectWord("BY");
    std::string directions, keys;
    for (;;) {
        keys += ", " + condition();
        SortOrder order = sortOrder();
        directions += order.desc ? 'D' : 'A';
        directions += order.nullsFirst ? 'F' : 'L';
        if (!acceptSym(",")) break;
    }
    expectSym(")");
    return "ora_listagg(" + value + ", " + separator + ", " + sqlString(directions) + keys + ")" +
           overClause(false);
}

}  // namespace ruvo::engine
