// The client's SET options and WHENEVER SQLERROR choice, with the classic tool's defaults.
#pragma once

#include <optional>
#include <string>

namespace ruvo::ruvosql {

struct Settings {
    bool serverOutput = false;
    std::optional<long long> serverOutputSize;  // nullopt: UNLIMITED
    bool echo = false;                          // script lines shown as they are read
    int feedback = 6;                           // "n rows selected." from this many rows; 0 = OFF
    int pageSize = 14;                          // 0: no headings
    int lineSize = 80;                          // accepted; columns are not folded at it
    bool define = true;                         // accepted; no substitution variables exist
    bool sqlBlankLines = false;                 // blank lines belong to SQL statements

    // WHENEVER SQLERROR: when set, a failing statement ends the client with this exit code
    // ("SQL.SQLCODE" is resolved to the error's number when it happens).
    std::optional<std::string> exitOnSqlError;
};

}  // namespace ruvo::ruvosql
