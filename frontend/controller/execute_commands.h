// Execute in context: the debug agent's DBG_EXECUTE runs a piece of PL/SQL in the stopped
// program's session. With the bind flag the text returns a collection through the bind variable
// :1, which the agent writes to the result file, one "vc(n)=text" line per element. The execute
// dialog, the exception query and the DBMS_OUTPUT commands are its users.
#pragma once

#include <QString>

namespace ruvo::frontend {

inline const QString kResultFilePath = QStringLiteral("VAR/RESULT.DAT");

// failed: message holds the database's error text for the executed text, "ERR" when the agent
// itself failed, or kNoReplyMessage.
struct ExecuteResult {
    bool failed = false;
    QString message;
};

}  // namespace ruvo::frontend
