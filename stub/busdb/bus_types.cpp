// D-Bus shapes of the host's database object and the stub; see bus_types.h.
#include "bus_types.h"

#include "oracle/database_error.h"
#include "oracle/parameters.h"

#include <QDBusError>

namespace ruvo::busdb {

void RegisterBusTypes() {
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<BusParameter>();
    qDBusRegisterMetaType<BusParameterList>();
}

BusParameterList ToBusParameters(oracle::Parameters& parameters) {
    BusParameterList list;
    for (int i = 0; i < parameters.Count(); ++i) {
        const oracle::Parameter& p = parameters.at(i);
        if (p.IsArray() || p.IsCollection())
            oracle::throwInvalidCall(p.Name() +
                                     QStringLiteral(" cannot be passed to the host's database"));
        const QString text = p.Value().toString();
        // An empty text is NULL, as the database sees it.
        list.append(BusParameter{p.Name(), text.isEmpty(), text, p.IOType(), p.serverType()});
    }
    return list;
}

void AssignBusParameters(oracle::Parameters& parameters, const BusParameterList& values) {
    for (const BusParameter& value : values) {
        if (oracle::Parameter* p = parameters.find(value.name))
            p->SetValue(value.isNull ? QVariant() : QVariant(value.value));
    }
}

QDBusMessage ReplyWith(const QDBusMessage& call, const QVariantList& arguments) {
    QDBusMessage reply = call.createReply();
    reply.setArguments(arguments);
    return reply;
}

QDBusMessage InvalidArgsReply(const QDBusMessage& call) {
    return call.createErrorReply(
        QDBusError::InvalidArgs,
        QStringLiteral("wrong arguments for %1 (%2)").arg(call.member(), call.signature()));
}

QDBusMessage ErrorReply(const QDBusMessage& call, const Error& error, const QVariantList& extra) {
    QDBusMessage reply = call.createErrorReply(kErrorName, error.description);
    // The description is the body's first argument already (it is the error message).
    reply.setArguments(QVariantList{error.number, error.source} + extra);
    return reply;
}

Error ReplyError(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) return Error(0, QString(), QString());
    const QVariantList args = reply.arguments();
    if (reply.errorName() == kErrorName && args.size() >= 3 &&
        args.at(1).metaType() == QMetaType::fromType<int>())
        return Error(args.at(1).toInt(), args.at(2).toString(), args.at(0).toString());
    return Error(kBusFailureNumber, reply.errorName(), reply.errorMessage());
}

QString InterfaceElement(const QString& xml, const QString& interfaceName) {
    const qsizetype start =
        xml.indexOf(QStringLiteral("<interface name=\"") + interfaceName + u'"');
    if (start < 0) return QString();
    const QString close = QStringLiteral("</interface>");
    const qsizetype end = xml.indexOf(close, start);
    return end < 0 ? QString() : xml.mid(start, end + close.size() - start) + u'\n';
}

}  // namespace ruvo::busdb

using ruvo::busdb::BusParameter;
using ruvo::busdb::ObjectRef;

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectRef& ref) {
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectRef& ref) {
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const BusParameter& parameter) {
    argument.beginStructure();
    argument << parameter.name << parameter.isNull << parameter.value << parameter.ioType
             << parameter.serverType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusParameter& parameter) {
    argument.beginStructure();
    argument >> parameter.name >> parameter.isNull >> parameter.value >> parameter.ioType >>
        parameter.serverType;
    argument.endStructure();
    return argument;
}
