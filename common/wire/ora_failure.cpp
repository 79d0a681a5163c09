// Numbers and texts of the connection errors, as Oracle prints them.
#include "wire/ora_failure.h"

namespace ruvo::dbwire {

// The sign is dropped and the number is padded to five digits: 3106 gives "ORA-03106: ", 18 gives
// "ORA-00018: ". Numbers longer than five digits are kept whole.
std::string formatOraMessage(int32_t code, std::string_view text) {
    std::string digits = std::to_string(code < 0 ? -code : code);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    std::string out = "ORA-" + digits + ": ";
    out.append(text);
    return out;
}

// The OraFailure receives the raw code, the formatted text and the position unchanged.
OraFailure oraFailure(int32_t code, std::string_view text, int32_t position) {
    return OraFailure(code, formatOraMessage(code, text), position);
}

// Every malformed or oversized frame maps to ORA-03106, with the broken rule appended after this
// fixed prefix.
OraFailure protocolError(std::string_view detail) {
    std::string text = "fatal two-task communication protocol error: ";
    text.append(detail);
    return oraFailure(3106, text);
}

// Each helper from here on fixes one code and its text. For example, endOfFile() gives "ORA-03113:
// end-of-file on communication channel".
OraFailure invalidLogon() { return oraFailure(1017, "invalid username/password; logon denied"); }
OraFailure noListener() { return oraFailure(12541, "TNS:no listener"); }
OraFailure unresolvedIdentifier() {
    return oraFailure(12154, "TNS:could not resolve the connect identifier specified");
}
OraFailure unknownService() {
    return oraFailure(
        12514, "TNS:listener does not currently know of service requested in connect descriptor");
}
OraFailure endOfFile() { return oraFailure(3113, "end-of-file on communication channel"); }
OraFailure inboundTimeout() { return oraFailure(3136, "inbound connection timed out"); }
OraFailure notConnected() { return oraFailure(3114, "not connected to ORACLE"); }
OraFailure cancelled() { return oraFailure(1013, "user requested cancel of current operation"); }
OraFailure tooManySessions() { return oraFailure(18, "maximum number of sessions exceeded"); }
OraFailure tooManyCursors() { return oraFailure(1000, "maximum open cursors exceeded"); }
OraFailure invalidCursor() { return oraFailure(1001, "invalid cursor"); }

}  // namespace ruvo::dbwire
