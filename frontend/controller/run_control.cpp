// Run control: the four run commands, the reading of each stop, DBMS_OUTPUT after a step, and the
// end of a run. A command waits for its reply with the event loop running; the stop button stays
// usable meanwhile and may end the run under the waiting command, which then finds no agent and
// settles through its normal error path.
#include "controller/debugger_controller.h"

#include "controller/agent_errors.h"
#include "log/log.h"
#include "protocol/protocol.h"

namespace ruvo::frontend {

void DebuggerController::RunStep(RunCommand command, const QString& tag, CSectionGate& gate) {
    CSection section;
    if (!section.TryEnter(&gate)) return;
    try {
        SetMode(Mode::Busy);
        Send(AgentRole::Debug, RunCommandMessage(command, conf_.DBG_NOTSTOPONTRAPPEDEXCEPTION == 1),
             false);
        const QStringList fields =
            protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf_.SESS_TIMEOUT), 12);
        if (DispatchContinue(fields) != 100) SetMode(Mode::Stopped);
    } catch (const std::exception& e) {
        ReportError(tag, e);
        SetMode(Mode::Stopped);
    }
    // A run cancelled while this command waited leaves nothing to step: settle in idle.
    if (!channel_.agent(AgentRole::Debug) && mode_ == Mode::Stopped) SetMode(Mode::Idle);
}

void DebuggerController::DbgStepIn() {
    RunStep(RunCommand::StepIn, QStringLiteral("DbgStepIn"), dbgStepInGate_);
}

void DebuggerController::DbgStepOver() {
    RunStep(RunCommand::StepOver, QStringLiteral("DbgStepOver"), dbgStepOverGate_);
}

void DebuggerController::DbgStepOut() {
    RunStep(RunCommand::StepOut, QStringLiteral("DbgStepOut"), dbgStepOutGate_);
}

void DebuggerController::DbgGoUntilException() {
    RunStep(RunCommand::GoUntilException, QStringLiteral("DbgGoUntilException"),
            dbgGoUntilExceptionGate_);
}

int DebuggerController::DispatchContinue(QStringList fields) {
    CSection section;
    if (!section.TryEnter(&dispatchContinueGate_)) return 0;
    // With the run already cancelled there is nothing left to wait for.
    while (fields.value(0).isEmpty() && channel_.agent(AgentRole::Debug) && view_.AskKeepWaiting())
        fields =
            protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf_.SESS_TIMEOUT), 12);
    const ContinueReply reply = ReadContinueReply(fields);
    if (!reply.received) return 0;

    if (!reply.terminated && conf_.DBG_GETDBMSOUTPUT == 1 && dbmsOutputEnabled_) ShowDbmsOutput();
    const QString position = PositionLine(reply);
    if (!position.isEmpty()) view_.DispLog(position);
    if (reply.terminated) {
        EndOfProgram();
        return 100;
    }
    view_.RefreshBackTrace();
    QString key = reply.sourceKey, owner, progName, namespaceCd;
    view_.EnsureSourceShown(key, owner, progName, namespaceCd);
    view_.GoToLine(key, reply.line, true);
    return 0;
}

DebuggerController::BlockOutcome DebuggerController::AwaitBlockOutcome(QStringList& errorLines) {
    errorLines.clear();
    const QStringList reply =
        protocol::SplitFields(channel_.GetResult(AgentRole::Target, conf_.SESS_TIMEOUT), 2);
    if (reply.value(0) != protocol::msg::RE_RESULT || reply.value(1) != protocol::msg::PLSQL_END)
        return BlockOutcome::NoAnswer;
    if (reply.value(2).isEmpty()) return BlockOutcome::Completed;
    ReadErrMsgLines(errorLines);
    return BlockOutcome::Failed;
}

bool DebuggerController::StopTargetAtNextCall() {
    try {
        // The session stays in debug mode: its next call stops at its start and waits for the
        // debug session, and execute in context then runs in that session again.
        if (!SendDebugSync()) return false;
        RunEmptyBlock();
        return IsReply(
            protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf_.SESS_TIMEOUT), 2),
            protocol::msg::DBG_SYNC);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("StopTargetAtNextCall"), e);
        return false;
    }
}

void DebuggerController::EndOfProgram() {
    const quint64 run = runSerial_;
    const bool ownTarget = channel_.agent(AgentRole::Target) != nullptr;
    QStringList errorLines;
    // Without a target of its own (attach mode) the block's caller learns its outcome.
    const BlockOutcome outcome =
        ownTarget ? AwaitBlockOutcome(errorLines) : BlockOutcome::Completed;
    if (runSerial_ != run) return;
    // The output the program wrote after the last stop is still buffered in the target session.
    if (ownTarget && outcome != BlockOutcome::NoAnswer && conf_.DBG_GETDBMSOUTPUT == 1 &&
        dbmsOutputEnabled_) {
        const bool stoppedAtNextCall = StopTargetAtNextCall();
        if (runSerial_ != run) return;
        if (stoppedAtNextCall) ShowDbmsOutput();
        else view_.DispLog(QStringLiteral("DBMS_OUTPUTの取得に失敗しました。"));
        if (runSerial_ != run) return;
    }
    const QString title = QStringLiteral("終了");
    switch (outcome) {
    case BlockOutcome::Completed:
        view_.DispLog(QStringLiteral("終了。"));
        view_.ShowInformation(QStringLiteral("終了しました。"), title);
        break;
    case BlockOutcome::Failed: {
        const QStringList failure =
            QStringList{QStringLiteral("PL/SQLの実行に失敗しました。")} + errorLines;
        for (const QString& line : failure) view_.DispLog(line);
        view_.DispLog(QStringLiteral("終了。"));
        view_.ShowError(failure.join(QStringLiteral("\r\n")), title);
        break;
    }
    case BlockOutcome::NoAnswer: {
        const QString unknown =
            QStringLiteral("PL/SQLの実行結果を受け取れませんでした。(タイムアウトになりました。)");
        view_.DispLog(unknown);
        view_.DispLog(QStringLiteral("終了。"));
        view_.ShowError(unknown, title);
        break;
    }
    }
    DbgCancel();
}

void DebuggerController::StopDebugging() {
    const bool running =
        isStartPending() || channel_.agent(AgentRole::Target) || channel_.agent(AgentRole::Debug);
    DbgCancel();
    if (running) view_.DispLog(QStringLiteral("デバッグを停止しました。"));
}

void DebuggerController::DbgCancel() {
    CSection section;
    if (!section.TryEnter(&dbgCancelGate_)) return;
    ++runSerial_;
    tmrInit_.stop();
    try {
        SetMode(Mode::Busy);
        selectedFrame_ = 0;
        dbmsOutputEnabled_ = false;
        ResetSourceView();
        DbgAbort();
        if (channel_.agent(AgentRole::Target)) channel_.EmptyAgent(AgentRole::Target);
        if (channel_.agent(AgentRole::Debug)) channel_.EmptyAgent(AgentRole::Debug);
        SetMode(Mode::Idle);
        emit runEnded();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("DbgCancel"), e);
    }
}

void DebuggerController::ShowDbmsOutput() {
    CSection section;
    if (!section.TryEnter(&showDbmsOutputGate_)) return;
    QStringList lines;
    if (!GetDbmsOutput(lines)) {
        view_.DispLog(QStringLiteral("DBMS_OUTPUTの取得に失敗しました。"));
        return;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int eq = line.indexOf(u'=');
        view_.DispLog(QStringLiteral("DBMS_OUTPUT> ") + (eq < 0 ? QString() : line.mid(eq + 1)));
    }
}

}  // namespace ruvo::frontend
