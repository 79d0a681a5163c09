// A failed statement reported the way the classic tool does it: the statement's line holding the
// error, a "*" under the error's column, "ERROR at line N:" and the database's message lines.
// The database gives the error as a 1-based character offset into the statement text; without
// one (run-time errors), a PL/SQL compile error's own "line L, column C" is used, else line 1.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::ruvosql {

// The report, each line ending in LF, without the blank lines that follow it.
std::string formatStatementError(std::string_view statement, std::string_view message,
                                 int position);

}  // namespace ruvo::ruvosql
