// The error every layer of the client-server path reports: an Oracle error number, the full
// message as a client prints it ("ORA-01017: invalid username/password; logon denied") and the
// offset in the statement text where a compile error was found (0 when none). The errors of the
// connection itself are built here and nowhere else, so the server, the driver and their tests
// agree on each number and text.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace ruvo::dbwire {

struct OraFailure : std::exception {
    OraFailure(int32_t code, std::string message, int32_t position = 0)
        : code(code), message(std::move(message)), position(position) {}

    int32_t code;         // 1017 for ORA-01017
    std::string message;  // full text, starting with "ORA-01017: "
    int32_t position;     // 1-based character offset of a compile error, 0 when none

    const char* what() const noexcept override { return message.c_str(); }
};

// "ORA-" + five digits + ": " + text.
std::string formatOraMessage(int32_t code, std::string_view text);
OraFailure oraFailure(int32_t code, std::string_view text, int32_t position = 0);

// Malformed or oversized message, or a message out of turn. The detail says which rule broke.
OraFailure protocolError(std::string_view detail);
OraFailure invalidLogon();  // ORA-01017
// The connect identifier names no running server. A missing socket and a refused connection
// both mean no server listens for that service, which Oracle reports as "no listener".
OraFailure noListener();            // ORA-12541
OraFailure unresolvedIdentifier();  // ORA-12154: malformed identifier
OraFailure unknownService();        // ORA-12514: server of another service
OraFailure endOfFile();             // ORA-03113: server went away
OraFailure inboundTimeout();        // ORA-03136: logon not completed in time
OraFailure notConnected();          // ORA-03114: session already closed
OraFailure cancelled();             // ORA-01013
OraFailure tooManySessions();       // ORA-00018
OraFailure tooManyCursors();        // ORA-01000
OraFailure invalidCursor();         // ORA-01001

}  // namespace ruvo::dbwire
