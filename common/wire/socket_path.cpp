// Connect identifier parsing and the per-user socket directory.
#include "wire/socket_path.h"

#include "wire/ora_failure.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace ruvo::dbwire {
namespace {

bool validServiceName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '$' && c != '#' && c != '.' && c != '-')
            return false;
    }
    return name != "." && name != "..";
}

bool localHost(std::string_view host) {
    std::string lower;
    for (char c : host)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower == "localhost" || lower == "127.0.0.1" || lower == "[::1]";
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string serviceFromConnectIdentifier(std::string_view identifier) {
    std::string_view id = trimmed(identifier);
    if (id.empty()) return std::string(kDefaultService);
    if (auto slash = id.rfind('/'); slash != std::string_view::npos) {
        std::string_view address = id.substr(0, slash);
        if (address.substr(0, 2) == "//") address.remove_prefix(2);
        // host[:port]; an IPv6 host keeps its brackets.
        auto colon = address.rfind(':');
        if (colon != std::string_view::npos && address.find(']', colon) == std::string_view::npos)
            address = address.substr(0, colon);
        if (!localHost(address)) throw unresolvedIdentifier();
        id = id.substr(slash + 1);
    }
    if (!validServiceName(id)) throw unresolvedIdentifier();
    std::string service;
    for (char c : id)
        service.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return service;
}

std::string socketDirectory() {
    if (const char* dir = std::getenv("RUVODB_RUNTIME_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        return std::string(xdg) + "/ruvodb";
    return "/tmp/ruvodb-" + std::to_string(::getuid());
}

std::string socketPath(std::string_view service) {
    return socketDirectory() + "/" + std::string(service) + ".sock";
}

}  // namespace ruvo::dbwire
