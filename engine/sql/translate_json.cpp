// Oracle's SQL/JSON functions onto SQLite's JSON1. Oracle's simple lax paths ($.a.b[0]) are
// SQLite's path syntax; a document that is not JSON, or a path that finds nothing, gives NULL
// (Oracle's default NULL ON ERROR / NULL ON EMPTY) or the DEFAULT given for it.
#include "sql/translator_internal.h"

#include <array>
#include <string_view>

namespace ruvo::engine {

namespace {

constexpr std::array<std::string_view, 7> kJsonFunctions{"JSON_VALUE",    "JSON_QUERY",
                                                         "JSON_EXISTS",   "JSON_OBJECT",
                                                         "JSON_ARRAY",    "JSON_ARRAYAGG",
                                                         "JSON_OBJECTAGG"};

}  // namespace

bool Translator::Impl::isJsonFunction(const std::string& f) {
    for (std::string_view j : kJsonFunctions)
        if (f == j) return true;
    return false;
}

// Oracle's IS JSON takes an object or an array; anything else, or malformed text, is not JSON.
std::string Translator::Impl::isJson(const std::string& doc) {
    return "(CASE WHEN " + doc + " IS NULL THEN NULL WHEN json_valid(" + doc + ") THEN json_type(" +
           doc + ") IN ('object', 'array') ELSE 0 END)";
}

// [NULL | DEFAULT expr] ON ERROR and ON EMPTY, each at most once; NULL when not given.
void Translator::Impl::jsonOnClauses(std::string& onError, std::string& onEmpty) {
    onError = onEmpty = "NULL";
    for (int i = 0; i < 2; ++i) {
        std::string value;
        if (acceptWord("NULL")) value = "NULL";
        else if (acceptWord("DEFAULT")) value = condition();
        else return;
        expectWord("ON");
        if (acceptWord("EMPTY")) onEmpty = value;
        else {
            expectWord("ERROR");
            onError = value;
        }
    }
}

std::string Translator::Impl::jsonFunction(const std::string& f) {
    auto list = [this] {
        std::string s;
        if (!sym(")")) {
            s = condition();
            while (acceptSym(",")) s += ", " + condition();
        }
        return s;
    };
    // KEY k VALUE v, k VALUE v or k : v.
    auto keyValues = [this](bool many) {
        std::string s;
        do {
            acceptWord("KEY");
            std::string key = condition();
            if (!acceptSym(":")) expectWord("VALUE");
            s += (s.empty() ? "" : ", ") + key + ", " + condition();
        } while (many && acceptSym(","));
        return s;
    };
    std::string s;
    // NULL ON NULL keeps members whose value is NULL, ABSENT ON NULL leaves them out.
    auto absentOnNull = [this](bool absentByDefault) {
        bool absent = absentByDefault;
        if (acceptWord("ABSENT")) absent = true;
        else if (acceptWord("NULL")) absent = false;
        else return absent;
        expectWord("ON");
        expectWord("NULL");
        return absent;
    };
    // The members of a constructed object or array that are not JSON null.
    auto withoutNulls = [](const std::string& json, const char* aggregate) {
        return std::string("(SELECT ") + aggregate + " FROM json_each(" + json +
               ") WHERE type <> 'null')";
    };
    if (f == "JSON_OBJECT") {
        const std::string members = sym(")") ? std::string() : keyValues(true);
        s = "json_object(" + members + ")";
        if (absentOnNull(false)) s = withoutNulls(s, "json_group_object(key, value)");
    } else if (f == "JSON_ARRAY") {
        s = "json_array(" + list() + ")";
        if (absentOnNull(true)) s = withoutNulls(s, "json_group_array(value)");
    } else if (f == "JSON_ARRAYAGG") {
        const std::string value = condition();
        s = "json_group_array(" + value + ")";
        if (absentOnNull(true)) s += " FILTER (WHERE " + value + " IS NOT NULL)";
    } else if (f == "JSON_OBJECTAGG") {
        s = "json_group_object(" + keyValues(false) + ")";
    } else {
        const std::string doc = condition();
        expectSym(",");
        const std::string path = condition();
        const std::string valid = "json_valid(" + doc + ")";
        const std::string type = "json_type(" + doc + ", " + path + ")";
        if (f == "JSON_EXISTS") {
            s = "(CASE WHEN " + valid + " THEN " + type + " IS NOT NULL ELSE 0 END)";
        } else if (f == "JSON_QUERY") {
            // WITH [UNCONDITIONAL | CONDITIONAL] [ARRAY] WRAPPER or WITHOUT [ARRAY] WRAPPER.
            bool wrap = false, conditional = false;
            if (acceptWord("WITH")) {
                wrap = true;
                conditional = acceptWord("CONDITIONAL");
                if (!conditional) acceptWord("UNCONDITIONAL");
                acceptWord("ARRAY");
                expectWord("WRAPPER");
            } else if (acceptWord("WITHOUT")) {
                acceptWord("ARRAY");
                expectWord("WRAPPER");
            }
            std::string onError, onEmpty;
            jsonOnClauses(onError, onEmpty);
            const std::string found = "(" + doc + " -> " + path + ")";
            const std::string container = type + " IN ('object', 'array')";
            std::string result = wrap && !conditional ? "'[' || " + found + " || ']'"
                                 : wrap ? "(CASE WHEN " + container + " THEN " + found +
                                              " ELSE '[' || " + found + " || ']' END)"
                                        : "(CASE WHEN " + container + " THEN " + found + " END)";
            s = "(CASE WHEN NOT " + valid + " THEN " + onError + " WHEN " + type +
                " IS NULL THEN " + onEmpty + " ELSE COALESCE(" + result + ", " + onError + ") END)";
        } else {
            // JSON_VALUE: a scalar, as text unless RETURNING asks for a number.
            bool number = false;
            if (acceptWord("RETURNING")) {
                const std::string t = name();
                number = t == "NUMBER" || t == "INTEGER" || t == "FLOAT";
                if (acceptSym("(")) {
                    skipBalanced();
                    expectSym(")");
                }
            }
            std::string onError, onEmpty;
            jsonOnClauses(onError, onEmpty);
            const std::string value = "json_extract(" + doc + ", " + path + ")";
            const std::string scalar = number ? "TO_NUMBER(" + value + ")"
                                              : "(CASE " + type +
                                                    " WHEN 'true' THEN 'true' WHEN 'false' "
                                                    "THEN 'false' ELSE TO_CHAR(" +
                                                    value + ") END)";
            s = "(CASE WHEN NOT " + valid + " THEN " + onError + " WHEN " + type +
                " IS NULL THEN " + onEmpty + " WHEN " + type + " IN ('object', 'array') THEN " +
                onError + " ELSE " + scalar + " END)";
        }
    }
    expectSym(")");
    return s;
}

}  // namespace ruvo::engine
