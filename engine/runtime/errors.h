// Oracle error numbers and texts the interpreter raises, the predefined exceptions of STANDARD,
// and the state of a raised PL/SQL exception (its error lines and ORA-06512 backtrace) as it
// travels from the raising statement to a handler or to the client.
#pragma once

#include "values/ora_error.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

// The classic message of ORA-<code>, or empty when the number is not catalogued.
std::string_view oraMessageText(int code);
// OraError for ORA-<code> with its catalogue text (and ": suffix" when given).
OraError oraError(int code, std::string_view suffix = {});
// ORA-06502 with one of its reasons ("character string buffer too small", ...).
OraError valueError(std::string_view reason = {});

// Predefined exception of STANDARD by name (NO_DATA_FOUND ...): its ORA code, or 0.
int predefinedExceptionCode(std::string_view name);

// A user-declared exception. Its identity is its address; `code` is set by EXCEPTION_INIT.
struct ExceptionDef {
    std::string name;
    int code = 0;  // positive Oracle number; 0 = plain user-defined exception
};

// A raised exception in flight.
struct RaisedException {
    int code = 0;  // Oracle number (1403, 20001 ...), 0 for plain user exceptions
    const ExceptionDef* user = nullptr;
    std::vector<std::string> lines;      // error lines, most specific first ("ORA-01476: ...")
    std::vector<std::string> backtrace;  // "ORA-06512: at ..." lines, deepest frame first

    static RaisedException fromError(const OraError& e);
    static RaisedException fromUser(const ExceptionDef& def);

    int sqlcode() const;
    std::string sqlerrm() const;
    // What the client receives when it is not handled: error lines then backtrace, LF-joined.
    std::string clientText() const;
};

// SQLERRM(n) for an explicit number.
std::string sqlerrmFor(long long code);

}  // namespace ruvo::engine
