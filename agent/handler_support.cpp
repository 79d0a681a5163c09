// Shared pieces of the command handlers (see handler_support.h).
#include "handler_support.h"

#include "database_session.h"

namespace ruvo::agent {

namespace msg = protocol::msg;

QString ErrorDescription(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) return own->description;
    return QString::fromUtf8(error.what());
}

qint32 ErrorNumber(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) return own->number;
    return 0;
}

void SendReply(ReplyChannel& channel, const QList<QVariant>& fields) {
    try {
        channel.SetCommand(protocol::JoinFields(fields));
    } catch (const std::exception&) {
        // The front end runs into its reply time-out instead.
    }
}

void SendProgress(ReplyChannel& channel) { SendReply(channel, {msg::DATA, QString()}); }

QString ExecuteAndReply(ReplyChannel& channel, const QString& name, const QString& sql) {
    QString status;
    RunTrapped(name, status, [&] { RequireDatabase()->ExecuteSQL(sql); });
    SendReply(channel, {msg::RE_RESULT, name, status});
    return status;
}

// ---- BindScope ----------------------------------------------------------------------------------

BindScope::~BindScope() { RemoveAll(); }

oracle::Database& BindScope::Open() {
    if (!database_) database_ = RequireDatabase();
    return *database_;
}

oracle::Parameter& BindScope::Add(const QString& name, const QVariant& value, int ioType,
                                  int serverType, const QString& objectName) {
    oracle::Parameter& added = Open().parameters().Add(name, value, ioType, serverType, objectName);
    names_.append(name);
    return added;
}

oracle::Parameter& BindScope::AddTable(const QString& name, int ioType, int serverType,
                                       int arraySize, int elementSize) {
    oracle::Parameter& added =
        Open().parameters().AddTable(name, ioType, serverType, arraySize, elementSize);
    names_.append(name);
    return added;
}

void BindScope::Set(const QString& name, const QVariant& value) {
    Open().parameters().item(name).SetValue(value);
}

oracle::Parameter* BindScope::Find(const QString& name) const {
    if (!database_ || !names_.contains(name, Qt::CaseInsensitive)) return nullptr;
    return database_->parameters().find(name);
}

QVariant BindScope::Value(const QString& name) const {
    const oracle::Parameter* parameter = Find(name);
    return parameter ? parameter->Value() : QVariant();
}

QVariant BindScope::Element(const QString& name, int index) const {
    const oracle::Parameter* parameter = Find(name);
    if (!parameter || !parameter->IsArray() || index < 0 || index >= parameter->ArraySize())
        return QVariant();
    return parameter->get_Value(index);
}

void BindScope::RemoveAll() {
    if (!database_) return;
    for (const QString& name : std::as_const(names_)) {
        try {
            database_->parameters().Remove(name);
        } catch (const std::exception&) {
            // Already gone: nothing left to clean up.
        }
    }
    names_.clear();
}

// ---- Readings -----------------------------------------------------------------------------------

bool IsDbNull(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

QString DbText(const QVariant& value) {
    return IsDbNull(value) ? QString() : protocol::NullToText(value, QString());
}

qint32 DbLong(const QVariant& value) {
    return IsDbNull(value) ? 0 : protocol::NullToLong(value, 0);
}

QString ResultText(const QVariant& value) {
    return IsDbNull(value) ? QStringLiteral("NULL") : DbText(value);
}

qint32 FieldToLong(const QString& field) { return protocol::NullToLong(QVariant(field), 0); }

qint64 LeadingNumber(const QString& field) {
    qsizetype k = 0;
    while (k < field.size() && (field[k] == u' ' || field[k] == u'\t')) ++k;
    bool negative = false;
    if (k < field.size() && (field[k] == u'-' || field[k] == u'+')) negative = field[k++] == u'-';
    qint64 number = 0;
    // Digits beyond what a frame number can be are dropped rather than overflowing.
    for (int digits = 0; k < field.size() && field[k].isDigit() && field[k].unicode() < 128; ++k)
        if (++digits <= 18) number = number * 10 + (field[k].unicode() - u'0');
    return negative ? -number : number;
}

QString Blanks(int n) { return QString(n, u' '); }

QString OwnerOrSessionUser(oracle::Database& database, const QString& owner) {
    return owner.isEmpty() ? database.Connect().toUpper() : owner;
}

}  // namespace ruvo::agent
