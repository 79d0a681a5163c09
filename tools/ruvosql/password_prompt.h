// Asking for a password: on the controlling terminal with echo switched off, so the password
// shows neither on the screen nor in a captured standard input; without a terminal, the next line
// of standard input (as scripts feeding the classic tool do). Ctrl+C at the prompt abandons it.
#pragma once

#include <optional>
#include <string>

namespace ruvo::ruvosql {

struct PasswordAnswer {
    std::optional<std::string> password;  // nullopt when no line could be read (end of input)
    bool interrupted = false;             // Ctrl+C abandoned the prompt
};

PasswordAnswer promptPassword(const std::string& prompt);

}  // namespace ruvo::ruvosql
