// Debug control commands: initialise debugging in the target session and switch it on or off; from
// the debug session wait for the target's first stop, continue it with break flags and report
// where it stopped. Every stop is read through the same nine output binds and copied out of the
// runtime record by the same statement tail, so all stop replies share one layout.
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "handler_support.h"
#include "plsqltext/plsqltext.h"
#include "runtime_info.h"

#include <QTime>

namespace ruvo::agent {

namespace msg = protocol::msg;
using oracle::kIoOutput;
using oracle::kServerTypeNumber;
using oracle::kServerTypeVarchar2;

namespace {

// The break flags of DBG_CONT: the next line or call.
constexpr qint32 kStepIntoFlags = 12;

// The runtime-info binds in reply order (fields 3 to 11 of a stop reply).
struct RuntimeBind {
    const char* name;
    int serverType;
};
constexpr RuntimeBind kRuntimeBinds[] = {
    {"pret", kServerTypeNumber},    {"pline", kServerTypeNumber},    {"pterm", kServerTypeNumber},
    {"pbrkn", kServerTypeNumber},   {"pstck", kServerTypeNumber},    {"prsn", kServerTypeNumber},
    {"pname", kServerTypeVarchar2}, {"powner", kServerTypeVarchar2}, {"pns", kServerTypeNumber},
};

void AddRuntimeBinds(BindScope& binds) {
    for (const RuntimeBind& bind : kRuntimeBinds)
        binds.Add(QString::fromLatin1(bind.name), QVariant(), kIoOutput, bind.serverType);
}

// The runtime-info values in reply order; NULL (or never read) gives an empty field.
QList<QVariant> RuntimeValues(const BindScope& binds) {
    QList<QVariant> values;
    for (const RuntimeBind& bind : kRuntimeBinds)
        values.append(DbText(binds.Value(QString::fromLatin1(bind.name))));
    return values;
}

// The store record of the unit the program stopped in: a unit without stored source is the
// anonymous block.
QString StopSourceKey(const BindScope& binds) {
    const QVariant ns = binds.Value(QStringLiteral("pns"));
    if (IsDbNull(ns) || plsqltext::GetTypeList(DbText(ns)).isEmpty())
        return plsqltext::kLocalSourceKey;
    return plsqltext::MakeSourceKey(DbText(binds.Value(QStringLiteral("powner"))),
                                    DbText(binds.Value(QStringLiteral("pname"))), DbText(ns));
}

// A stop-position reply: RE_RESULT, name, status, the nine runtime values and, for the continue
// family, the source key.
void SendStopReply(ReplyChannel& channel, const QString& name, const QString& status,
                   const BindScope& binds, bool withSourceKey) {
    QList<QVariant> fields{msg::RE_RESULT, name, status};
    fields.append(RuntimeValues(binds));
    if (withSourceKey) fields.append(StopSourceKey(binds));
    SendReply(channel, fields);
}

QString Continue(ReplyChannel& channel, const QString& name, const QString& message) {
    QString status;
    BindScope binds;
    RunTrapped(name, status, [&] {
        const qint32 flags = name == msg::DBG_CONT
                                 ? kStepIntoFlags
                                 : FieldToLong(protocol::SplitFields(message, 1)[1]);
        AddRuntimeBinds(binds);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::continueWith(flags)));
    });
    SendStopReply(channel, name, status, binds, true);
    return status;
}

}  // namespace

QString get_runtime_info(ProgramIdentity& unit) {
    QString status;
    BindScope binds;
    try {
        AddRuntimeBinds(binds);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kRuntimeInfo));
        QList<QVariant> logged{QString()};
        logged.append(RuntimeValues(binds));
        WriteLog(QStringLiteral("get_runtime_info"), protocol::JoinFields(logged));
        unit.namespaceCode = DbText(binds.Value(QStringLiteral("pns"))).trimmed();
        unit.name = DbText(binds.Value(QStringLiteral("pname")));
        unit.owner = DbText(binds.Value(QStringLiteral("powner")));
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("get_runtime_info"), error);
        status = protocol::status::ERR;
    }
    const float secondsSinceMidnight = float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
    WriteLog(QStringLiteral("DBG_SHOW_SOURCE get_runtime_info"),
             QString::number(secondsSinceMidnight, 'g', 7));
    return status;
}

namespace handler {

QString DBG_INIT(ReplyChannel& channel, const QString&) {
    QString status;
    BindScope binds;
    RunTrapped(msg::DBG_INIT, status, [&] {
        binds.Add(QStringLiteral("pmajor"), 0, kIoOutput, kServerTypeNumber);
        binds.Add(QStringLiteral("pminor"), 0, kIoOutput, kServerTypeNumber);
        binds.Add(QStringLiteral("pret"), QString(), kIoOutput, kServerTypeVarchar2);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kInitialize));
    });
    SendReply(channel,
              {msg::RE_RESULT, msg::DBG_INIT, status, DbText(binds.Value(QStringLiteral("pret"))),
               DbText(binds.Value(QStringLiteral("pmajor"))),
               DbText(binds.Value(QStringLiteral("pminor")))});
    return status;
}

QString DBG_ON(ReplyChannel& channel, const QString&) {
    return ExecuteAndReply(channel, msg::DBG_ON, QString::fromStdString(debugcalls::kDebugOn));
}

QString DBG_OFF(ReplyChannel& channel, const QString&) {
    return ExecuteAndReply(channel, msg::DBG_OFF, QString::fromStdString(debugcalls::kDebugOff));
}

QString DBG_SYNC(ReplyChannel& channel, const QString&) {
    QString status;
    BindScope binds;
    RunTrapped(msg::DBG_SYNC, status, [&] {
        AddRuntimeBinds(binds);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kSynchronize));
    });
    SendStopReply(channel, msg::DBG_SYNC, status, binds, false);
    return status;
}

QString DBG_CONT(ReplyChannel& channel, const QString& message) {
    return Continue(channel, msg::DBG_CONT, message);
}

QString DBG_CONT_PARAM(ReplyChannel& channel, const QString& message) {
    return Continue(channel, msg::DBG_CONT_PARAM, message);
}

QString DBG_CONT_EXCEPTION(ReplyChannel& channel, const QString&) {
    QString status;
    BindScope binds;
    RunTrapped(msg::DBG_CONT_EXCEPTION, status, [&] {
        AddRuntimeBinds(binds);
        // Interpreter-start events are passed over: only a real stop ends the loop.
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kContinueToException));
    });
    SendStopReply(channel, msg::DBG_CONT, status, binds, true);
    return status;
}

QString DBG_TARGET_RUNNING(ReplyChannel& channel, const QString&) {
    QString status;
    QString result;
    {
        BindScope binds;
        RunTrapped(msg::DBG_TARGET_RUNNING, status, [&] {
            binds.Add(QStringLiteral("pret"), 0, kIoOutput, kServerTypeNumber);
            binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kTargetRunning));
            const QVariant running = binds.Value(QStringLiteral("pret"));
            result = IsDbNull(running) ? QStringLiteral("0") : DbText(running);
            WriteLog(msg::DBG_TARGET_RUNNING, result);
        });
    }
    SendReply(channel, {msg::RE_RESULT, msg::DBG_TARGET_RUNNING, status, result});
    return {};
}

}  // namespace handler

}  // namespace ruvo::agent
