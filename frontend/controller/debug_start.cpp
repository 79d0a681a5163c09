// The debug start. The first half (DbgStart, DbgStartAttach) prepares the work folder, the
// listener and the agent processes, waits until the agents have announced themselves and returns
// to the event loop; the second half runs in the one-shot timer tmrInit, due as soon as the first
// half's handler has returned, and opens, prepares and attaches the two sessions, hands the block
// to the target and waits for the first stop. Every step says what it does in the log pane, and
// every failure ends the run the same way (FailedEnd).
#include "controller/database_driver.h"
#include "controller/debugger_controller.h"

#include "controller/agent_errors.h"
#include "controller/work_files.h"
#include "log/log.h"
#include "protocol/protocol.h"

#include <QCoreApplication>
#include <QThread>

namespace ruvo::frontend {

namespace {

// Thrown inside the timer half to leave it through the failed end after a logged failure.
struct StartFailed {};
// Thrown inside the timer half when the developer stopped the start: the stop has ended the run.
struct StartStopped {};

const QString kOrTimedOut = QStringLiteral("(またはタイムアウトになりました。)");
constexpr int kLogonAttempts = 5;
// The agents have announced themselves when the first half arms the timer, so nothing is left to
// wait for: the second half follows once the first half's handler has returned.
constexpr int kSecondHalfDelayMs = 0;

}  // namespace

void DebuggerController::StartDebugging(const QString& scriptText) {
    if (startup_.AttachMode == 0) DbgStart(scriptText);
    else if (startup_.AttachMode == 1) DbgStartAttach(scriptText);
}

void DebuggerController::FailedEnd() {
    channel_.EmptyAgent(AgentRole::Target);
    channel_.EmptyAgent(AgentRole::Debug);
    SetMode(Mode::Idle);
    view_.DispLog(QStringLiteral("強制終了。"));
    ResetSourceView();
    view_.SetBusyCursor(false);
    emit runEnded();
}

QString DebuggerController::PrepareWorkFolder() {
    // Another window's run owns VAR and the port: this one starts nothing and touches neither.
    if (qint64 holder = 0; !workFolderLock_.TryLock(holder)) {
        view_.DispStatus(kRunElsewhereMessage, Qt::red, Qt::white);
        return kRunElsewhereMessage + QStringLiteral("(プロセスID ") + QString::number(holder) +
               u')';
    }
    if (!InitFiles(sourceDb_))
        return QStringLiteral("テンポラリファイルを初期化できませんでした。");
    view_.DispLog(QStringLiteral("TCP/IPポートを開いています..."));
    channel_.CloseAllConnections();
    channel_.OpenListener([this] { return conf_.PORT; },
                          [this](qint32 port) {
                              return view_.AskOtherPort(port) && view_.ShowConfPortDialog();
                          });
    ApplyDatabaseDriver(conf_);  // the agents take the driver settings from the environment
    return {};
}

bool DebuggerController::PrepareStart(bool attach, const QString& scriptText) {
    SetMode(Mode::Busy);
    view_.ClearLog();
    view_.ClearValueFields();
    const quint64 run = runSerial_;
    const auto failed = [this, run](const QString& text) {
        // A stop during the connection wait has ended the run already.
        if (runSerial_ != run) return false;
        view_.DispLog(text);
        SetMode(Mode::Idle);
        return false;
    };
    if (const QString failure = PrepareWorkFolder(); !failure.isEmpty()) return failed(failure);
    if (attach) {
        view_.DispLog(QStringLiteral("デバッグプロセスを開始しています..."));
        if (!channel_.StartDebugAgent(conf_.PORT))
            return failed(QStringLiteral("デバッグプロセスの開始に失敗しました。"));
    } else {
        view_.DispLog(QStringLiteral("ターゲットプロセスとデバッグプロセスを開始しています..."));
        if (!channel_.StartAgents(conf_.PORT))
            return failed(
                QStringLiteral("ターゲットプロセスとデバッグプロセスの開始に失敗しました。"));
    }
    units_.LoadLocalSource(scriptText);
    if (attach && !channel_.WaitForInitConnectionForAttach())
        return failed(QStringLiteral("デバッグプロセスの初期化に失敗しました。"));
    if (!attach && !channel_.WaitForInitConnection())
        return failed(
            QStringLiteral("ターゲットプロセスとデバッグプロセスの初期化に失敗しました。"));
    return true;
}

void DebuggerController::DbgStart(const QString& scriptText) {
    CSection section;
    if (!section.TryEnter(&dbgStartGate_)) return;
    try {
        if (QString(scriptText).remove(u' ').isEmpty()) {
            view_.DispStatus(QStringLiteral("ソースがありません。"), Qt::red, Qt::white);
            return;
        }
        // Invalid colours stand for the button face and text of the window's palette.
        view_.DispStatus(QString(), QColor(), QColor());
        if (PrepareStart(false, scriptText)) tmrInit_.start(kSecondHalfDelayMs);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("DbgStart"), e);
        FailedEnd();
    }
}

