// The D-Bus shapes shared by the host's exported database object and the stub: object references
// (a bus name with an object path, as one argument), bind parameters as they travel with a
// statement, error replies that keep the error's number and source, and the introspection text
// of an interface taken from the shipped XML.
#pragma once

#include "log/error.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariantList>

namespace ruvo::oracle {
class Parameters;
}

namespace ruvo::busdb {

inline const QString kErrorName = QStringLiteral("org.ruvo.Error");
inline const QString kOraDatabaseInterface = QStringLiteral("org.ruvo.OraDatabase");
inline const QString kOraSqlStmtInterface = QStringLiteral("org.ruvo.OraSqlStmt");
// The number of an error that did not come from the other side but from the bus itself (the
// service is gone, the call was refused): the platform's "Automation error".
inline constexpr qint32 kBusFailureNumber = 440;

// An object on the bus: the owner's bus name and the object's path; signature (so).
struct ObjectRef {
    QString service;
    QDBusObjectPath path{QStringLiteral("/")};
};

// A scalar bind parameter on the bus; signature (sbsii).
struct BusParameter {
    QString name;
    bool isNull = true;
    QString value;
    qint32 ioType = 0;
    qint32 serverType = 0;
};
using BusParameterList = QList<BusParameter>;

// Registers the types above with Qt's D-Bus type system; call once before any use.
void RegisterBusTypes();

// The scalar parameters of a collection; an array or collection parameter throws DatabaseError
// number 5, as they cannot cross to the host.
BusParameterList ToBusParameters(oracle::Parameters& parameters);
// Copies the values of `values` into the parameters of the same names.
void AssignBusParameters(oracle::Parameters& parameters, const BusParameterList& values);

// A normal reply to `call` carrying `arguments`.
QDBusMessage ReplyWith(const QDBusMessage& call, const QVariantList& arguments);
// The reply to a call whose arguments are not of the method's shape.
QDBusMessage InvalidArgsReply(const QDBusMessage& call);

// An error reply to `call` whose body is the description, the number, the source, and then
// `extra` (the by-reference arguments as they stood when the error arose).
QDBusMessage ErrorReply(const QDBusMessage& call, const Error& error,
                        const QVariantList& extra = {});
// The error a reply carries (number, source and description from an org.ruvo.Error body; number
// kBusFailureNumber for any other error); number 0 for a normal reply.
Error ReplyError(const QDBusMessage& reply);

// The <interface> element named `interfaceName` of an introspection XML text.
QString InterfaceElement(const QString& xml, const QString& interfaceName);

// Reads argument `index` of a message as T; false when it is missing or of another type.
template <typename T> bool ReadArgument(const QDBusMessage& message, int index, T& value) {
    if (index >= message.arguments().size()) return false;
    const QVariant argument = message.arguments().at(index);
    if (argument.canConvert<QDBusArgument>()) {
        const QDBusArgument marshalled = argument.value<QDBusArgument>();
        if (marshalled.currentSignature() !=
            QDBusMetaType::typeToSignature(QMetaType::fromType<T>()))
            return false;
        value = qdbus_cast<T>(marshalled);
        return true;
    }
    if (argument.metaType() != QMetaType::fromType<T>()) return false;
    value = argument.value<T>();
    return true;
}

}  // namespace ruvo::busdb

QDBusArgument& operator<<(QDBusArgument& argument, const ruvo::busdb::ObjectRef& ref);
const QDBusArgument& operator>>(const QDBusArgument& argument, ruvo::busdb::ObjectRef& ref);
QDBusArgument& operator<<(QDBusArgument& argument, const ruvo::busdb::BusParameter& parameter);
const QDBusArgument& operator>>(const QDBusArgument& argument,
                                ruvo::busdb::BusParameter& parameter);

Q_DECLARE_METATYPE(ruvo::busdb::ObjectRef)
Q_DECLARE_METATYPE(ruvo::busdb::BusParameter)
