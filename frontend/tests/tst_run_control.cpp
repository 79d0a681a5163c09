// Run control: the step messages per setting, the reason texts and position lines, the reading of
// a stop, the end of a program, the debug start sequence against scripted agents (its progress
// lines, the retries of a refused target session, a block that fails), and the typed commands the
// windows use while the program is stopped.
#include "controller/debugger_controller.h"
#include "log/error.h"
#include "protocol/protocol.h"
#include "recording_view.h"
#include "test_support.h"
#include "util/script_files.h"

#include <QtTest>

using namespace ruvo::frontend;

namespace {

QStringList ContinueFields(const QString& line, const QString& terminated, const QString& reason,
                           const QString& name, const QString& owner, const QString& key) {
    return {QStringLiteral("RE_RESULT"),
            QStringLiteral("DBG_CONT_PARAM"),
            QString(),
            QString(),
            line,
            terminated,
            QString(),
            QString(),
            reason,
            name,
            owner,
            QString(),
            key};
}

// A controller on a recording view in a private program folder, on a free port with a generous
// reply time-out, optionally with the scripted agents installed as MIREL and NUBIS. Commands
// named in failingCommands are answered with ERR by those agents for this run only.
struct ControllerRun {
    explicit ControllerRun(bool withAgents = true, const QByteArray& failingCommands = {}) {
        if (withAgents) folder.InstallScriptedAgents();
        if (!failingCommands.isEmpty()) qputenv("RUVO_SCRIPTED_AGENT_FAIL", failingCommands);
        controller.conf().PORT = test::FreePort();
        controller.conf().SESS_TIMEOUT =
            30;  // generous: a loaded test machine must not turn a slow reply into a time-out
        QObject::connect(&controller, &DebuggerController::runEnded, [this] { ended = true; });
    }
    ~ControllerRun() { qunsetenv("RUVO_SCRIPTED_AGENT_FAIL"); }

    test::ProgramFolder folder;
    test::RecordingView view;
    DebuggerController controller{view};
    bool ended = false;
};

// Sets an environment variable the scripted agents read, for the lifetime of the object.
struct ScopedEnv {
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(name_); }
    const char* name_;
};

// The scripted agents started while it lives record the requests they receive; Count tells how
// many began with a command.
class RequestRecord {
public:
    RequestRecord()
        : path_(QDir::temp().filePath(
              QStringLiteral("ruvo-requests-%1").arg(QCoreApplication::applicationPid()))),
          env_("RUVO_SCRIPTED_AGENT_RECORD", QFile::encodeName(path_)) {
        QFile::remove(path_);
    }
    ~RequestRecord() { QFile::remove(path_); }
    int Count(const QString& command) const { return int(Requests(command).size()); }
    // The requests of one command as recorded (CR and LF written as \r and \n), fields joined by
    // TAB, without the command's name.
    QStringList Requests(const QString& command) const {
        QStringList found;
        for (const QString& line : Lines())
            if (line.startsWith(command + u'\t') || line == command)
                found << line.mid(command.size() + 1);
        return found;
    }
    // The commands' names in the order they came.
    QStringList Commands() const {
        QStringList names;
        for (const QString& line : Lines()) names << line.section(u'\t', 0, 0);
        return names;
    }

private:
    QStringList Lines() const {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString path_;
    ScopedEnv env_;
};

}  // namespace

