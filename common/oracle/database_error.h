// The one exception every operation of the database access interface throws. It is the debugger
// programs' own error type (number, source, description) so their error traps report it like any
// other error: the number is the database's error number (1017 for ORA-01017), the description
// the database's full message ("ORA-01017: invalid username/password; logon denied"). Misuse of
// the interface itself (an unknown parameter, an iterator that was never created) throws number 5
// "Invalid procedure call or argument", as the platform's runtime did.
#pragma once

#include "log/error.h"

namespace ruvo::oracle {

struct DatabaseError : Error {
    DatabaseError(qint32 number, const QString& message, qint32 position = 0)
        : Error(number, QStringLiteral("ruvo.oracle"), message), position(position) {}

    qint32 position;  // 1-based character offset of a compile error in the statement, 0 when none
};

inline constexpr qint32 kInvalidCallNumber = 5;
[[noreturn]] void throwInvalidCall(const QString& detail);

}  // namespace ruvo::oracle
