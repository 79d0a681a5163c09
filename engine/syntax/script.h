// Splits a SQL*Plus style script into the units a client would send one at a time: a PL/SQL unit
// (a block or a CREATE of a procedure, function, package, type or trigger) runs to a line holding
// only "/"; any other SQL statement ends at ";" or at a "/" line; SQL*Plus commands (SET
// SERVEROUTPUT ON, SHOW ERRORS, PROMPT …) take one line. Blank lines and comments between units
// are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

struct ScriptUnit {
    enum class Kind { Plsql, Sql, SqlPlusCommand };
    Kind kind = Kind::Sql;
    std::string text;  // without the terminating "/" line or ";" of a SQL statement
    int line = 1;      // line of the unit's first character in the script
};

std::vector<ScriptUnit> splitScript(std::string_view script);

}  // namespace ruvo::engine
