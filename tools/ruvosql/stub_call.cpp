// The DEBUG command's call to the stub; see stub_call.h.
#include "stub_call.h"

#include "busdb/bus_types.h"
#include "busdb/database_export.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <climits>

namespace ruvo::ruvosql {

namespace {

const QString kDatabasePath = QStringLiteral("/org/ruvo/ruvosql/Database");

StubOutcome Failure(const QString& statement, Error error) {
    StubOutcome outcome;
    outcome.statement = statement;
    outcome.error = std::move(error);
    return outcome;
}

}  // namespace

StubOutcome DebugThroughStub(const std::shared_ptr<oracle::Database>& database,
                             const QString& statement, const QString& user, const QString& password,
                             const QString& service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Failure(statement,
                       Error(busdb::kBusFailureNumber, QStringLiteral("ruvosql"),
                             QStringLiteral("no D-Bus session bus: ") + bus.lastError().message()));
    busdb::DatabaseExport exported(database, bus, kDatabasePath);
    if (!exported.exported())
        return Failure(statement, Error(busdb::kBusFailureNumber, QStringLiteral("ruvosql"),
                                        QStringLiteral("cannot export the database object at ") +
                                            kDatabasePath));

    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.ruvo.RUVOStub"),
                                                       QStringLiteral("/RUVOStub"),
                                                       QStringLiteral("org.ruvo.RUVOStub"),
                                                       QStringLiteral("DbgExecuteSQL"));
    call.setArguments(
        {QVariant::fromValue(busdb::ObjectRef{bus.baseService(), QDBusObjectPath(kDatabasePath)}),
         statement, user, password, service});
    // INT_MAX: no time-out. The loop serves the stub's calls on the exported database meanwhile.
    QDBusPendingCall pending = bus.asyncCall(call, INT_MAX);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!pending.isFinished()) loop.exec();

    const QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // An error from the stub carries the statement as it stood after the description, number,
        // source.
        const QString left = reply.errorName() == busdb::kErrorName
                                 ? reply.arguments().value(3).toString()
                                 : statement;
        return Failure(left.isEmpty() ? statement : left, busdb::ReplyError(reply));
    }
    StubOutcome outcome;
    qint32 result = 0;
    QString rewritten;
    if (!busdb::ReadArgument(reply, 0, result) || !busdb::ReadArgument(reply, 2, rewritten))
        return Failure(statement, Error(busdb::kBusFailureNumber, QStringLiteral("ruvosql"),
                                        QStringLiteral("unexpected reply from the stub: ") +
                                            reply.signature()));
    outcome.succeeded = true;
    outcome.result = result;
    outcome.statement = rewritten;
    return outcome;
}

}  // namespace ruvo::ruvosql
