// Values and breakpoints: read or assign a variable of a stack frame or of a package, and set or
// delete a breakpoint, while the target is stopped. A refusal by DBMS_DEBUG (no such variable, no
// code on the line) is not a failure here: the call succeeded and its result code travels to the
// front end, which explains it; only errors of the call itself make the status "ERR".
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "handler_support.h"

namespace ruvo::agent {

namespace msg = protocol::msg;
using oracle::kIoInput;
using oracle::kIoOutput;
using oracle::kServerTypeNumber;
using oracle::kServerTypeVarchar2;

namespace {

// Package variables live in the package specification.
const QString kSpecificationNamespace = QStringLiteral("1");

// pret is an output number, NULL until the call writes it; CallResult reads it back after
// ExecuteSQL.
void AddResult(BindScope& binds) {
    binds.Add(QStringLiteral("pret"), QVariant(), kIoOutput, kServerTypeNumber);
}

// Binds pname, powner and pns in this order, which is the order Describe lists them in. The
// namespace is always the specification's, bound as the text "1" with number type.
void AddPackage(BindScope& binds, const QString& owner, const QString& package) {
    binds.Add(QStringLiteral("pname"), package, kIoInput, kServerTypeVarchar2);
    binds.Add(QStringLiteral("powner"), owner, kIoInput, kServerTypeVarchar2);
    binds.Add(QStringLiteral("pns"), kSpecificationNamespace, kIoInput, kServerTypeNumber);
}

// The result code once the call has run; empty while it has not.
QString CallResult(const BindScope& binds) {
    return ResultText(binds.Value(QStringLiteral("pret")));
}

// The value goes in unquoted, as the front end wrote it: x and 10 give "x:=10;", and nope and 'a'
// give "nope:='a';".
QString Assignment(const QString& name, const QString& value) {
    return name + QStringLiteral(":=") + value + u';';
}

// A bind value for a program-information field: NULL for an empty field.
QVariant NullIfEmpty(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

namespace handler {

// Request fields: variable name, then frame. The frame is read by its leading digits, so "2nd"
// binds 2 and "frame" binds 0. result and value start empty and are set only after ExecuteSQL
// returns, so a failing call replies with RunTrapped's status and an empty result and value.
QString DBG_GET_VALUE(ReplyChannel& channel, const QString& message) {
    QString status;
    QString result;
    QString value;
    BindScope binds;
    RunTrapped(msg::DBG_GET_VALUE, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 2);
        AddResult(binds);
        binds.Add(QStringLiteral("pv"), QVariant(), kIoOutput, kServerTypeVarchar2);
        binds.Add(QStringLiteral("pframe"), LeadingNumber(fields[2]), kIoInput, kServerTypeNumber);
        binds.Add(QStringLiteral("pvname"), fields[1], kIoInput, kServerTypeVarchar2);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kGetValue));
        result = CallResult(binds);
        // A NULL pv, as for a variable holding NULL, is answered as an empty value.
        value = DbText(binds.Value(QStringLiteral("pv")));
        WriteLog(msg::DBG_GET_VALUE, value);
    });
    SendReply(channel, {msg::RE_GET_VALUE, status, result, value});
    return status;
}

// Request fields: variable name, owner, package. An empty owner is replaced by the session user,
// SCOTT in the tests. This lookup runs before any bind of this call is added.
QString DBG_GET_VALUE_PACK(ReplyChannel& channel, const QString& message) {
    QString status;
    QString result;
    QString value;
    BindScope binds;
    RunTrapped(msg::DBG_GET_VALUE_PACK, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 3);
        const QString& name = fields[1];
        const QString owner = OwnerOrSessionUser(binds.Open(), fields[2]);
        const QString& package = fields[3];
        AddResult(binds);
        binds.Add(QStringLiteral("pv"), QVariant(), kIoOutput, kServerTypeVarchar2);
        binds.Add(QStringLiteral("pvname"), name, kIoInput, kServerTypeVarchar2);
        AddPackage(binds, owner, package);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kGetPackageValue));
        result = CallResult(binds);
        value = DbText(binds.Value(QStringLiteral("pv")));
        // Logs the name, owner, package, namespace and value, joined by commas.
        WriteLog(msg::DBG_GET_VALUE_PACK, name + u',' + owner + u',' + package + u',' +
                                              kSpecificationNamespace + u',' + value);
    });
    SendReply(channel, {msg::RE_GET_VALUE, status, result, value});
    return status;
}

