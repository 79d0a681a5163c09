// Breakpoints on the lines of a unit: the agent's DBG_SET_BRKP and DBG_DEL_BRKP as the source
// list's check boxes use them, with the number the database gives each breakpoint kept in the
// unit's entry of the program-unit table, and the message boxes that explain the database's
// refusals by its error constants.
#pragma once

#include <QString>

namespace ruvo::frontend {

// How a set or delete ended. The reply's name and status are not looked at: a failed command, a
// time-out or a missing code all come back as whatever the code field holds.
struct BreakpointResult {
    QString code;   // the database's result code as the agent sent it; "0" = done
    qint32 id = 0;  // set: the breakpoint's number (0 when the reply carries none)
    bool succeeded() const { return code == u"0"; }
};

struct RefusalBox {
    QString text;  // empty: the command succeeded
    QString title;
};

// The box for the result code of a set (set = true) or delete, compared as whole text.
RefusalBox BreakpointRefusal(bool set, const QString& code);

}  // namespace ruvo::frontend
