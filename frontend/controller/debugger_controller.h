// The debugger controller: the one object the main window talks to. It holds the settings and
// start-up flags, the agent channel with the two agents, the program-unit table and the source
// store, the window's mode, and carries out the life of a run: the debug start in its two halves
// (the second one in the one-shot timer tmrInit), the run commands, the interpretation of each
// stop, DBMS_OUTPUT, and the end of a run. What the developer sees goes back through
// IDebuggerView.
//
// Implementation files: debugger_controller.cpp (state, modes, shutdown), agent_commands.cpp (the
// single-command exchanges with the agents), debug_start.cpp, run_control.cpp.
#pragma once

#include "controller/agent_channel.h"
#include "controller/command_line_args.h"
#include "controller/conf.h"
#include "controller/debugger_view.h"
#include "controller/program_units.h"
#include "controller/run_position.h"
#include "controller/section_gate.h"
#include "controller/work_files.h"
#include "sourcestore/sourcestore.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace ruvo::frontend {

inline const QString kRunElsewhereMessage =
    QStringLiteral("このフォルダの別のTOVRAがデバッグ中のため、開始できません。そのデバッグを終了してから開始してください。");

inline const QString kTimeoutQuestion =
    QStringLiteral("処理に時間がかかっています。処理を待ちますか？\r\n"
                   "処理を待たない場合、デバッガとの同期が取れないため、以降の処理は正常に動作しません。");

class DebuggerController : public QObject {
    Q_OBJECT
public:
    explicit DebuggerController(IDebuggerView& view, QObject* parent = nullptr);
    ~DebuggerController() override;

    Conf conf;
    StartupFlags startup;
    // Call-stack frame chosen in the backtrace window; 0 = where the program stopped.
    qint32 selectedFrame = 0;
    bool dbmsOutputEnabled = false;

    AgentChannel& channel() { return channel_; }
    ProgramUnitTable& units() { return units_; }
    ISourceDB* sourceDb() { return sourceDb_.get(); }

    // ---- Modes ----
    void SetMode(int mode);
    int NowMode() const { return mode_; }
    // The end of a command run while stopped: mode 1, or 0 when the run ended under the command.
    void ReturnToStopped();

    // ---- Start-up and close ----
    // Empties the program-unit table to entry 0 and drops the source store.
    void ClearSourceTable();
    // The close of the main window: abort the run, stop both agents, empty the table.
    void Shutdown();

    // ---- Debug start ----
    // "開始": DbgStart in normal mode, DbgStartAttach in attach mode.
    void StartDebugging(const QString& scriptText);
    void DbgStart(const QString& scriptText);
    void DbgStartAttach(const QString& scriptText);
    bool isStartPending() const { return tmrInit_.isActive(); }

    // ---- Run control ----
    void DbgStepIn();
    void DbgStepOver();
    void DbgStepOut();
    void DbgGoUntilException();
    void DbgCancel();
    // The developer's stop (menu, F12, toolbar): ends the run or the start in progress and says so
    // in the log.
    void StopDebugging();
    // 100 when the program has ended (and the run was cancelled), 0 otherwise.
    int DispatchContinue(QStringList fields);
    void ShowDbmsOutput();
    void DbgAbort();
    bool GetDbmsOutput(QStringList& lines);

    // ---- Single commands to the agents ----
    bool BeginTargetSession();
    bool PrepareTargetSession();
    bool InitTargetDebug(QString& identifier);
    bool BeginDebugSession();
    bool AttachDebugSession(const QString& identifier);
    bool SendDebugSync();
    bool SwitchTargetDebugOn();
    bool RunDebugBlock(const QStringList& lines, int commitMode, QString& reason);
    void RunEmptyBlock();
    bool SetDbmsOutput(bool enable);
    bool DoExecuteInContext(const QString& text, bool useBind, const QString& path, QString& message);
    // Fetches a unit's source from the debug agent into the table (DBG_SHOW_SOURCE).
    bool GetSource(QString& owner, QString& progName, QString& namespaceCd, QString& sourceKey);

    // Sends one message and waits for the reply, split up to lastIndex. Raises the channel's
    // -20001 errors to the caller.
    QStringList Exchange(AgentRole role, const QStringList& message, qint32 seconds, int lastIndex = 2);
    void Send(AgentRole role, const QStringList& message, bool force);

signals:
    // The run has ended or failed and the agents are gone (tests and the window listen).
    void runEnded();

private:
    // The first half of both starts: work folder, listener, agent processes, connections.
    bool PrepareStart(bool attach, const QString& scriptText);
    void tmrInit_Timer();
    // Opens the target session, retrying only refusals that may pass; false after a logged failure.
    bool OpenTargetSession();
    void RunStep(RunCommand command, const QString& tag, CSectionGate& gate);
    // How the target's block ended, by its PLSQL_END reply, once the program has terminated.
    enum class BlockOutcome { Completed, Failed, NoAnswer };
    BlockOutcome AwaitBlockOutcome(QStringList& errorLines);
    // The end of the program: the output it left, its outcome, the notice, the end of the run.
    void EndOfProgram();
    // The target's next call stops at its start, where its session's output can still be read.
    bool StopTargetAtNextCall();
    void FailedEnd();
    void ResetSourceView();
    bool StoreEntryPoint(const QStringList& lines);
    static bool IsReply(const QStringList& fields, const QString& command, const QString& status = {});

    // Gives up the listener and the work folder lock once the window is idle and its agents are gone.
    void ReleaseWorkFolderWhenIdle();

    IDebuggerView& view_;
    WorkFolderLock workFolderLock_;
    AgentChannel channel_;
    ProgramUnitTable units_;
    std::unique_ptr<ISourceDB> sourceDb_;
    int mode_ = 0;
    // Counts the ends of runs: an operation that waited compares it to learn whether the run it
    // works for was stopped meanwhile.
    quint64 runSerial_ = 0;
    bool attachSynchronised_ = false;
    QTimer tmrInit_;

    CSectionGate dbgStartGate_;
    CSectionGate dbgStartAttachGate_;
    CSectionGate dbgStepInGate_;
    CSectionGate dbgStepOverGate_;
    CSectionGate dbgStepOutGate_;
    CSectionGate dbgGoUntilExceptionGate_;
    CSectionGate dbgCancelGate_;
    CSectionGate dispatchContinueGate_;
    CSectionGate showDbmsOutputGate_;
};

}  // namespace ruvo::frontend