void DebuggerController::DbgStartAttach(const QString& scriptText) {
    CSection section;
    if (!section.TryEnter(&dbgStartAttachGate_)) return;
    const QString tag = QStringLiteral("DbgStartAttach");
    try {
        if (!PrepareStart(true, scriptText)) return;
        WriteLog(tag, QStringLiteral("SetCallBack"));
        tmrInit_.start(kSecondHalfDelayMs);
        WriteLog(tag, QStringLiteral("WaitCallBack"));
    } catch (const std::exception& e) {
        ReportError(tag, e);
        WriteLog(tag, QStringLiteral("ExitAbort"));
        FailedEnd();
    }
}

bool DebuggerController::OpenTargetSession() {
    view_.DispLog(QStringLiteral("ターゲットセッションを開始中..."));
    for (int attempt = 1;; ++attempt) {
        ClearErrMsg();
        if (BeginTargetSession()) return true;
        // A stop during the wait has ended the run.
        if (!channel_.agent(AgentRole::Target)) return false;
        QStringList databaseMessage;
        ReadErrMsgLines(databaseMessage);
        const bool mayPass = LogonErrorMayPass(databaseMessage.join(u'\n'));
        if (mayPass) {
            QThread::msleep(500);
            view_.DispLog(QStringLiteral("リトライ中(") + QString::number(attempt) +
                          QStringLiteral(")..."));
        }
        if (!mayPass || attempt == kLogonAttempts) {
            view_.DispLog(QStringLiteral("ターゲットセッションを開始できませんでした。") +
                          kOrTimedOut);
            for (const QString& line : databaseMessage) view_.DispLog(line);
            return false;
        }
    }
}