// Request fields: variable name, value, frame. The assignment is logged before and after the call,
// so a log holding only the first line shows a call that did not complete.
QString DBG_SET_VALUE(ReplyChannel& channel, const QString& message) {
    QString status;
    QString result;
    BindScope binds;
    RunTrapped(msg::DBG_SET_VALUE, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 3);
        const QString assignment = Assignment(fields[1], fields[2]);
        WriteLog(msg::DBG_SET_VALUE, assignment);
        AddResult(binds);
        binds.Add(QStringLiteral("pframe"), LeadingNumber(fields[3]), kIoInput, kServerTypeNumber);
        binds.Add(QStringLiteral("pvassign"), assignment, kIoInput, kServerTypeVarchar2);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kSetValue));
        result = CallResult(binds);
        WriteLog(msg::DBG_SET_VALUE, assignment);
    });
    // A refusal is not an error: with pret 16 the reply carries an empty status and the result 16.
    SendReply(channel, {msg::RE_SET_VALUE, status, result});
    return status;
}

// Request fields: variable name, value, owner, package. Here the owner comes after the value,
// unlike in DBG_GET_VALUE_PACK, and an empty owner is again replaced by the session user.
QString DBG_SET_VALUE_PACK(ReplyChannel& channel, const QString& message) {
    QString status;
    QString result;
    BindScope binds;
    RunTrapped(msg::DBG_SET_VALUE_PACK, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 4);
        const QString& name = fields[1];
        const QString assignment = Assignment(name, fields[2]);
        const QString owner = OwnerOrSessionUser(binds.Open(), fields[3]);
        const QString& package = fields[4];
        AddResult(binds);
        binds.Add(QStringLiteral("pvassign"), assignment, kIoInput, kServerTypeVarchar2);
        AddPackage(binds, owner, package);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kSetPackageValue));
        result = CallResult(binds);
        WriteLog(msg::DBG_SET_VALUE_PACK, name + u',' + owner + u',' + package + u',' +
                                              kSpecificationNamespace + u',' + assignment);
    });
    // Unlike DBG_SET_VALUE, this reply carries a fourth, empty field.
    SendReply(channel, {msg::RE_SET_VALUE, status, result, QString()});
    return status;
}

// Request fields: line, owner, unit name, namespace. An empty owner, name or namespace binds as
// NULL, which the tests use for the anonymous block. Only the namespace is trimmed, so a namespace
// of blanks also binds NULL.
QString DBG_SET_BRKP(ReplyChannel& channel, const QString& message) {
    QString status;
    QString result;
    qint32 breakpoint = 0;
    BindScope binds;
    RunTrapped(msg::DBG_SET_BRKP, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 4);
        const qint32 line = FieldToLong(fields[1]);
        const QString& owner = fields[2];
        const QString& name = fields[3];
        const QString& namespaceCode = fields[4];
        // Logs the request as parsed, before the call.
        WriteLog(msg::DBG_SET_BRKP, protocol::JoinFields({line, owner, name, namespaceCode}));
        AddResult(binds);
        binds.Add(QStringLiteral("pbrkpid"), QVariant(), kIoOutput, kServerTypeNumber);
        binds.Add(QStringLiteral("pline"), line, kIoInput, kServerTypeNumber);
        // The unit's identity goes in as bind values, so any name the database allows (O'NEIL)
        // works and no field of the request becomes statement text.
        binds.Add(QStringLiteral("pns"), NullIfEmpty(namespaceCode.trimmed()), kIoInput,
                  kServerTypeNumber);
        binds.Add(QStringLiteral("pname"), NullIfEmpty(name), kIoInput, kServerTypeVarchar2);
        binds.Add(QStringLiteral("powner"), NullIfEmpty(owner), kIoInput, kServerTypeVarchar2);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kSetBreakpoint));
        result = CallResult(binds);
        // When the database refuses, as with pret 15 for a line without code, pbrkpid stays NULL
        // and the reply carries 0 as the breakpoint id.
        breakpoint = DbLong(binds.Value(QStringLiteral("pbrkpid")));
        WriteLog(msg::DBG_SET_BRKP, QStringLiteral("BRKPID=") + QString::number(breakpoint));
    });
    SendReply(channel, {msg::RE_SET_BRKP, status, result, breakpoint});
    return status;
}

// The one request field is the breakpoint id. It is logged before the call and again as BRKPID=
// after it, so only the first line appears when the call fails.
QString DBG_DEL_BRKP(ReplyChannel& channel, const QString& message) {
    QString status;
    QString result;
    BindScope binds;
    RunTrapped(msg::DBG_DEL_BRKP, status, [&] {
        const qint32 breakpoint = FieldToLong(protocol::SplitFields(message, 1)[1]);
        WriteLog(msg::DBG_DEL_BRKP, QString::number(breakpoint));
        AddResult(binds);
        binds.Add(QStringLiteral("pbrkpid"), breakpoint, kIoInput, kServerTypeNumber);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kDeleteBreakpoint));
        result = CallResult(binds);
        WriteLog(msg::DBG_DEL_BRKP, QStringLiteral("BRKPID=") + QString::number(breakpoint));
    });
    SendReply(channel, {msg::RE_DEL_BRKP, status, result});
    return status;
}

}  // namespace handler

}  // namespace ruvo::agent
