// Feedback messages from a statement's leading words; see feedback.h.
#include "feedback.h"

#include "statement_words.h"

#include <array>

namespace ruvo::ruvosql {

namespace {

// Words between CREATE/DROP/ALTER and the object type that do not name it.
bool isModifier(const Word& w) {
    static constexpr std::array kModifiers = {"OR",     "REPLACE", "EDITIONABLE", "NONEDITIONABLE",
                                              "FORCE",  "NOFORCE", "UNIQUE",      "BITMAP",
                                              "GLOBAL", "PRIVATE", "TEMPORARY",   "PUBLIC",
                                              "SHARED"};
    for (const char* m : kModifiers)
        if (w.is(m)) return true;
    return false;
}

// The object type starting at words[i] ("PACKAGE BODY", "TABLE"); i moves past it.
std::string objectType(const std::vector<Word>& words, std::size_t& i) {
    while (i < words.size() && isModifier(words[i])) ++i;
    if (i >= words.size() || words[i].quoted) return {};
    std::string type = words[i++].text;
    static constexpr std::array kTwoWords = {std::array{"PACKAGE", "BODY"},
                                             std::array{"TYPE", "BODY"},
                                             std::array{"MATERIALIZED", "VIEW"},
                                             std::array{"DATABASE", "LINK"}};
    for (const auto& [first, second] : kTwoWords)
        if (type == first && i < words.size() && words[i].is(second)) {
            type += ' ';
            type += words[i++].text;
        }
    return type;
}

bool isUnitType(std::string_view type) {
    static constexpr std::array kUnits = {"PROCEDURE",    "FUNCTION", "PACKAGE",
                                          "PACKAGE BODY", "TYPE",     "TYPE BODY",
                                          "TRIGGER",      "LIBRARY",  "VIEW"};
    for (const char* u : kUnits)
        if (type == u) return true;
    return false;
}

// The unit of that type named "[schema.]name" at words[i].
std::optional<UnitName> namedUnit(std::string type, const std::vector<Word>& words, std::size_t i) {
    auto isName = [&words](std::size_t k) {
        return k < words.size() && !words[k].is(".") && !words[k].is("<<");
    };
    if (!isName(i)) return std::nullopt;
    if (i + 1 < words.size() && words[i + 1].is(".")) {
        if (!isName(i + 2)) return std::nullopt;
        return UnitName{std::move(type), words[i + 2].text, words[i].text};
    }
    return UnitName{std::move(type), words[i].text, {}};
}

std::string rowCount(long long rows, std::string_view verb) {
    return std::to_string(rows) + (rows == 1 ? " row " : " rows ") + std::string(verb) + ".";
}

}  // namespace

std::string titleCase(std::string_view upperWords) {
    std::string out;
    bool startOfWord = true;
    for (char c : upperWords) {
        if (!startOfWord && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out += c;
        startOfWord = c == ' ';
    }
    return out;
}

std::optional<UnitName> createdUnit(std::string_view statement) {
    const auto words = leadingWords(statement, 12).words;
    if (words.empty() || !words[0].is("CREATE")) return std::nullopt;
    std::size_t i = 1;
    std::string type = objectType(words, i);
    if (!isUnitType(type) || type == "VIEW") return std::nullopt;
    return namedUnit(std::move(type), words, i);
}

std::optional<UnitName> unitFromShowArguments(std::string_view arguments) {
    const auto words = leadingWords(arguments, 6).words;
    std::size_t i = 0;
    std::string type = objectType(words, i);
    if (!isUnitType(type)) {
        type.clear();
        i = 0;
    }
    return namedUnit(std::move(type), words, i);
}

std::string compilationWarning(std::string_view createStatement) {
    const auto unit = createdUnit(createStatement);
    return "Warning: " + titleCase(unit ? unit->type : "PROCEDURE") +
           " created with compilation errors.";
}

std::string statementFeedback(std::string_view statement, bool plsqlUnit, long long rows) {
    const auto words = leadingWords(statement, 8).words;
    if (plsqlUnit && !createdUnit(statement)) return "PL/SQL procedure successfully completed.";
    if (words.empty()) return "Statement processed.";
    const Word& verb = words[0];
    std::size_t i = 1;
    if (verb.is("CREATE") || verb.is("DROP") || verb.is("ALTER")) {
        const std::string type = objectType(words, i);
        if (type.empty()) return "Statement processed.";
        const char* done = verb.is("CREATE") ? " created."
                           : verb.is("DROP") ? " dropped."
                                             : " altered.";
        return titleCase(type) + done;
    }
    if (verb.is("INSERT")) return rowCount(rows, "created");
    if (verb.is("UPDATE")) return rowCount(rows, "updated");
    if (verb.is("DELETE")) return rowCount(rows, "deleted");
    if (verb.is("MERGE")) return rowCount(rows, "merged");
    if (verb.is("TRUNCATE")) return "Table truncated.";
    if (verb.is("GRANT")) return "Grant succeeded.";
    if (verb.is("REVOKE")) return "Revoke succeeded.";
    if (verb.is("COMMIT")) return "Commit complete.";
    if (verb.is("ROLLBACK")) return "Rollback complete.";
    if (verb.is("SAVEPOINT")) return "Savepoint created.";
    if (verb.is("COMMENT")) return "Comment created.";
    if (verb.is("SET")) return "Transaction set.";
    if (verb.is("LOCK")) return "Table(s) Locked.";
    if (verb.is("CALL")) return "Call completed.";
    return "Statement processed.";
}

}  // namespace ruvo::ruvosql
