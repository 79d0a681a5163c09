// What the client says after a statement succeeded, in the classic tool's words: "Table
// created.", "3 rows updated.", "PL/SQL procedure successfully completed.", "Procedure created."
// and, for a unit stored with errors, "Warning: Package Body created with compilation errors.".
// The server does not name what a statement did, so the words come from the statement's text.
// (Whether a unit compiled with errors the client learns from the catalog, see show_errors.h.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruvo::ruvosql {

// A PL/SQL unit named by CREATE (or by SHOW ERRORS): its type as the catalog spells it
// ("PACKAGE BODY"), its owner when the name has a schema prefix (else empty: the current user),
// and its name (upper case unless quoted).
struct UnitName {
    std::string type;
    std::string name;
    std::string owner;
};

// The message for a SQL statement or PL/SQL unit that succeeded; rows is the row count the
// database returned.
std::string statementFeedback(std::string_view statement, bool plsqlUnit, long long rows);

// "Warning: Procedure created with compilation errors."
std::string compilationWarning(std::string_view createStatement);

// The unit a CREATE [OR REPLACE] PROCEDURE|FUNCTION|PACKAGE [BODY]|TYPE [BODY]|TRIGGER makes;
// nullopt for anything else, an anonymous block included.
std::optional<UnitName> createdUnit(std::string_view statement);

// The arguments of SHOW ERRORS: "[type] [schema.]name"; nullopt when they do not read as that.
std::optional<UnitName> unitFromShowArguments(std::string_view arguments);

// "PACKAGE BODY" -> "Package Body".
std::string titleCase(std::string_view upperWords);

}  // namespace ruvo::ruvosql
