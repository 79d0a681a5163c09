// The stub's proxy of a host's database object; see database_proxy.h.
#include "database_proxy.h"

#include "oracle/database_error.h"

#include <climits>

namespace ruvo::busdb {

namespace {

template <typename T> T FirstResult(const QDBusMessage& reply) {
    T value{};
    if (!ReadArgument(reply, 0, value))
        throw Error(kBusFailureNumber, kOraDatabaseInterface,
                    QStringLiteral("unexpected reply to ") + reply.signature());
    return value;
}

}  // namespace

QDBusMessage CallWithoutTimeout(const QDBusConnection& bus, const ObjectRef& object,
                                const QString& interfaceName, const QString& method,
                                const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path.path(), interfaceName, method);
    message.setArguments(arguments);
    // INT_MAX is the bus library's "no time-out". The wait runs a local event loop, so the caller
    // keeps serving the bus meanwhile: introspection, and a clear refusal for other callers.
    const QDBusMessage reply = bus.call(message, QDBus::BlockWithGui, INT_MAX);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const Error error = ReplyError(reply);
        if (reply.errorName() == kErrorName)
            throw oracle::DatabaseError(error.number, error.description);
        throw error;
    }
    return reply;
}

DatabaseProxy::DatabaseProxy(QDBusConnection bus, ObjectRef object)
    : bus_(std::move(bus)), object_(std::move(object)) {
    RegisterBusTypes();
}

QDBusMessage DatabaseProxy::call(const QString& method, const QVariantList& arguments) const {
    return CallWithoutTimeout(bus_, object_, kOraDatabaseInterface, method, arguments);
}

qint64 DatabaseProxy::ExecuteSQL(const QString& sql) {
    const QDBusMessage reply = call(QStringLiteral("ExecuteSQL"),
                                    {sql, QVariant::fromValue(ToBusParameters(parameters()))});
    BusParameterList values;
    if (ReadArgument(reply, 1, values)) AssignBusParameters(parameters(), values);
    return FirstResult<qlonglong>(reply);
}

QString DatabaseProxy::Connect() const {
    return FirstResult<QString>(call(QStringLiteral("Connect"), {}));
}

std::unique_ptr<oracle::Dynaset> DatabaseProxy::CreateDynaset(const QString&, int) {
    oracle::throwInvalidCall(QStringLiteral("CreateDynaset on a host's database object"));
}

std::unique_ptr<oracle::SqlStatement> DatabaseProxy::CreateSQL(const QString& sql, int options) {
    const QDBusMessage reply =
        call(QStringLiteral("CreateSQL"),
             {sql, qint32(options), QVariant::fromValue(ToBusParameters(parameters()))});
    BusParameterList values;
    if (ReadArgument(reply, 1, values)) AssignBusParameters(parameters(), values);
    return std::make_unique<StatementProxy>(bus_, ObjectRef{object_.service,
                                                            FirstResult<QDBusObjectPath>(reply)});
}

qint32 DatabaseProxy::LastServerErr() const {
    return FirstResult<qint32>(call(QStringLiteral("LastServerErr"), {}));
}

qint32 DatabaseProxy::LastServerErrPos() const {
    return FirstResult<qint32>(call(QStringLiteral("LastServerErrPos"), {}));
}

void DatabaseProxy::LastServerErrReset() { call(QStringLiteral("LastServerErrReset"), {}); }

StatementProxy::StatementProxy(QDBusConnection bus, ObjectRef object)
    : bus_(std::move(bus)), object_(std::move(object)) {}

void StatementProxy::Refresh() {
    CallWithoutTimeout(bus_, object_, kOraSqlStmtInterface, QStringLiteral("Refresh"), {});
}

}  // namespace ruvo::busdb
