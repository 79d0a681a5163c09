// The host's exported database object; see database_export.h.
#include "database_export.h"

#include "bus_types.h"
#include "oradatabase_xml.h"

#include <QStringList>

namespace ruvo::busdb {

namespace {

// The caller's parameters in the host's collection for one statement: new names are added and
// removed afterwards; names the host already has get the caller's value.
class BorrowedParameters {
public:
    BorrowedParameters(oracle::Parameters& parameters, const BusParameterList& list)
        : parameters_(parameters) {
        for (const BusParameter& p : list) {
            const QVariant value = p.isNull ? QVariant() : QVariant(p.value);
            if (oracle::Parameter* existing = parameters_.find(p.name)) {
                existing->SetValue(value);
                continue;
            }
            parameters_.Add(p.name, value, p.ioType, p.serverType);
            added_.append(p.name);
        }
    }
    ~BorrowedParameters() {
        for (const QString& name : added_)
            if (parameters_.find(name)) parameters_.Remove(name);
    }
    BorrowedParameters(const BorrowedParameters&) = delete;
    BorrowedParameters& operator=(const BorrowedParameters&) = delete;

    // The list again with the values the statement left.
    BusParameterList values(BusParameterList list) const {
        for (BusParameter& p : list) {
            p.value = parameters_.item(p.name).Value().toString();
            p.isNull = p.value.isEmpty();
        }
        return list;
    }

private:
    oracle::Parameters& parameters_;
    QStringList added_;
};

}  // namespace

DatabaseExport::DatabaseExport(std::shared_ptr<oracle::Database> database, QDBusConnection bus,
                               const QString& path)
    : database_(std::move(database)), bus_(std::move(bus)), path_(path) {
    RegisterBusTypes();
    exported_ = bus_.registerVirtualObject(path_, this, QDBusConnection::SubPath);
}

DatabaseExport::~DatabaseExport() {
    if (exported_) bus_.unregisterObject(path_, QDBusConnection::UnregisterTree);
}

QString DatabaseExport::introspect(const QString& path) const {
    const QString xml = QString::fromUtf8(kOraDatabaseXml);
    if (path == path_) return InterfaceElement(xml, kOraDatabaseInterface);
    return statements_.count(path) ? InterfaceElement(xml, kOraSqlStmtInterface) : QString();
}

bool DatabaseExport::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    QDBusMessage reply;
    if (message.path() == path_ &&
        (message.interface().isEmpty() || message.interface() == kOraDatabaseInterface))
        reply = serveDatabase(message);
    else if (statements_.count(message.path()) &&
             (message.interface().isEmpty() || message.interface() == kOraSqlStmtInterface))
        reply = serveStatement(message);
    if (reply.type() == QDBusMessage::InvalidMessage) return false;
    connection.send(reply);
    return true;
}

template <typename Statement>
QDBusMessage DatabaseExport::withParameters(const QDBusMessage& message, int parametersIndex,
                                            Statement&& statement) {
    BusParameterList list;
    if (!ReadArgument(message, parametersIndex, list)) return InvalidArgsReply(message);
    try {
        BorrowedParameters borrowed(database_->parameters(), list);
        const QVariant first = statement();
        return ReplyWith(message, {first, QVariant::fromValue(borrowed.values(list))});
    } catch (const Error& e) {
        return ErrorReply(message, e);
    } catch (const std::exception& e) {
        return ErrorReply(message, Error(0, kOraDatabaseInterface, QString::fromUtf8(e.what())));
    }
}

QDBusMessage DatabaseExport::serveDatabase(const QDBusMessage& message) {
    const QString member = message.member();
    QString sql;
    if (member == QLatin1String("ExecuteSQL")) {
        if (message.arguments().size() != 2 || !ReadArgument(message, 0, sql))
            return InvalidArgsReply(message);
        return withParameters(message, 1,
                              [&] { return QVariant(qlonglong(database_->ExecuteSQL(sql))); });
    }
    if (member == QLatin1String("CreateSQL")) {
        qint32 options = 0;
        if (message.arguments().size() != 3 || !ReadArgument(message, 0, sql) ||
            !ReadArgument(message, 1, options))
            return InvalidArgsReply(message);
        return withParameters(message, 2, [&] {
            auto statement = database_->CreateSQL(sql, options);
            const QString path =
                path_ + QStringLiteral("/statement") + QString::number(nextStatement_++);
            statements_[path] = std::move(statement);
            return QVariant::fromValue(QDBusObjectPath(path));
        });
    }
    if (!message.arguments().isEmpty())
        return member.isEmpty() ? QDBusMessage() : InvalidArgsReply(message);
    try {
        if (member == QLatin1String("Connect")) return ReplyWith(message, {database_->Connect()});
        if (member == QLatin1String("LastServerErr"))
            return ReplyWith(message, {database_->LastServerErr()});
        if (member == QLatin1String("LastServerErrPos"))
            return ReplyWith(message, {database_->LastServerErrPos()});
        if (member == QLatin1String("LastServerErrReset")) {
            database_->LastServerErrReset();
            return ReplyWith(message, {});
        }
    } catch (const Error& e) {
        return ErrorReply(message, e);
    }
    return QDBusMessage();
}

QDBusMessage DatabaseExport::serveStatement(const QDBusMessage& message) {
    if (message.member() != QLatin1String("Refresh")) return QDBusMessage();
    if (!message.arguments().isEmpty()) return InvalidArgsReply(message);
    try {
        statements_.at(message.path())->Refresh();
        return ReplyWith(message, {});
    } catch (const Error& e) {
        return ErrorReply(message, e);
    }
}

}  // namespace ruvo::busdb
