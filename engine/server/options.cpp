// Command-line parsing: long options, each value either as the next argument or after "=".
#include "options.h"

#include <charconv>

#include "ruvodb_usage.h"

#include "wire/ora_failure.h"
#include "wire/socket_path.h"

namespace ruvo::server {

// usage.txt, which is also the source of the manual page.
const char* const kUsage = kUsageText;

namespace {

// A whole number from 1 to `max`, or nullopt.
std::optional<long> positiveNumber(const std::string& text, long max) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > max)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    std::optional<std::string> service;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string arg = args[k];
        std::optional<std::string> inlineValue;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (k + 1 < args.size()) return args[++k];
            error = arg + " needs a value";
            return std::nullopt;
        };
        auto flag = [&](Options::Mode mode) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            options.mode = mode;
            return true;
        };
        if (arg == "--data") {
            auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data needs a directory";
                return std::nullopt;
            }
            options.dataDir = *v;
        } else if (arg == "--service") {
            service = value();
            if (!service) return std::nullopt;
        } else if (arg == "--logon-timeout") {
            auto v = value();
            if (!v) return std::nullopt;
            std::optional<long> seconds = positiveNumber(*v, 3600);
            if (!seconds) {
                error = "--logon-timeout needs a number of seconds from 1 to 3600";
                return std::nullopt;
            }
            options.logonTimeout = std::chrono::seconds(*seconds);
        } else if (arg == "--session-memory") {
            auto v = value();
            if (!v) return std::nullopt;
            std::optional<long> mebibytes = positiveNumber(*v, 1L << 20);
            if (!mebibytes) {
                error = "--session-memory needs a number of MiB from 1 to 1048576";
                return std::nullopt;
            }
            options.sessionMemoryMiB = std::size_t(*mebibytes);
        } else if (arg == "--init") {
            if (!flag(Options::Mode::Init)) return std::nullopt;
        } else if (arg == "--help" || arg == "-h") {
            if (!flag(Options::Mode::Help)) return std::nullopt;
            return options;
        } else if (arg == "--version") {
            if (!flag(Options::Mode::Version)) return std::nullopt;
            return options;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    if (options.dataDir.empty()) {
        error = "--data DIR is required";
        return std::nullopt;
    }
    if (service && (service->empty() || service->find('/') != std::string::npos)) {
        error = "invalid service name '" + *service + "'";
        return std::nullopt;
    }
    try {
        options.service = dbwire::serviceFromConnectIdentifier(service.value_or(""));
    } catch (const dbwire::OraFailure&) {
        error = "invalid service name '" + *service + "'";
        return std::nullopt;
    }
    return options;
}

}  // namespace ruvo::server
