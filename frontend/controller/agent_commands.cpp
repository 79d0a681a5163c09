// The exchanges with the agents that the debug start, run control and the source view are built
// from. Each sends one message (JoinFields), waits for the reply with the channel and checks its
// name, command and status. Sends without force raise the busy error to the caller, whose one
// error trap reports it under its own name.
#include "controller/debugger_controller.h"

#include "debugcalls/debug_calls.h"
#include "log/log.h"
#include "protocol/protocol.h"
#include "util/script_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QTime>

namespace ruvo::frontend {

namespace msg = protocol::msg;

namespace {

// The message of a field list, every field escaped.
QString Join(const QStringList& message) {
    QList<QVariant> values;
    for (const QString& field : message) values.append(field);
    return protocol::JoinFields(values);
}

}  // namespace

void DebuggerController::Send(AgentRole role, const QStringList& message, bool force) {
    const std::shared_ptr<CExec> exec = channel_.agent(role);
    if (!exec)
        throw Error(91, QStringLiteral("Send"),
                    QStringLiteral(
                        "オブジェクト変数または With ブロック変数が設定されていません。"));
    exec->SetCommand(Join(message), force);
}

QStringList DebuggerController::Exchange(AgentRole role, const QStringList& message, qint32 seconds,
                                         int lastIndex) {
    Send(role, message, false);
    return protocol::SplitFields(channel_.GetResult(role, seconds), lastIndex);
}

bool DebuggerController::IsReply(const QStringList& fields, const QString& command,
                                 const QString& status) {
    return fields.value(0) == msg::RE_RESULT && fields.value(1) == command &&
           fields.value(2) == status;
}

bool DebuggerController::BeginTargetSession() {
    Send(AgentRole::Target, {msg::SSN_BEGIN, conf_.DBID, conf_.DBUSER, conf_.DBPWD}, true);
    const QStringList reply =
        protocol::SplitFields(channel_.GetResult(AgentRole::Target, conf_.SESS_TIMEOUT + 5), 2);
    return IsReply(reply, msg::SSN_BEGIN) ||
           IsReply(reply, msg::SSN_BEGIN, protocol::status::ALREADY_SET);
}

bool DebuggerController::PrepareTargetSession() {
    return IsReply(Exchange(AgentRole::Target, {msg::SSN_ALT}, conf_.SESS_TIMEOUT), msg::SSN_ALT);
}

bool DebuggerController::InitTargetDebug(QString& identifier) {
    const QStringList reply = Exchange(AgentRole::Target, {msg::DBG_INIT}, conf_.SESS_TIMEOUT, 3);
    if (!IsReply(reply, msg::DBG_INIT)) return false;
    identifier = reply.value(3);
    return true;
}

bool DebuggerController::BeginDebugSession() {
    return IsReply(Exchange(AgentRole::Debug,
                            {msg::SSN_BEGIN, conf_.DBID, conf_.DBUSER, conf_.DBPWD},
                            conf_.SESS_TIMEOUT),
                   msg::SSN_BEGIN);
}

bool DebuggerController::AttachDebugSession(const QString& identifier) {
    return IsReply(Exchange(AgentRole::Debug, {msg::SSN_ATTACH, identifier}, conf_.SESS_TIMEOUT),
                   msg::SSN_ATTACH);
}

bool DebuggerController::SendDebugSync() {
    const std::shared_ptr<CExec> exec = channel_.agent(AgentRole::Debug);
    return exec && exec->SetCommand(Join({msg::DBG_SYNC}), false);
}

bool DebuggerController::SwitchTargetDebugOn() {
    return IsReply(Exchange(AgentRole::Target, {msg::DBG_ON}, conf_.SESS_TIMEOUT), msg::DBG_ON);
}

bool DebuggerController::StoreEntryPoint(const QStringList& lines) {
    if (!sourceDb_) return false;
    bool ok = sourceDb_->OpenSourceNameRecordset();
    ok = ok && sourceDb_->AppendSourceName(kEntryPointKey, {}, {}, {});
    sourceDb_->CloseSourceNameRecordset();
    ok = ok && sourceDb_->OpenSourceRecordset(kEntryPointKey);
    ok = ok && sourceDb_->ClearSourceRecordset();
    for (int i = 0; ok && i < lines.size(); ++i) {
        ok = sourceDb_->AppendSource(i + 1, lines.at(i));
        QCoreApplication::processEvents();
    }
    if (sourceDb_) sourceDb_->CloseSourceRecordset();
    return ok;
}

bool DebuggerController::RunDebugBlock(const QStringList& lines, int commitMode, QString& reason) {
    reason.clear();
    if (!IsReply(Exchange(AgentRole::Target, {msg::PLSQL_BEGIN}, conf_.SESS_TIMEOUT),
                 msg::PLSQL_BEGIN))
        return false;
    StoreEntryPoint(lines);
    Exchange(AgentRole::Target, {msg::DATA, kEntryPointKey}, conf_.SESS_TIMEOUT);
    Send(AgentRole::Target, {msg::PLSQL_END, QString::number(commitMode)}, false);
    for (;;) {
        int which = 0;
        const QStringList reply =
            protocol::SplitFields(channel_.GetResultOr(AgentRole::Debug, AgentRole::Target,
                                                       conf_.SESS_TIMEOUT, which),
                                  2);
        if (which == 1) return IsReply(reply, msg::DBG_SYNC);
        if (which == 2) {
            if (IsReply(reply, msg::PLSQL_END))
                reason = QStringLiteral("正常に実行されましたが、デバッグはできませんでした。");
            return false;
        }
        // Stopped during the wait: there is nothing left to wait for.
        if (!channel_.agent(AgentRole::Debug) || !channel_.agent(AgentRole::Target)) return false;
        if (!view_.AskKeepWaiting()) return true;
    }
}

void DebuggerController::RunEmptyBlock() {
    if (!channel_.agent(AgentRole::Target)) return;
    Send(AgentRole::Target, {msg::PLSQL_BEGIN}, true);
    StoreEntryPoint({QStringLiteral("begin null; end;")});
    Send(AgentRole::Target, {msg::DATA, kEntryPointKey}, true);
    Send(AgentRole::Target, {msg::PLSQL_END}, true);
}

bool DebuggerController::SetDbmsOutput(bool enable) {
    return !DoExecuteInContext(enable ? QStringLiteral("begin dbms_output.enable; end;")
                                      : QStringLiteral("begin dbms_output.disable; end;"),
                               false, QString())
                .failed;
}

void DebuggerController::EnableDbmsOutput() {
    SetDbmsOutput(true);
    dbmsOutputEnabled_ = true;
}

void DebuggerController::DbgAbort() {
    const std::shared_ptr<CExec> exec = channel_.agent(AgentRole::Debug);
    if (exec && exec->tcpServer())
        exec->SetCommand(Join({msg::DBG_CONT_PARAM, QString::number(breakflag::kAbortExecution)}),
                         true);
}

bool DebuggerController::GetDbmsOutput(QStringList& lines) {
    static const QString kBlock = QString::fromStdString(debugcalls::kFetchOutput);
    bool result = false;
    try {
        const double seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
        const QString path = kResultFilePath + QString::asprintf("%012.3f", seconds);
        lines = QStringList{QString()};
        result = !DoExecuteInContext(kBlock, true, path).failed;
        if (result) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw Error(53, QStringLiteral("GetDbmsOutput"),
                            file.errorString() + QStringLiteral(": ") + path);
            QStringList read = SplitLines(QString::fromUtf8(file.readAll()));
            if (!read.isEmpty() && read.constLast().isEmpty()) read.removeLast();
            lines += read;
            file.close();
            file.remove();
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetDbmsOutput"), e);
    }
    return result;
}

bool DebuggerController::GetSource(QString& owner, QString& progName, QString& namespaceCd,
                                   QString& sourceKey) {
    if (mode_ == Mode::Idle && !channel_.agent(AgentRole::Debug))
        return GetSourceWhileIdle(owner, progName, namespaceCd, sourceKey);
    try {
        QStringList reply =
            Exchange(AgentRole::Debug, {msg::DBG_SHOW_SOURCE, owner, progName, namespaceCd},
                     conf_.SESS_TIMEOUT, 6);
        if (reply.value(0) != msg::RE_SHOW_SOURCE_BEGIN || !reply.value(1).isEmpty()) {
            sourceKey.clear();
            return false;
        }
        // Progress frames restart the wait until the final reply.
        do {
            QCoreApplication::processEvents();
            reply =
                protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf_.SESS_TIMEOUT), 6);
        } while (reply.value(0) == msg::DATA);
        if (reply.value(0) != msg::RE_SHOW_SOURCE_END || !reply.value(1).isEmpty()) {
            sourceKey.clear();
            return false;
        }
        sourceKey = reply.value(3);
        owner = reply.value(4);
        progName = reply.value(5);
        namespaceCd = reply.value(6);

        if (!sourceDb_ || !sourceDb_->RefreshDB() || !sourceDb_->OpenSourceRecordset(sourceKey))
            return false;
        if (!sourceDb_->Eof()) {
            if (units_.FindCachedSource(sourceKey) < 0) {
                view_.AddTab(sourceKey);
                units_.Append(sourceKey);
            }
            QStringList lines{QString()};
            while (sourceDb_ && !sourceDb_->Eof()) {
                qint32 number = 0;
                lines.append(sourceDb_->FetchSource(number));
                QCoreApplication::processEvents();
            }
            // Looked up again: a stop during the yields above may have emptied the table.
            const int index = units_.FindCachedSource(sourceKey);
            if (index >= 0) {
                units_.at(index).lines = lines;
                units_.at(index).SizeLineLists();
            }
            FollowLines(conf_.BREAKPOINTS, sourceKey, lines);
        }
        if (sourceDb_) sourceDb_->CloseSourceRecordset();
        return true;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetSource"), e);
        return false;
    }
}

}  // namespace ruvo::frontend