class TestRunControl : public QObject {
    Q_OBJECT
private slots:
    void stepMessages_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("notStop");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("step in") << int(RunCommand::StepIn) << false
                                 << QStringList{"DBG_CONT_PARAM", "14"};
        QTest::newRow("step in, not stopping")
            << int(RunCommand::StepIn) << true << QStringList{"DBG_CONT"};
        QTest::newRow("step over")
            << int(RunCommand::StepOver) << false << QStringList{"DBG_CONT_PARAM", "34"};
        QTest::newRow("step over, not stopping")
            << int(RunCommand::StepOver) << true << QStringList{"DBG_CONT_PARAM", "32"};
        QTest::newRow("step out") << int(RunCommand::StepOut) << false
                                  << QStringList{"DBG_CONT_PARAM", "514"};
        QTest::newRow("step out, not stopping")
            << int(RunCommand::StepOut) << true << QStringList{"DBG_CONT_PARAM", "512"};
        QTest::newRow("until exception")
            << int(RunCommand::GoUntilException) << false << QStringList{"DBG_CONT_EXCEPTION"};
        QTest::newRow("until exception, not stopping")
            << int(RunCommand::GoUntilException) << true << QStringList{"DBG_CONT_EXCEPTION"};
    }
    void stepMessages() {
        QFETCH(int, command);
        QFETCH(bool, notStop);
        QTEST(RunCommandMessage(RunCommand(command), notStop), "message");
    }

    void positionLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("text");
        QTest::newRow("breakpoint in a unit") << "12"
                                              << "3"
                                              << "PROC1"
                                              << "SCOTT"
                                              << "SCOTT.PROC1 12行目: ブレークポイント。";
        QTest::newRow("anonymous block") << "5"
                                         << "9"
                                         << ""
                                         << ""
                                         << "無名ブロック 5行目";
        QTest::newRow("no position") << "0"
                                     << "2"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("exception") << "7"
                                   << "11"
                                   << "P"
                                   << "O"
                                   << "O.P 7行目: 例外が発生。";
        QTest::newRow("enter frame") << "1"
                                     << "6"
                                     << "P"
                                     << "O"
                                     << "O.P 1行目: フレームへ進入。";
        QTest::newRow("leave frame") << "1"
                                     << "15"
                                     << "P"
                                     << "O"
                                     << "O.P 1行目: フレームから離脱。";
        QTest::newRow("handler") << "1"
                                 << "16"
                                 << "P"
                                 << "O"
                                 << "O.P 1行目: 例外ハンドラ。";
        QTest::newRow("interpreter")
            << "1"
            << "2"
            << ""
            << ""
            << "無名ブロック 1行目: インタプリタが起動しました。(インライン関数の展開)";
        QTest::newRow("instantiation") << "1"
                                       << "20"
                                       << "P"
                                       << "O"
                                       << "O.P 1行目: インスタンス化。";
        QTest::newRow("procedure end") << "3"
                                       << "8"
                                       << "P"
                                       << "O"
                                       << "O.P 3行目: プロシージャ終了。";
        QTest::newRow("code compared as text") << "3"
                                               << "03"
                                               << "P"
                                               << "O"
                                               << "O.P 3行目";
        QTest::newRow("name with line 0") << "0"
                                          << ""
                                          << "P"
                                          << "O"
                                          << "O.P 0行目";
    }
    void positionLines() {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        const ContinueReply reply =
            ReadContinueReply(ContinueFields(line, "0", reason, name, owner, "K"));
        QTEST(PositionLine(reply), "text");
    }

    void stopIsShownAtItsLine() {
        ControllerRun run(false);
        QCOMPARE(run.controller.DispatchContinue(
                     ContinueFields("4", "0", "3", "PKG", "SCOTT", "SCOTT@@PKG_2")),
                 0);
        QCOMPARE(run.view.log, QStringList{"SCOTT.PKG 4行目: ブレークポイント。"});
        QCOMPARE(run.view.goToLines, QStringList{"SCOTT@@PKG_2:4"});
    }

    void endOfProgramCancelsTheRun() {
        ControllerRun run(false);
        run.controller.EnableDbmsOutput();
        QVERIFY(run.controller.dbmsOutputEnabled());
        QCOMPARE(run.controller.DispatchContinue(ContinueFields("0", "1", "8", "", "", "")), 100);
        QCOMPARE(run.view.log, QStringList{"終了。"});
        QCOMPARE(run.view.boxes, QStringList{"終了: 終了しました。"});
        QCOMPARE(run.view.modes.constLast(), Mode::Idle);
        QVERIFY(!run.controller.dbmsOutputEnabled());
        QVERIFY(run.view.goToLines.isEmpty());
    }

    void noReplyAndNoRunShowsNothing() {
        ControllerRun run(false);
        QCOMPARE(run.controller.DispatchContinue(QStringList(13)), 0);
        QVERIFY(run.view.log.isEmpty());
        QCOMPARE(run.view.timeoutQuestions, 0);
    }

    void stepWithoutRunReportsAndSettlesIdle() {
        ControllerRun run(false);
        run.controller.DbgStepOver();
        QVERIFY(run.folder.LogContains(QStringLiteral("ERR_HNLDR in:DbgStepOver"),
                                       QStringLiteral("91 ")));
        QCOMPARE(run.controller.NowMode(), Mode::Idle);
    }

    void blankScriptIsRefused() {
        ControllerRun run(false);
        run.controller.DbgStart(QStringLiteral("   "));
        QCOMPARE(run.view.status, QStringLiteral("ソースがありません。"));
        QVERIFY(run.view.modes.isEmpty());
    }

    void startWithoutAgentsFails() {
        ControllerRun run(false);
        run.controller.DbgStart(QStringLiteral("begin null; end;"));
        QCOMPARE(run.view.log,
                 (QStringList{"TCP/IPポートを開いています...",
                              "ターゲットプロセスとデバッグプロセスを開始しています...",
                              "ターゲットプロセスとデバッグプロセスの開始に失敗しました。"}));
        QCOMPARE(run.controller.NowMode(), Mode::Idle);
    }

    // The start goes on the moment both agents have announced themselves; one that connects but
    // never says who it is still ends the start with the connection failure once the wait is up,
    // and no session command goes out.
    void agentThatNeverAnnouncesItselfFailsTheStart_data() {
        QTest::addColumn<QByteArray>("unannounced");
        QTest::addColumn<QString>("failedLine");
        QTest::newRow("target") << QByteArray("MIREL") << "TARGET init failed:";
        QTest::newRow("debug") << QByteArray("NUBIS") << "DEBUG init failed:";
        QTest::newRow("both") << QByteArray("MIREL,NUBIS") << "DEBUG init failed:";
    }
    void agentThatNeverAnnouncesItselfFailsTheStart() {
        QFETCH(QByteArray, unannounced);
        QFETCH(QString, failedLine);
        RequestRecord record;
        ScopedEnv silent("RUVO_SCRIPTED_AGENT_UNANNOUNCED", unannounced);
        ControllerRun run;
        run.controller.DbgStart(QStringLiteral("begin null; end;"));
        QCOMPARE(run.view.log,
                 (QStringList{"TCP/IPポートを開いています...",
                              "ターゲットプロセスとデバッグプロセスを開始しています...",
                              "ターゲットプロセスとデバッグプロセスの初期化に失敗しました。"}));
        QVERIFY(run.folder.LogContains(QStringLiteral("WaitForInitConnection"), failedLine));
        QVERIFY(!run.controller.isStartPending());
        QCOMPARE(run.controller.NowMode(), Mode::Idle);
        QCOMPARE(record.Count(QStringLiteral("SSN_BEGIN")), 0);
        // Unbound agents get no STOP; closing their connections ends them without the kill wait.
        run.controller.channel().CloseAllConnections();
    }

    // The scripted agents answer every command with success and DBG_SYNC at once, so the start
    // runs its whole sequence, then the automatic step in reads a reply without a position.
    void startSequenceAgainstScriptedAgents() {
        ControllerRun run;
        run.controller.DbgStart(QStringLiteral("begin\n  null;\nend;"));
        QTRY_VERIFY2_WITH_TIMEOUT(run.controller.NowMode() == Mode::Stopped,
                                  qPrintable(run.view.log.join(u'\n')), 60000);
        const QStringList expected = {
            "TCP/IPポートを開いています...",
            "ターゲットプロセスとデバッグプロセスを開始しています...",
            "ターゲットセッションを開始中...",
            "ターゲットセッションをデバッグ用に変更中...",
            "ターゲットセッションのデバッグモードをONに変更中...",
            "デバッグセッションを開始中...",
            "デバッグセッションをターゲットセッションに接続中...",
            "ターゲットセッションからのイベントを待機します...",
            "ターゲットセッションのデバッグモードがONになるのを待っています...",
            "ターゲットセッションでPL/SQLを発行しています...",
            "デバッグを開始しました。",
        };
        QCOMPARE(run.view.log.mid(0, expected.size()), expected);
        QCOMPARE(run.view.tabs, QStringList{"LOCALSOURCE"});
        QCOMPARE(run.controller.units().at(0).lines, (QStringList{"", "begin", "  null;", "end;"}));
        QVERIFY(run.folder.LogContains(QStringLiteral("PostData"),
                                       QStringLiteral("RE_RESULT\tDBG_INIT\t\t42")));
        QVERIFY(run.folder.LogContains(QStringLiteral("tcpServer_DataArrival"),
                                       QStringLiteral("FROM_DEBUG:")));
        run.controller.DbgCancel();
        QCOMPARE(run.controller.NowMode(), Mode::Idle);
        QVERIFY(!run.controller.channel().agent(AgentRole::Target));
        QVERIFY(!run.controller.channel().agent(AgentRole::Debug));
    }

    void dbmsOutputFollowsEachStep() {
        ControllerRun run;
        run.controller.DbgStart(QStringLiteral("begin null; end;"));
        QTRY_VERIFY2_WITH_TIMEOUT(run.controller.NowMode() == Mode::Stopped,
                                  qPrintable(run.view.log.join(u'\n')), 60000);
        QVERIFY(run.controller.dbmsOutputEnabled());
        QVERIFY(run.folder.LogContains(QStringLiteral("PostData"),
                                       QStringLiteral("RE_RESULT\tDBG_EXECUTE")));
        run.view.log.clear();
        run.controller.DbgStepOver();
        QCOMPARE(run.view.log, (QStringList{"DBMS_OUTPUT> line 1", "DBMS_OUTPUT> a=b"}));
        QCOMPARE(run.controller.NowMode(), Mode::Stopped);
        // The result file is read once and removed.
        QVERIFY(QDir(QStringLiteral("VAR")).entryList({QStringLiteral("RESULT.DAT*")}).isEmpty());
        run.controller.conf().DBG_GETDBMSOUTPUT = 0;
        run.view.log.clear();
        run.controller.DbgStepOver();
        QVERIFY(run.view.log.isEmpty());
        run.controller.DbgCancel();
    }

    void refusedTargetSessionIsRetriedFiveTimes() {
        ControllerRun run(true, "SSN_BEGIN");
        RunUntilEnded(run);
        for (int n = 1; n <= 5; ++n)
            QVERIFY(run.view.log.contains(QStringLiteral("リトライ中(%1)...").arg(n)));
        QVERIFY(!run.view.log.contains(QStringLiteral("リトライ中(6)...")));
        const int failure = run.view.log.indexOf(QStringLiteral(
            "ターゲットセッションを開始できませんでした。(またはタイムアウトになりました。)"));
        QVERIFY(failure > 0);
        QCOMPARE(run.view.log.at(failure + 1), QStringLiteral("強制終了。"));
    }

    // What the database said about a refused logon decides whether the logon is tried again: a
    // wrong password is never repeated (a few refusals can lock the account), a server that is
    // not there yet may come.
    void refusedLogonShowsTheDatabaseMessage_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("attempts");
        QTest::newRow("wrong password")
            << "ORA-01017: invalid username/password; logon denied" << 1;
        QTest::newRow("locked account") << "ORA-28000: The account is locked." << 1;
        QTest::newRow("unknown identifier")
            << "ORA-12154: TNS:could not resolve the connect identifier specified" << 1;
        QTest::newRow("no listener") << "ORA-12541: TNS:no listener" << 5;
        QTest::newRow("starting up")
            << "ORA-01033: ORACLE initialization or shutdown in progress" << 5;
    }
    void refusedLogonShowsTheDatabaseMessage() {
        QFETCH(QString, message);
        QFETCH(int, attempts);
        RequestRecord record;
        ScopedEnv answer("RUVO_SCRIPTED_AGENT_ERRMSG", message.toUtf8());
        ControllerRun run(true, "SSN_BEGIN");
        RunUntilEnded(run);
        QCOMPARE(record.Count(QStringLiteral("SSN_BEGIN")), attempts);
        const int failure = run.view.log.indexOf(QStringLiteral(
            "ターゲットセッションを開始できませんでした。(またはタイムアウトになりました。)"));
        QVERIFY2(failure > 0, qPrintable(run.view.log.join(u'\n')));
        QCOMPARE(run.view.log.mid(failure + 1), (QStringList{message, "強制終了。"}));
        QCOMPARE(run.view.log.filter(QStringLiteral("リトライ中")).size(),
                 attempts == 1 ? 0 : attempts);
    }

    // The developer stops while the start waits: between its two halves, and while it waits for
    // the block's first stop. The start ends there, says so, and leaves nothing behind; the next
    // start works as usual.
    void stopDuringTheStartEndsItCleanly_data() {
        QTest::addColumn<bool>("waitForFirstStop");
        QTest::newRow("before the sessions open") << false;
        QTest::newRow("waiting for the first stop") << true;
    }
    void stopDuringTheStartEndsItCleanly() {
        QFETCH(bool, waitForFirstStop);
        ControllerRun run;
        {
            RequestRecord record;
            ScopedEnv silent("RUVO_SCRIPTED_AGENT_SILENT", "DBG_SYNC,PLSQL_END");
            // Stops once the target has been handed the block (the start then waits for the first
            // stop, which never comes).
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (record.Count(QStringLiteral("PLSQL_END")) == 0) return;
                watch.stop();
                run.controller.StopDebugging();
            });
            if (waitForFirstStop) watch.start(10);
            run.controller.DbgStart(QStringLiteral("begin null; end;"));
            if (!waitForFirstStop) {
                QVERIFY(run.controller.isStartPending());
                run.controller.StopDebugging();
                QVERIFY(!run.controller.isStartPending());
            }
            // Seen at this level, the start's timer half has returned too.
            QTRY_VERIFY_WITH_TIMEOUT(run.ended, 60000);
        }
        QCOMPARE(run.view.log.constLast(), QStringLiteral("デバッグを停止しました。"));
        for (const char* line :
             {"デバッグを開始しました。", "強制終了。", "PL/SQLの実行に失敗しました。"})
            QVERIFY2(!run.view.log.contains(QString::fromUtf8(line)),
                     qPrintable(run.view.log.join(u'\n')));
        QCOMPARE(run.view.timeoutQuestions, 0);
        QVERIFY(run.view.tabs.isEmpty());
        QCOMPARE(run.controller.NowMode(), Mode::Idle);
        QVERIFY(!run.controller.channel().agent(AgentRole::Target));
        QVERIFY(!run.controller.channel().agent(AgentRole::Debug));

        run.controller.DbgStart(QStringLiteral("begin null; end;"));
        QTRY_VERIFY2_WITH_TIMEOUT(run.controller.NowMode() == Mode::Stopped,
                                  qPrintable(run.view.log.join(u'\n')), 60000);
        QCOMPARE(run.view.tabs, QStringList{"LOCALSOURCE"});
        run.controller.StopDebugging();
        QCOMPARE(run.view.log.constLast(), QStringLiteral("デバッグを停止しました。"));
    }

    // The commands of a stopped program answer in typed results: the agent's fields become
    // numbers and texts, the unit's entry keeps the breakpoint numbers the database confirmed,
    // and what goes out is what the agent expects.
    void stoppedCommandsAnswerTyped() {
        RequestRecord record;
        ScopedEnv replies("RUVO_SCRIPTED_AGENT_REPLIES",
                          "DBG_SET_BRKP=RE_SET_BRKP||0|7\n"
                          "DBG_SET_BRKP=RE_SET_BRKP||16|0\n"
                          "DBG_DEL_BRKP=RE_DEL_BRKP||0\n"
                          "DBG_GET_VALUE=RE_GET_VALUE||0|42\n"
                          "DBG_EXECUTE=RE_RESULT|DBG_EXECUTE|ORA-06550: line 2, column 3");
        ScopedEnv stack("RUVO_SCRIPTED_AGENT_BACKTRACE",
                        "0\tLOCALSOURCE\t2\t\t\t\t\t\r\n"
                        "2\tSCOTT@@P_1\t5\tP\tSCOTT\tP\t1\t\r\n");
        ControllerRun run;
        // Switching DBMS_OUTPUT on would take the scripted DBG_EXECUTE reply.
        run.controller.conf().DBG_GETDBMSOUTPUT = 0;
        run.controller.DbgStart(QStringLiteral("begin\n  null;\n  null;\nend;"));
        QTRY_VERIFY2_WITH_TIMEOUT(run.controller.NowMode() == Mode::Stopped,
                                  qPrintable(run.view.log.join(u'\n')), 60000);
        const QList<qint32>& ids = run.controller.units().at(0).breakpointIds;

        const BreakpointResult set = run.controller.SetBreakpoint(kLocalSourceKey, 2);
        QVERIFY(set.succeeded());
        QCOMPARE(set.id, 7);
        QCOMPARE(ids.value(2), 7);
        const BreakpointResult refused = run.controller.SetBreakpoint(kLocalSourceKey, 3);
        QVERIFY(!refused.succeeded());
        QCOMPARE(BreakpointRefusal(true, refused.code).title, QStringLiteral("error_bad_handle"));
        QCOMPARE(ids.value(3), 0);
        QVERIFY(run.controller.DeleteBreakpoint(kLocalSourceKey, 2).succeeded());
        QCOMPARE(ids.value(2), 0);
        QCOMPARE(record.Requests(QStringLiteral("DBG_SET_BRKP")),
                 (QStringList{"2\t\t1\t127", "3\t\t1\t127"}));
        QCOMPARE(record.Requests(QStringLiteral("DBG_DEL_BRKP")), QStringList{"7"});

        const BacktraceResult stackResult = run.controller.GetBacktrace();
        QVERIFY(!stackResult.failed);
        QCOMPARE(stackResult.frames.size(), 2);
        const StackFrame& frame = stackResult.frames.at(1);
        QCOMPARE((QStringList{QString::number(frame.frame), frame.sourceKey,
                              QString::number(frame.line), frame.entryName, frame.owner,
                              frame.progName, frame.namespaceCd}),
                 (QStringList{"2", "SCOTT@@P_1", "5", "P", "SCOTT", "P", "1"}));

        run.controller.SelectFrame(2);
        const ValueResult value = run.controller.GetValue(kLocalSourceKey, QStringLiteral("v"));
        QCOMPARE(value.value, QStringLiteral("42"));
        QVERIFY(!value.failed);
        QCOMPARE(record.Requests(QStringLiteral("DBG_GET_VALUE")), QStringList{"v\t2"});

        QString error;
        QVERIFY(WriteWholeFile(kResultFilePath, "vc(1)=stale\r\n", error));
        const ExecuteResult executed =
            run.controller.ExecuteInContext(QStringLiteral("begin\n  x;\nend;"), true,
                                            kResultFilePath);
        QVERIFY(executed.failed);
        QCOMPARE(executed.message, QStringLiteral("ORA-06550: line 2, column 3"));
        QVERIFY(!QFile::exists(kResultFilePath));
        QCOMPARE(record.Requests(QStringLiteral("DBG_EXECUTE")),
                 QStringList{"begin\\r\\n  x;\\r\\nend;\t1\tVAR/RESULT.DAT"});
        run.controller.DbgCancel();
    }

    // The kept breakpoints reach the debug session at the start, before the first step: each
    // enabled one at the line its text now stands on; a disabled one and one whose text is gone
    // are not sent; a refusal is shown as for a tick and leaves the line without a number.
    void keptBreakpointsAreSentAtTheStart() {
        RequestRecord record;
        ScopedEnv replies("RUVO_SCRIPTED_AGENT_REPLIES",
                          "DBG_SET_BRKP=RE_SET_BRKP||0|7\n"
                          "DBG_SET_BRKP=RE_SET_BRKP||12|0\n");
        ControllerRun run;
        run.controller.conf().DBG_GETDBMSOUTPUT = 0;
        run.controller.keptBreakpoints() = {
            {{}, {}, {}, 2, QStringLiteral("a := 1;")},
            {{}, {}, {}, 3, QStringLiteral("c := 3;")},  // moved down by one line
            {{}, {}, {}, 4, QStringLiteral("b := 2;"), false},
            {{}, {}, {}, 5, QStringLiteral("gone;")},
        };
        run.controller.DbgStart(
            QStringLiteral("begin\n  a := 1;\n  b := 2;\n  c := 3;\n  null;\nend;"));
        QTRY_VERIFY2_WITH_TIMEOUT(run.controller.NowMode() == Mode::Stopped,
                                  qPrintable(run.view.log.join(u'\n')), 60000);
        QCOMPARE(record.Requests(QStringLiteral("DBG_SET_BRKP")),
                 (QStringList{"2\t\t1\t127", "4\t\t1\t127"}));
        const QList<qint32>& ids = run.controller.units().at(0).breakpointIds;
        QCOMPARE(ids.value(2), 7);
        QCOMPARE(ids.value(4), 0);
        QCOMPARE(run.view.boxes,
                 QStringList{"error_illegal_line: この行にブレーク・ポイントは設定できません。"});
        const QList<SavedBreakpoint>& kept = run.controller.keptBreakpoints();
        QCOMPARE(kept.size(), 4);
        QCOMPARE(kept.at(1).line, 4);
        QVERIFY(kept.at(1).verified);
        QVERIFY(!kept.at(3).verified);
        // The first step follows the breakpoints.
        const QStringList commands = record.Commands();
        QVERIFY(commands.lastIndexOf(QStringLiteral("DBG_SET_BRKP")) <
                commands.indexOf(QStringLiteral("DBG_CONT_PARAM")));
        run.controller.DbgCancel();
    }

    // Without an agent the commands the windows call raise the error for their caller to report
    // under its own name; the exception query reports it itself and reads as failed. A unit that
    // is not loaded is never named to the agent.
    void stoppedCommandsWithoutAnAgent() {
        ControllerRun run(false);
        QVERIFY_THROWS_EXCEPTION(ruvo::Error,
                                 run.controller.ExecuteInContext(QStringLiteral("begin null; end;"),
                                                                 false, {}));
        QVERIFY_THROWS_EXCEPTION(ruvo::Error, run.controller.GetBacktrace());
        const ExecuteResult information = run.controller.ExceptionInformation();
        QVERIFY(information.failed);
        QVERIFY(information.message.isEmpty());
        QVERIFY(run.folder.LogContains(QStringLiteral("ERR_HNLDR in:DoExecuteInContext"),
                                       QStringLiteral("91 ")));
        try {
            run.controller.SetBreakpoint(QStringLiteral("SCOTT@@GONE_2"), 1);
            QFAIL("a unit that is not loaded was named to the agent");
        } catch (const ruvo::Error& e) {
            QCOMPARE(e.number, 9);
        }
    }

    void failingBlockShowsTheErrorFileAndEnds() {
        ControllerRun run(true, "PLSQL_BEGIN");
        RunUntilEnded(run);
        const int failure = run.view.log.indexOf(QStringLiteral("PL/SQLの実行に失敗しました。"));
        QVERIFY(failure > 0);
        QCOMPARE(run.view.log.at(failure + 1), QStringLiteral("<error file>"));
        QCOMPARE(run.view.log.constLast(), QStringLiteral("強制終了。"));
    }

private:
    // Starts a run that is expected to fail and returns when it has ended with both agents gone.
    static void RunUntilEnded(ControllerRun& run) {
        run.controller.DbgStart(QStringLiteral("begin null; end;"));
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 60000);
        QCOMPARE(run.controller.NowMode(), Mode::Idle);
        QVERIFY(!run.controller.channel().agent(AgentRole::Target));
    }
};

QTEST_GUILESS_MAIN(TestRunControl)
#include "tst_run_control.moc"
