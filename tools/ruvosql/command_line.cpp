// Command-line parsing; see command_line.h.
#include "command_line.h"

#include "ruvosql_usage.h"

#include <cstdlib>
#include <cstring>

namespace ruvo::ruvosql {

// usage.txt, which is also the source of the manual page.
const char* const kUsage = kUsageText;

std::optional<Logon> parseLogon(std::string_view text) {
    Logon logon;
    const std::size_t at = text.rfind('@');
    if (at != std::string_view::npos) {
        logon.service = text.substr(at + 1);
        text = text.substr(0, at);
    }
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        logon.password = std::string(text.substr(slash + 1));
        text = text.substr(0, slash);
    }
    logon.user = text;
    if (logon.user.empty()) return std::nullopt;
    return logon;
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    bool haveLogon = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--password-file") {
            if (i + 1 == args.size() || options.passwordFile) {
                error = options.passwordFile ? "more than one --password-file"
                                             : "missing path after --password-file";
                return std::nullopt;
            }
            options.passwordFile = args[++i];
        } else if (arg == "-h" || arg == "--help" || arg == "-help") {
            options.help = true;
        } else if (arg == "-s" || arg == "-S" || arg == "-silent") {
            options.silent = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg.starts_with("@") && haveLogon && !options.script) {
            if (arg.size() == 1) {
                error = "missing file name after @";
                return std::nullopt;
            }
            options.script = arg.substr(1);
        } else if (!arg.starts_with("-") && !arg.starts_with("@") && !haveLogon) {
            auto logon = parseLogon(arg);
            if (!logon) {
                error = "missing user name in the logon";
                return std::nullopt;
            }
            options.logon = std::move(*logon);
            haveLogon = true;
        } else {
            error = "unexpected argument: " +
                    (arg.starts_with("@") || arg.starts_with("-") ? arg : std::string("(logon)"));
            return std::nullopt;
        }
    }
    if (!haveLogon && !options.help) {
        error = "missing logon USER[/PASSWORD][@SERVICE]";
        return std::nullopt;
    }
    return options;
}

void removePasswordFromArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--password-file") ++i;  // its path is no logon
        if (arg.starts_with("-") || arg.starts_with("@")) continue;
        char* slash = std::strchr(argv[i], '/');
        if (!slash) continue;
        char* at = std::strrchr(slash, '@');
        char* end = argv[i] + arg.size();
        char* rest = at ? at : end;
        const std::size_t kept = std::size_t(end - rest);
        std::memmove(slash + 1, rest, kept);
        std::memset(slash + 1 + kept, 0, std::size_t(end - (slash + 1 + kept)));
    }
}

void takePasswordFromEnvironment(Logon& logon) {
    if (const char* password = std::getenv(kPasswordVariable)) {
        if (!logon.password) logon.password = std::string(password);
        ::unsetenv(kPasswordVariable);
    }
}

}  // namespace ruvo::ruvosql
