// The current stop position of the debugged program, read in the debug session. The continue
// commands report it in their replies; DBG_SHOW_SOURCE asks for it on its own (get_runtime_info)
// to learn which unit the program stopped in.
#pragma once

#include <QString>

namespace ruvo::agent {

struct ProgramIdentity {
    QString namespaceCode;  // trimmed
    QString name;
    QString owner;
};

// Reads the stop position into unit; answers the status (empty, or "ERR" after reporting the
// error under "get_runtime_info").
QString get_runtime_info(ProgramIdentity& unit);

}  // namespace ruvo::agent
