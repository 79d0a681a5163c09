// The two command lines with which the stub starts TOVRA for a host's statement: the first attaches
// TOVRA's debug agent to the host's session, the second (with DBGOFF) detaches it again. Values are
// written as they are, unquoted, because TOVRA's tokeniser reads them back that way; only the
// program path is quoted, as its folder may hold blanks.
#pragma once

#include <QString>

namespace ruvo::stub {

// installDir ends with "/". The connection keys are written only when user is not empty, and then
// all three, empty values included.
QString TovraCommandLine(const QString& installDir, const QString& debugSessionId, const QString& user,
                         const QString& password, const QString& service);

QString TovraDetachCommandLine(const QString& attachCommandLine);

}  // namespace ruvo::stub
