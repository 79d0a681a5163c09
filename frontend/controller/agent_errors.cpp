// The agents' error file as the front end reads it (see agent_errors.h).
#include "controller/agent_errors.h"

#include "log/log.h"
#include "util/script_files.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace ruvo::frontend {

bool ReadErrMsgLines(QStringList& lines) {
    QByteArray content;
    QString error;
    lines.clear();
    if (!ReadWholeFile(kErrMsgFilePath, content, error)) return false;
    lines = SplitLines(QString::fromUtf8(content));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    return true;
}

void ClearErrMsg() { QFile::resize(kErrMsgFilePath, 0); }

int OraErrorNumber(const QString& message) {
    static const QRegularExpression kOraNumber(QStringLiteral("ORA-(\\d{5})"));
    const QRegularExpressionMatch match = kOraNumber.match(message);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool LogonErrorMayPass(const QString& message) {
    // The server is starting, stopping or out of free sessions or handlers, or the connection
    // broke on the way.
    static constexpr std::array<int, 18> kPassing = {
        18,     // maximum number of sessions exceeded
        20,     // maximum number of processes exceeded
        1033,   // initialization or shutdown in progress
        1034,   // ORACLE not available
        3113,   // end-of-file on communication channel
        3114,   // not connected to ORACLE
        3135,   // connection lost contact
        12170,  // connect timeout occurred
        12514,  // listener does not currently know of the service
        12516,  // listener could not find an available handler
        12518,  // listener could not hand off the client connection
        12519,  // no appropriate service handler found
        12520,  // no available handler for the requested type of server
        12528,  // all appropriate instances are blocking new connections
        12535,  // operation timed out
        12537,  // connection closed
        12541,  // no listener
        12547,  // lost contact
    };
    if (message.trimmed().isEmpty()) return true;
    const int number = OraErrorNumber(message);
    return std::find(kPassing.begin(), kPassing.end(), number) != kPassing.end();
}

}  // namespace ruvo::frontend
