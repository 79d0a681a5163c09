// The two command lines with which the stub starts TOVRA for a host's statement: the first attaches
// TOVRA's debug agent to the host's session, the second (with DBGOFF) detaches it again. Values are
// written as they are, unquoted, because TOVRA's tokeniser reads them back that way; only the
// program path is quoted, as its folder may hold blanks.
//
// The password never goes on the command line, where every local user could read it for the
// whole run: it is handed to TOVRA in its environment (readable only by the same user), in the
// variable TOVRA reads when its command line names a user but no DBPWD.
#pragma once

#include <QString>
#include <optional>

namespace ruvo::stub {

inline constexpr char kTovraPasswordVariable[] = "TOVRA_DBPWD";

// installDir ends with "/". DBUSER and DBID are written only when user is not empty, and then
// both, an empty service included.
QString TovraCommandLine(const QString& installDir, const QString& debugSessionId,
                         const QString& user, const QString& service);

// The password to hand over with those command lines: only with a user, and then even when empty.
std::optional<QString> TovraPassword(const QString& user, const QString& password);

QString TovraDetachCommandLine(const QString& attachCommandLine);

}  // namespace ruvo::stub
