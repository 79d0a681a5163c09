// Asking for a password: on the controlling terminal with echo switched off, so the password
// shows neither on the screen nor in a captured standard input; without a terminal, the next line
// of standard input (as scripts feeding the classic tool do).
#pragma once

#include <optional>
#include <string>

namespace ruvo::ruvosql {

// nullopt when no line could be read (end of input).
std::optional<std::string> promptPassword(const std::string& prompt);

}  // namespace ruvo::ruvosql
