// The debugger controller: the one object the windows talk to. It holds the settings and
// start-up flags, the agent channel with the two agents, the program-unit table and the source
// store, the window's mode, and carries out the life of a run: the debug start in its two halves
// (the second one in the one-shot timer tmrInit, due at once), the run commands, the interpretation
// of each stop, DBMS_OUTPUT, and the end of a run. While the program is stopped the windows use its
// typed commands (breakpoints, backtrace, values, execute in context, exception information); no
// window builds an agent message itself. What the developer sees goes back through IDebuggerView.
//
// Implementation files: debugger_controller.cpp (state, modes, shutdown), agent_commands.cpp (the
// single-command exchanges of the start and the run), debug_start.cpp, run_control.cpp, and one
// file per command family of a stopped program: breakpoint_commands.cpp, backtrace_commands.cpp,
// value_commands.cpp, execute_commands.cpp; idle_source.cpp fetches a unit's source between runs.
#pragma once

#include "controller/agent_channel.h"
#include "controller/backtrace_commands.h"
#include "controller/breakpoint_commands.h"
#include "controller/command_line_args.h"
#include "controller/conf.h"
#include "controller/debugger_view.h"
#include "controller/execute_commands.h"
#include "controller/program_units.h"
#include "controller/run_position.h"
#include "controller/section_gate.h"
#include "controller/value_commands.h"
#include "controller/work_files.h"
#include "sourcestore/sourcestore.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace ruvo::frontend {

inline const QString kRunElsewhereMessage = QStringLiteral(
    "このフォルダの別のTOVRAがデバッグ中のため、開始できません。そのデバッグを終了してから開始してください。");

inline const QString kTimeoutQuestion = QStringLiteral(
    "処理に時間がかかっています。処理を待ちますか？\r\n"
    "処理を待たない場合、デバッガとの同期が取れないため、以降の処理は正常に動作しません。");

class DebuggerController : public QObject {
    Q_OBJECT
public:
    explicit DebuggerController(IDebuggerView& view, QObject* parent = nullptr);
    ~DebuggerController() override;

    // The settings record: read at start-up, edited by the settings dialogs, saved at the close.
    Conf& conf() { return conf_; }
    const Conf& conf() const { return conf_; }
    // What the command line asked for (attach mode), read at start-up.
    StartupFlags& startup() { return startup_; }
    const StartupFlags& startup() const { return startup_; }
    // The call-stack frame the value commands name; 0 = where the program stopped. The backtrace
    // window chooses it; every start, stop and end resets it.
    qint32 selectedFrame() const { return selectedFrame_; }
    void SelectFrame(qint32 frame) { selectedFrame_ = frame; }
    // Whether the start switched DBMS_OUTPUT on, so that each stop fetches its lines.
    bool dbmsOutputEnabled() const { return dbmsOutputEnabled_; }

    // The conversation with the agents, for the window's tests and the stub's driver to look at.
    AgentChannel& channel() { return channel_; }
    // The loaded units, which the source view shows and the breakpoints mark.
    ProgramUnitTable& units() { return units_; }

    // ---- Modes ----
    // Records the mode and has the window enable its commands for it; an idle window with no
    // agent left gives up the work folder and the port for other windows.
    void SetMode(Mode mode);
    Mode NowMode() const { return mode_; }
    // The end of a command run while stopped: Stopped, or Idle when the run ended under the
    // command.
    void ReturnToStopped();

    // ---- Start-up and close ----
    // Empties the program-unit table to entry 0 and drops the source store.
    void ClearSourceTable();
    // The close of the main window: abort the run, stop both agents, empty the table.
    void Shutdown();
    // The end of a start that failed: both agents stopped, Idle, "強制終了。", the source view
    // reset.
    void FailedEnd();

    // ---- Debug start ----
    // "開始": DbgStart in normal mode, DbgStartAttach in attach mode.
    void StartDebugging(const QString& scriptText);
    // The first halves of the start (debug_start.cpp): both return to the event loop with the
    // agents connected and leave the sessions to the timer half, so the window stays responsive.
    void DbgStart(const QString& scriptText);
    void DbgStartAttach(const QString& scriptText);
    // Between the start's two halves: the timer half has not run yet.
    bool isStartPending() const { return tmrInit_.isActive(); }

