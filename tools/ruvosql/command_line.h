// The ruvosql command line and the logon text it shares with CONNECT:
//   ruvosql [-s|-S] [--strict] USER[/PASSWORD][@SERVICE] [@FILE]
// Without a password the client asks for one (without echo). Without @FILE the statements come
// from standard input. --strict makes the exit code 1 when any statement failed (the classic tool
// exits 0 unless WHENEVER SQLERROR says otherwise); -s only silences the terminal banner.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::ruvosql {

struct Logon {
    std::string user;
    std::optional<std::string> password;  // nullopt: ask for it
    std::string service;                  // empty: the driver's default service
};

// "user[/password][@service]": the service after the last "@", the password after the first "/".
// nullopt when the user name is empty.
std::optional<Logon> parseLogon(std::string_view text);

struct Options {
    Logon logon;
    std::optional<std::string> script;  // @FILE, without the "@"
    bool strict = false;
    bool silent = false;
    bool help = false;
};

extern const char* const kUsage;

// nullopt with `error` set when the arguments are not one of the accepted shapes.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace ruvo::ruvosql
