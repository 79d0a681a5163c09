// RUVOStub on the bus; see stub_service.h.
#include "stub_service.h"

#include "busdb/bus_types.h"
#include "busdb/database_proxy.h"
#include "stub_xml.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusVariant>

namespace ruvo::stub {

namespace {

using busdb::ObjectRef;

QVariant Ref(const ObjectRef& ref) { return QVariant::fromValue(ref); }

}  // namespace

StubService::StubService(RUVOStub& stub) : stub_(stub) { busdb::RegisterBusTypes(); }

bool StubService::publish(QDBusConnection bus) {
    return bus.registerVirtualObject(kStubObjectPath, this) &&
           bus.registerService(kStubServiceName);
}

QString StubService::introspect(const QString& path) const {
    return path == kStubObjectPath
               ? busdb::InterfaceElement(QString::fromUtf8(kRUVOStubXml), kStubInterface)
               : QString();
}

bool StubService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Other interfaces (introspection, properties) are the bus library's.
    if (!message.interface().isEmpty() && message.interface() != kStubInterface) return false;
    using Handler = QDBusMessage (StubService::*)(const QDBusMessage&, const QDBusConnection&);
    Handler handler = nullptr;
    if (message.member() == QLatin1String("DbgExecuteSQL")) handler = &StubService::dbgExecuteSQL;
    else if (message.member() == QLatin1String("DbgCreateSQL"))
        handler = &StubService::dbgCreateSQL;
    else if (message.member() == QLatin1String("DbgRefresh")) handler = &StubService::dbgRefresh;
    if (!handler && message.interface().isEmpty() &&
        message.member() == QLatin1String("Introspect"))
        return false;
    if (!handler) {
        connection.send(
            message.createErrorReply(QDBusError::UnknownMethod,
                                     QStringLiteral("%1 has no method %2 with signature \"%3\"")
                                         .arg(kStubInterface, message.member(),
                                              message.signature())));
        return true;
    }

    // A call runs for a whole debug run; the bus is served meanwhile, and every other call hears
    // at once that the stub is taken.
    if (busy_) {
        connection.send(message.createErrorReply(
            kBusyErrorName, QStringLiteral("RUVOStub is debugging another statement; try again "
                                           "when that debug run has ended")));
        return true;
    }
    busy_ = true;
    connection.send((this->*handler)(message, connection));
    busy_ = false;
    emit callFinished();
    return true;
}

QDBusMessage StubService::dbgExecuteSQL(const QDBusMessage& message,
                                        const QDBusConnection& connection) {
    const int count = int(message.arguments().size());
    ObjectRef odb;
    QString strings[4];  // strSQL, strOraUser, strOraPwd, strOraService
    if (count < 2 || count > 5 || !busdb::ReadArgument(message, 0, odb))
        return busdb::InvalidArgsReply(message);
    for (int i = 1; i < count; ++i)
        if (!busdb::ReadArgument(message, i, strings[i - 1]))
            return busdb::InvalidArgsReply(message);

    busdb::DatabaseProxy database(connection, odb);
    auto byReference = [&] { return QVariantList{strings[0], strings[1], strings[2], strings[3]}; };
    try {
        const qint32 result =
            stub_.DbgExecuteSQL(database, strings[0], strings[1], strings[2], strings[3]);
        return busdb::ReplyWith(message, QVariantList{result, Ref(odb)} + byReference());
    } catch (const Error& e) {
        return busdb::ErrorReply(message, e, byReference());
    }
}

QDBusMessage StubService::dbgCreateSQL(const QDBusMessage& message,
                                       const QDBusConnection& connection) {
    ObjectRef odb;
    QString sql;
    qint32 options = 0;
    if (message.arguments().size() != 3 || !busdb::ReadArgument(message, 0, odb) ||
        !busdb::ReadArgument(message, 1, sql) || !busdb::ReadArgument(message, 2, options))
        return busdb::InvalidArgsReply(message);
    busdb::DatabaseProxy database(connection, odb);
    try {
        const auto statement = stub_.DbgCreateSQL(database, sql, options);
        const auto* proxy = dynamic_cast<const busdb::StatementProxy*>(statement.get());
        return busdb::ReplyWith(message, {Ref(proxy ? proxy->object() : ObjectRef{}), Ref(odb), sql,
                                          options});
    } catch (const Error& e) {
        return busdb::ErrorReply(message, e);
    }
}

QDBusMessage StubService::dbgRefresh(const QDBusMessage& message,
                                     const QDBusConnection& connection) {
    ObjectRef statementRef;
    if (message.arguments().size() != 1 || !busdb::ReadArgument(message, 0, statementRef))
        return busdb::InvalidArgsReply(message);
    busdb::StatementProxy statement(connection, statementRef);
    try {
        stub_.DbgRefresh(statement);
        return busdb::ReplyWith(message,
                                {QVariant::fromValue(QDBusVariant(QString())), Ref(statementRef)});
    } catch (const Error& e) {
        return busdb::ErrorReply(message, e);
    }
}

}  // namespace ruvo::stub
