// The ruvosql command line and the logon text it shares with CONNECT:
//   ruvosql [-s|-S] [--strict] [--password-file PATH] USER[/PASSWORD][@SERVICE] [@FILE]
// Without a password the client takes the one in the password file, else the one in
// RUVOSQL_PASSWORD, else asks for one (without echo). A password on the command line is readable by
// every local user while it stands there; main removes it before anything else runs, but scripts
// should use the variable or the prompt. Without @FILE the statements come from standard input.
// --strict makes the exit code 1 when any statement failed (the classic tool exits 0 unless
// WHENEVER SQLERROR says otherwise); -s only silences the terminal banner.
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
    std::optional<std::string> passwordFile;
    bool strict = false;
    bool silent = false;
    bool help = false;
};

extern const char* const kUsage;

// nullopt with `error` set when the arguments are not one of the accepted shapes.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

inline constexpr char kPasswordVariable[] = "RUVOSQL_PASSWORD";

// Removes the password from every logon-shaped argument (neither an option nor @FILE) in the
// process's own argument memory, which /proc/PID/cmdline shows: "user/pw@svc" becomes
// "user/@svc", the freed bytes NUL. Call before anything else reads or copies argv.
void removePasswordFromArguments(int argc, char** argv);

// A logon without a password takes the one in kPasswordVariable; the variable is removed either
// way, so nothing the client starts inherits it.
void takePasswordFromEnvironment(Logon& logon);

}  // namespace ruvo::ruvosql
