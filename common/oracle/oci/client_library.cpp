// The context is created once and kept for the life of the process (ODPI-C's contexts are
// thread-safe); a failed attempt is not kept, so a later logon tries again.
#include "oracle/oci/client_library.h"

#include <QByteArray>
#include <mutex>

namespace ruvo::oracle::oci {
namespace {

std::mutex contextMutex;
dpiContext* context = nullptr;

// The number after a "DPI-" or "ORA-" prefix of an error text, 0 when there is none.
qint32 prefixedNumber(const QString& message) {
    if (message.size() < 5 || message.at(3) != u'-') return 0;
    bool ok = false;
    const qint32 number = message.mid(4, message.indexOf(u':') - 4).toInt(&ok);
    return ok ? number : 0;
}

DatabaseError toDatabaseError(const dpiErrorInfo& info) {
    const QString message =
        QString::fromUtf8(info.message, qsizetype(info.messageLength)).trimmed();
    const qint32 number = info.code != 0 ? info.code : prefixedNumber(message);
    // ODPI-C counts the parse error offset from 0; the interface counts from 1.
    return DatabaseError(number, message,
                         info.code != 0 && info.offset > 0 ? qint32(info.offset) + 1 : 0);
}

}  // namespace

QString ClientLibraryHint(const QString& clientDir) {
    const QString where =
        clientDir.isEmpty()
            ? QStringLiteral(
                  "RUVO looked along LD_LIBRARY_PATH and the system's library path; "
                  "set %1 to the Instant Client folder to name it instead.")
                  .arg(QLatin1String(kClientDirVariable))
            : QStringLiteral("RUVO looked only in %1 (%2).")
                  .arg(clientDir, QLatin1String(kClientDirVariable));
    return QStringLiteral(
               "Install Oracle Instant Client 19 or later (the Basic or Basic Light package) and add "
               "its folder to LD_LIBRARY_PATH, or name the folder in the client library setting "
               "of the connection dialog. ") +
           where;
}

dpiContext* Context() {
    std::lock_guard lock(contextMutex);
    if (context) return context;
    const QByteArray clientDir = qgetenv(kClientDirVariable);
    dpiContextCreateParams params{};
    params.defaultDriverName = "RUVO";
    params.oracleClientLibDir = clientDir.isEmpty() ? nullptr : clientDir.constData();
    dpiErrorInfo info{};
    if (dpiContext_createWithParams(DPI_MAJOR_VERSION, DPI_MINOR_VERSION, &params, &context,
                                    &info) != DPI_SUCCESS) {
        context = nullptr;
        const DatabaseError error = toDatabaseError(info);
        throw DatabaseError(error.number, error.description + u'\n' +
                                              ClientLibraryHint(QString::fromLocal8Bit(clientDir)));
    }
    return context;
}

DatabaseError LastError() {
    dpiErrorInfo info{};
    dpiContext_getError(Context(), &info);
    return toDatabaseError(info);
}

}  // namespace ruvo::oracle::oci