    // ---- Run control ----
    // One run command each; they wait for the stop it leads to and show it (RunStep).
    void DbgStepIn();
    void DbgStepOver();
    void DbgStepOut();
    void DbgGoUntilException();
    // Ends the run: the program aborted, both agents stopped, the source view reset, Idle. Every
    // wait further up the stack learns of it through runSerial_.
    void DbgCancel();
    // The developer's stop (menu, F12, toolbar): ends the run or the start in progress and says so
    // in the log.
    void StopDebugging();
    // 100 when the program has ended (and the run was cancelled), 0 otherwise.
    int DispatchContinue(QStringList fields);
    // Fetches the output the program wrote since the last fetch and shows it in the log pane.
    void ShowDbmsOutput();
    // Tells the debug agent to abort the program, without waiting: the end of every run.
    void DbgAbort();
    // The pending DBMS_OUTPUT lines ("vc(n)=text" from index 1) of the stopped program's session.
    bool GetDbmsOutput(QStringList& lines);
    // Switches DBMS_OUTPUT on in the target session and has every stop fetch it.
    void EnableDbmsOutput();

    // ---- Commands of a stopped program ----
    // Each waits for the debug agent's reply within SESS.TIMEOUT and raises the channel's errors
    // (-20001: the agent is still busy) to its caller, which reports them under its own name.

    // A breakpoint at a line of the unit with that source key. On success the unit's entry
    // records the breakpoint's number (set) or 0 (delete); Error 9 when the key has no entry.
    BreakpointResult SetBreakpoint(const QString& sourceKey, qint32 line);
    BreakpointResult DeleteBreakpoint(const QString& sourceKey, qint32 line);
    // The developer's kept breakpoints (in the settings record, so in TOVRA.INI).
    QList<SavedBreakpoint>& keptBreakpoints() { return conf_.BREAKPOINTS; }
    // Records a set (set = true) or deleted breakpoint at a line of a loaded unit among the kept
    // ones, with the line's text to find it again later.
    void KeepLineBreakpoint(const QString& sourceKey, qint32 line, bool set);
    // Whether an enabled kept breakpoint stands at that line of the unit.
    bool HasKeptBreakpoint(const QString& sourceKey, qint32 line) const;
    // Enables or disables (enabled = false) or forgets (forget = true) the kept breakpoint at
    // index; while the program is stopped in a loaded unit, the breakpoint is set or deleted in the
    // session too. Answers the box for a refusal (empty text when none); the kept breakpoint
    // changes only when the session did not refuse.
    RefusalBox ChangeKeptBreakpoint(int index, bool enabled, bool forget = false);
    // The start of a run: each enabled kept breakpoint is set in the debug session, after its
    // unit's source has been fetched and the breakpoint has followed its line's text; one whose
    // text is gone stays unverified and unsent. Refusals are shown as for a tick.
    void SendKeptBreakpoints();

    // The call stack, from the stack file the agent writes for this command.
    BacktraceResult GetBacktrace();
    // A variable of the selected frame or of a package (readings in value_commands.h); sourceKey
    // names the selected tab's unit, whose package a one-part name may belong to.
    ValueResult GetValue(const QString& sourceKey, const QString& name);
    ValueResult SetValue(const QString& sourceKey, const QString& name, const QString& newValue);
    // Runs text in the stopped program's session; with useBind the collection it returns in :1
    // is written to resultPath.
    ExecuteResult ExecuteInContext(QString text, bool useBind, const QString& resultPath);
    // The database's message about the exception the program stopped in. Never raises: a refusal
    // to send is reported here and reads as failed with an empty message.
    ExecuteResult ExceptionInformation();
    // Fetches a unit's source from the debug agent into the table (DBG_SHOW_SOURCE); while idle,
    // through a debug agent started for this fetch alone (idle_source.cpp).
    bool GetSource(QString& owner, QString& progName, QString& namespaceCd, QString& sourceKey);

signals:
    // The run has ended or failed and the agents are gone (tests and the window listen).
    void runEnded();

private:
    // ---- Single commands of the start and the run (agent_commands.cpp) ----
    // Each sends one command and answers whether its reply says success; the order of the start
    // is in tmrInit_Timer.
    bool BeginTargetSession();
    bool PrepareTargetSession();
    bool InitTargetDebug(QString& identifier);
    bool BeginDebugSession();
    bool AttachDebugSession(const QString& identifier);
    bool SendDebugSync();
    bool SwitchTargetDebugOn();
    bool RunDebugBlock(const QStringList& lines, int commitMode, QString& reason);
    // Hands the target "begin null; end;" without waiting: a call the debug session can catch, or
    // the block a target whose run failed still waits for.
    void RunEmptyBlock();
    bool SetDbmsOutput(bool enable);
    // ExecuteInContext for the controller's own texts: a refusal to send is reported here.
    ExecuteResult DoExecuteInContext(const QString& text, bool useBind, const QString& resultPath);

