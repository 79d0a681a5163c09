// The client commands: a table of names with their shortest abbreviation and handler, looked up
// by a line's first word. Everything that is not in the table goes to the database. A new command
// (such as one that hands a statement to the debugger) is one more row and one more handler.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ruvo::ruvosql {

class Client;

struct ClientCommand {
    std::string_view name;
    std::size_t shortest;  // shortest accepted abbreviation ("SHO" for SHOW)
    void (*run)(Client& client, std::string_view arguments);
};

// The command a line starts, or nullptr when the line is for the database (SET TRANSACTION and
// the like included).
const ClientCommand* findClientCommand(std::string_view line);

// The line after its command word (or "@"), trimmed.
std::string_view commandArguments(std::string_view line);

// EXIT and WHENEVER SQLERROR EXIT codes: SUCCESS 0, FAILURE 1, WARNING 2, a number, or
// SQL.SQLCODE (the last error's number); empty means SUCCESS. nullopt when unreadable.
std::optional<int> exitCodeOf(std::string_view spec, int lastErrorNumber);

}  // namespace ruvo::ruvosql
