// TOVRA's command lines; see tovra_command_line.h.
#include "tovra_command_line.h"

namespace ruvo::stub {

QString TovraCommandLine(const QString& installDir, const QString& debugSessionId,
                         const QString& user, const QString& service) {
    // For example, "/opt/ruvo/" and "0A2F" give "/opt/ruvo/TOVRA" in quotes followed by
    // DBGID=0A2F; installDir is joined as it is, so it must end in a slash.
    QString line = u'"' + installDir + QStringLiteral("TOVRA\" DBGID=") + debugSessionId;
    if (!user.isEmpty())
        line += QStringLiteral(" DBUSER=") + user + QStringLiteral(" DBID=") + service;
    return line;
}

std::optional<QString> TovraPassword(const QString& user, const QString& password) {
    // Without a user there is nothing to hand over, even if a password was given.
    if (user.isEmpty()) return std::nullopt;
    return password;
}

QString TovraDetachCommandLine(const QString& attachCommandLine) {
    return attachCommandLine + QStringLiteral(" DBGOFF");
}

}  // namespace ruvo::stub
