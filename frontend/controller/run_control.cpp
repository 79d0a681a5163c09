// Run control: the four run commands, the reading of each stop, DBMS_OUTPUT after a step, and the
// end of a run. A command waits for its reply with the event loop running; the stop button stays
// usable meanwhile and may end the run under the waiting command, which then finds no agent and
// settles through its normal error path.
#include "controller/debugger_controller.h"

#include "log/log.h"
#include "protocol/protocol.h"

namespace ruvo::frontend {

void DebuggerController::RunStep(RunCommand command, const QString& tag, CSectionGate& gate) {
    CSection section;
    if (!section.TryEnter(&gate)) return;
    try {
        SetMode(2);
        Send(AgentRole::Debug, RunCommandMessage(command, conf.DBG_NOTSTOPONTRAPPEDEXCEPTION == 1), false);
        const QStringList fields = protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf.SESS_TIMEOUT), 12);
        if (DispatchContinue(fields) != 100) SetMode(1);
    } catch (const std::exception& e) {
        ReportError(tag, e);
        SetMode(1);
    }
    // A run cancelled while this command waited leaves nothing to step: settle in idle.
    if (!channel_.agent(AgentRole::Debug) && mode_ == 1) SetMode(0);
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
    RunStep(RunCommand::GoUntilException, QStringLiteral("DbgGoUntilException"), dbgGoUntilExceptionGate_);
}

int DebuggerController::DispatchContinue(QStringList fields) {
    CSection section;
    if (!section.TryEnter(&dispatchContinueGate_)) return 0;
    // With the run already cancelled there is nothing left to wait for.
    while (fields.value(0).isEmpty() && channel_.agent(AgentRole::Debug) && view_.AskKeepWaiting())
        fields = protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf.SESS_TIMEOUT), 12);
    const ContinueReply reply = ReadContinueReply(fields);
    if (!reply.received) return 0;

    if (!reply.terminated && conf.DBG_GETDBMSOUTPUT == 1 && dbmsOutputEnabled) ShowDbmsOutput();
    const QString position = PositionLine(reply);
    if (!position.isEmpty()) view_.DispLog(position);
    if (reply.terminated) {
        view_.DispLog(QStringLiteral("終了。"));
        view_.ShowInformation(QStringLiteral("終了しました。"), QStringLiteral("終了"));
        DbgCancel();
        return 100;
    }
    view_.RefreshBackTrace();
    QString key = reply.sourceKey, owner, progName, namespaceCd;
    view_.EnsureSourceShown(key, owner, progName, namespaceCd);
    view_.GoToLine(key, reply.line, true);
    return 0;
}

void DebuggerController::DbgCancel() {
    CSection section;
    if (!section.TryEnter(&dbgCancelGate_)) return;
    try {
        SetMode(2);
        selectedFrame = 0;
        dbmsOutputEnabled = false;
        ResetSourceView();
        DbgAbort();
        if (channel_.agent(AgentRole::Target)) channel_.EmptyAgent(AgentRole::Target);
        if (channel_.agent(AgentRole::Debug)) channel_.EmptyAgent(AgentRole::Debug);
        SetMode(0);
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
