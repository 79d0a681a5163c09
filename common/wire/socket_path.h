// Where a service's socket lives, computed the same way by the server and every driver:
// $RUVODB_RUNTIME_DIR if set (tests and side-by-side servers), else $XDG_RUNTIME_DIR/ruvodb, else
// /tmp/ruvodb-<uid>; the socket is <SERVICE>.sock in it. Service names are case-insensitive like
// Oracle's, so they are upper-cased before they name a file.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::dbwire {

inline constexpr std::string_view kDefaultService = "ORCL";

// A connect identifier is a service name ("ORCL", "orcl") or the easy-connect form
// "[//]localhost[:port]/SERVICE"; empty means the default service. Only local hosts are accepted:
// the embedded database has no network listener. Throws OraFailure ORA-12154 for anything else.
std::string serviceFromConnectIdentifier(std::string_view identifier);

std::string socketDirectory();
std::string socketPath(std::string_view service);

}  // namespace ruvo::dbwire