    // Sends one message and waits for the reply, split up to lastIndex. Raises the channel's
    // -20001 errors to the caller.
    QStringList Exchange(AgentRole role, const QStringList& message, qint32 seconds,
                         int lastIndex = 2);
    // Sends one message without waiting; force overrides the one-outstanding-command rule.
    void Send(AgentRole role, const QStringList& message, bool force);

    // The entry whose owner, name and namespace name the unit to the database; Error 9 without one.
    const ProgramUnit& BreakpointUnit(const QString& sourceKey) const;
    // Records a confirmed breakpoint number (0: none) at a line, if the unit is still loaded.
    void RecordBreakpoint(const QString& sourceKey, qint32 line, qint32 id);
    // The program name the source store records for the key; Error 91 before any run.
    QString UnitNameOf(const QString& sourceKey);
    // The value readings' conversation: one message to the debug agent, its reply in fields 0 … 3.
    ValueExchange DebugAgentExchange();

    // The work folder, its source store, the listener and the agents' driver settings; the text
    // of the failure, empty when all is ready.
    QString PrepareWorkFolder();
    // GetSource while no run is going: a debug agent and its session for the one fetch.
    bool GetSourceWhileIdle(QString& owner, QString& progName, QString& namespaceCd,
                            QString& sourceKey);
    // The first half of both starts: work folder, listener, agent processes, connections.
    bool PrepareStart(bool attach, const QString& scriptText);
    // The second half of the start: sessions, attach, the block, the first stop.
    void tmrInit_Timer();
    // Opens the target session, retrying only refusals that may pass; false after a logged failure.
    bool OpenTargetSession();
    // The shape of all four run commands: Busy, the step, the stop read by DispatchContinue.
    void RunStep(RunCommand command, const QString& tag, CSectionGate& gate);
    // How the target's block ended, by its PLSQL_END reply, once the program has terminated.
    enum class BlockOutcome { Completed, Failed, NoAnswer };
    BlockOutcome AwaitBlockOutcome(QStringList& errorLines);
    // The end of the program: the output it left, its outcome, the notice, the end of the run.
    void EndOfProgram();
    // The target's next call stops at its start, where its session's output can still be read.
    bool StopTargetAtNextCall();
    // The window's source view back to its empty tabs, and the table with it.
    void ResetSourceView();
    // The block the target runs, stored under "ENTRYPOINT" where the agent reads it.
    bool StoreEntryPoint(const QStringList& lines);
    // A reply is the command's own only with RE_RESULT, its name and the expected status.
    static bool IsReply(const QStringList& fields, const QString& command,
                        const QString& status = {});

    // Gives up the listener and the work folder lock once the window is idle and its agents are
    // gone.
    void ReleaseWorkFolderWhenIdle();

    IDebuggerView& view_;
    Conf conf_;
    StartupFlags startup_;
    qint32 selectedFrame_ = 0;
    bool dbmsOutputEnabled_ = false;
    WorkFolderLock workFolderLock_;
    AgentChannel channel_;
    ProgramUnitTable units_;
    std::unique_ptr<ISourceDB> sourceDb_;
    Mode mode_ = Mode::Idle;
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