void DebuggerController::tmrInit_Timer() {
    tmrInit_.stop();
    view_.SetBusyCursor(true);
    WriteLog(QStringLiteral("tmrInit_Timer"), QStringLiteral("Init:") + SecondsSinceMidnight());
    const bool attach = startup_.AttachMode == 1;
    // Every wait below lets the stop command run; after it nothing of this start may go on.
    const quint64 run = runSerial_;
    const auto stopped = [this, run] { return runSerial_ != run; };
    // Logs the failure (with the database's message from the error file when asked) and leaves
    // through the failed end; an empty text has been logged already.
    const auto fail = [this, &stopped](const QString& text, bool withDatabaseMessage = false) {
        if (stopped()) throw StartStopped();
        if (!text.isEmpty()) view_.DispLog(text);
        if (withDatabaseMessage) view_.DispErrMsg();
        throw StartFailed();
    };
    try {
        QString identifier;
        if (!attach) {
            if (!OpenTargetSession()) fail(QString());
            view_.DispLog(QStringLiteral("ターゲットセッションをデバッグ用に変更中..."));
            if (!PrepareTargetSession())
                fail(QStringLiteral("ターゲットセッションをデバッグ用に変更できませんでした。") +
                     kOrTimedOut);
            view_.DispLog(QStringLiteral("ターゲットセッションのデバッグモードをONに変更中..."));
            if (!InitTargetDebug(identifier))
                fail(QStringLiteral(
                         "ターゲットセッションのデバッグモードをONに変更できませんでした。") +
                     kOrTimedOut);
        } else {
            view_.DispLog(QStringLiteral("ターゲットセッションを確認中..."));
            identifier = startup_.AttachSessionId;
        }
        view_.DispLog(QStringLiteral("デバッグセッションを開始中..."));
        ClearErrMsg();
        if (!BeginDebugSession())
            fail(QStringLiteral("デバッグセッションを開始できませんでした。") + kOrTimedOut, true);
        view_.DispLog(QStringLiteral("デバッグセッションをターゲットセッションに接続中..."));
        if (!AttachDebugSession(identifier))
            fail(
                QStringLiteral("デバッグセッションをターゲットセッションに接続できませんでした。") +
                kOrTimedOut);
        if (!attach || !attachSynchronised_) {
            view_.DispLog(QStringLiteral("ターゲットセッションからのイベントを待機します..."));
            if (!SendDebugSync())
                fail(QStringLiteral("ターゲットセッションとの同期がとれませんでした。") +
                     kOrTimedOut);
            attachSynchronised_ = true;
        }
        const auto blockFailed = [this, &stopped](const QString& reason) {
            if (stopped()) throw StartStopped();
            view_.DispLog(QStringLiteral("PL/SQLの実行に失敗しました。"));
            if (!reason.isEmpty()) view_.DispLog(QStringLiteral("理由: ") + reason);
            view_.DispErrMsg();
            RunEmptyBlock();
            DbgAbort();
            Send(AgentRole::Debug, {protocol::msg::STOP}, true);
            if (channel_.agent(AgentRole::Target))
                Send(AgentRole::Target, {protocol::msg::STOP}, true);
            throw StartFailed();
        };
        if (!attach) {
            view_.DispLog(QStringLiteral(
                "ターゲットセッションのデバッグモードがONになるのを待っています..."));
            if (!SwitchTargetDebugOn())
                fail(QStringLiteral(
                         "ターゲットセッションのデバッグモードをONに変更できませんでした。") +
                     kOrTimedOut);
            view_.DispLog(QStringLiteral("ターゲットセッションでPL/SQLを発行しています..."));
            QString reason;
            const QStringList lines = units_.at(0).lines.mid(1);
            if (!RunDebugBlock(lines, conf_.DBG_COMMITAFTERDEBUG == 1 ? 2 : 1, reason))
                blockFailed(reason);
        } else {
            view_.ShowInformation(QStringLiteral("ターゲットセッションにアタッチしました。"),
                                  QStringLiteral("アタッチ"));
            const QStringList reply =
                protocol::SplitFields(channel_.GetResult(AgentRole::Debug, conf_.SESS_TIMEOUT), 2);
            if (!IsReply(reply, protocol::msg::DBG_SYNC)) blockFailed(QString());
        }
        if (stopped()) throw StartStopped();

        // The program has stopped for the first time.
        view_.DispLog(QStringLiteral("デバッグを開始しました。"));
        selectedFrame_ = 0;
        view_.AddTab(kLocalSourceKey);
        QString key = kLocalSourceKey, owner, progName, namespaceCd;
        view_.EnsureSourceShown(key, owner, progName, namespaceCd);
        view_.SelectTab(kLocalSourceKey);
        view_.SetBusyCursor(false);
        SendKeptBreakpoints();
        if (stopped()) throw StartStopped();
        DbgStepIn();
        if (attach && startup_.DbgOffMode == 1) {
            DbgStepOut();
            SetMode(Mode::Stopped);
            QCoreApplication::processEvents();
            view_.CloseMainWindow();
            return;
        }
        // The step in may have ended the run already (a block without a second stop).
        if (!channel_.agent(AgentRole::Debug)) return;
        SetMode(Mode::Stopped);
        QCoreApplication::processEvents();
        if (conf_.DBG_GETDBMSOUTPUT == 1) EnableDbmsOutput();
    } catch (const StartFailed&) {
        FailedEnd();
    } catch (const StartStopped&) {
        view_.SetBusyCursor(false);
    } catch (const std::exception& e) {
        if (stopped()) {
            view_.SetBusyCursor(false);
            return;
        }
        ReportError(QStringLiteral("DbgStart"), e);
        FailedEnd();
    }
}

}  // namespace ruvo::frontend
