// TOVRA's command lines; see tovra_command_line.h.
#include "tovra_command_line.h"

namespace ruvo::stub {

QString TovraCommandLine(const QString& installDir, const QString& debugSessionId, const QString& user,
                         const QString& password, const QString& service) {
    QString line = u'"' + installDir + QStringLiteral("TOVRA\" DBGID=") + debugSessionId;
    if (!user.isEmpty())
        line += QStringLiteral(" DBUSER=") + user + QStringLiteral(" DBPWD=") + password + QStringLiteral(" DBID=") + service;
    return line;
}

QString TovraDetachCommandLine(const QString& attachCommandLine) { return attachCommandLine + QStringLiteral(" DBGOFF"); }

}  // namespace ruvo::stub
