// A unit's source between runs, so that breakpoints can be set in it before the program starts:
// the debug agent is started on its own (as in attach mode), opens its session, fetches the source
// with the same command as during a run, and is stopped again. Nothing is attached or run.
#include "controller/debugger_controller.h"

#include "controller/agent_errors.h"
#include "log/log.h"

namespace ruvo::frontend {

bool DebuggerController::GetSourceWhileIdle(QString& owner, QString& progName, QString& namespaceCd,
                                            QString& sourceKey) {
    SetMode(Mode::Busy);
    bool fetched = false;
    try {
        QString failure = PrepareWorkFolder();
        if (failure.isEmpty()) {
            view_.DispLog(QStringLiteral("デバッグプロセスを開始しています..."));
            if (!channel_.StartDebugAgent(conf_.PORT) || !channel_.WaitForInitConnectionForAttach())
                failure = QStringLiteral("デバッグプロセスの開始に失敗しました。");
        }
        if (failure.isEmpty()) {
            view_.DispLog(QStringLiteral("デバッグセッションを開始中..."));
            ClearErrMsg();
            if (!BeginDebugSession()) {
                view_.DispLog(QStringLiteral("デバッグセッションを開始できませんでした。"));
                view_.DispErrMsg();
            } else {
                fetched = GetSource(owner, progName, namespaceCd, sourceKey);
            }
        } else {
            view_.DispLog(failure);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetSource"), e);
    }
    channel_.EmptyAgent(AgentRole::Debug);
    SetMode(Mode::Idle);
    return fetched;
}

}  // namespace ruvo::frontend
