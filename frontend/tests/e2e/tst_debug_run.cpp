// A whole debug run end to end: the real TOVRA window (offscreen) started on the demo script,
// the real agents MIREL and NUBIS, a private ruvodb with the demo schema. The keys go to the
// window as the developer presses them; every wait is on the window's own state with a generous
// limit, because a step crosses three processes and a loaded machine may be slow.
#include "real_programs.h"
#include "test_support.h"
#include "windows/main_window.h"
#include "windows/source_view.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace ruvo::frontend;

namespace {

constexpr int kRunMs = 60000;
const QString kPackageBody = QStringLiteral("SYSTEM@@DEMO_PKG_2");

// Stops of the demo script (docs/demo/debug_script.sql) and of DEMO_PKG's body as the database
// numbers them (the body's first line is "PACKAGE BODY demo_pkg AS").
constexpr int kFirstStop = 4;          // l_rounds  PLS_INTEGER := 0;
constexpr int kLoopBody = 9;           // l_rounds := l_rounds + 1;
constexpr int kFactorialCall = 10;     // l_total := l_total + demo_pkg.factorial(i);
constexpr int kFactorialFirst = 43;    // IF n <= 1 THEN
constexpr int kFactorialReturn1 = 44;  // RETURN 1;

}  // namespace

class TestDebugRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        database_ = std::make_unique<DemoDatabase>(QStringLiteral(RUVO_BIN_DIR),
                                                   QStringLiteral(RUVO_DEMO_DIR));
        QString error;
        QVERIFY2(database_->Start(error), qPrintable(error));
    }
    void cleanupTestCase() { database_.reset(); }

    void init() {
        folder_ = std::make_unique<test::ProgramFolder>();
        QString error;
        QVERIFY2(InstallRealAgents(folder_->path(), QStringLiteral(RUVO_BIN_DIR), error),
                 qPrintable(error));
        boxes_ = std::make_unique<test::MessageBoxAcceptor>();
        window_ = std::make_unique<frmTOVRA>(
            database_->ConnectionTokens() + QStringLiteral(" SCRIPT=") +
            QStringLiteral(RUVO_DEMO_DIR) + QStringLiteral("/debug_script.sql"));
        window_->controller().conf().PORT = test::FreePort();
        window_->resize(900, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() {
        window_.reset();
        boxes_.reset();
        folder_.reset();
    }

    // F5, step in until the package body, step over, step out, then step over to the end.
    void wholeRunThroughThePackage() {
        StartOnDemoScript();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(SelectedTab(*window_), QStringLiteral("LOCALSOURCE"));
        QCOMPARE(ArrowLine(*window_), kFirstStop);
        QVERIFY(
            LogPaneLines(*window_).contains(QStringLiteral("無名ブロック %1行目").arg(kFirstStop)));

        for (int steps = 0; SelectedTab(*window_) == u"LOCALSOURCE" &&
                            ArrowLine(*window_) != kFactorialCall && steps < 10;
             ++steps)
            Press(Qt::Key_F8);
        QCOMPARE(ArrowLine(*window_), kFactorialCall);
        Press(Qt::Key_F8);
        QCOMPARE(SelectedTab(*window_), kPackageBody);
        QCOMPARE(window_->sourceView().TabStrip1()->count(), 3);
        QCOMPARE(ArrowLine(*window_), kFactorialFirst);
        QVERIFY2(HasLineStartingWith(QStringLiteral("SYSTEM.DEMO_PKG %1行目").arg(kFactorialFirst)),
                 qPrintable(LogPaneLines(*window_).join(u'\n')));

        Press(Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(SelectedTab(*window_), kPackageBody);
        QCOMPARE(ArrowLine(*window_), kFactorialReturn1);

        // Out of factorial: the block stops at the first line it runs after the call.
        Press(Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(SelectedTab(*window_), QStringLiteral("LOCALSOURCE"));
        QCOMPARE(ArrowLine(*window_), kLoopBody);

        // Step over to the end: the block's own line and then the package's lines are printed on
        // the way, each after the step that wrote it.
        for (int steps = 0; window_->NowMode() == Mode::Stopped && steps < 100; ++steps)
            Press(Qt::Key_F8, Qt::ShiftModifier);
        const QStringList log = LogPaneLines(*window_);
        const int own = log.indexOf(QStringLiteral("DBMS_OUTPUT> Takahashi Ren: 9"));
        QVERIFY2(own > 0, qPrintable(log.join(u'\n')));
        QCOMPARE(log.at(own - 1), QStringLiteral("無名ブロック 13行目"));
        QCOMPARE(log.at(own + 1), QStringLiteral("無名ブロック 14行目"));
        QVERIFY2(log.indexOf(
                     QStringLiteral("DBMS_OUTPUT> demo_pkg.run(3), call 1 in this session")) > own,
                 qPrintable(log.join(u'\n')));
        QCOMPARE(log.constLast(), QStringLiteral("終了。"));
        QCOMPARE(boxes_->boxes, QStringList{"終了: 終了しました。"});
        ExpectRunGone();
    }

    // Before any run: the package body loaded with the source loader, F9 on one of its lines;
    // the window closed and opened again (the breakpoint kept in TOVRA.INI); F5 sets it in the
    // session, and running on stops there.
    void breakpointInThePackageBodySetBeforeF5() {
        QCOMPARE(window_->NowMode(), Mode::Idle);
        WindowAction(*window_, QStringLiteral("itemDebugSourceLoader"))->trigger();
        frmSourceLoader* loader = window_->sourceLoaderWindow();
        QVERIFY(loader);
        loader->txtSourceName()->setText(QStringLiteral("system.demo_pkg"));
        loader->cmbSourceType()->setCurrentIndex(1);  // PACKAGE BODY
        loader->cmdDo_Click();
        QCOMPARE(window_->NowMode(), Mode::Idle);
        SourceView& view = window_->sourceView();
        QVERIFY2(view.FindTab(kPackageBody) > 0, qPrintable(LogPaneLines(*window_).join(u'\n')));
        QVERIFY(!window_->controller().channel().agent(AgentRole::Debug));
        view.TabStrip1()->setCurrentIndex(view.FindTab(kPackageBody) - 1);
        view.SelectLine(kFactorialReturn1);
        window_->activateWindow();
        Press(Qt::Key_F9);
        QCOMPARE(view.lvwSource()->topLevelItem(kFactorialReturn1 - 1)->checkState(0), Qt::Checked);
        const QList<SavedBreakpoint> kept = window_->controller().keptBreakpoints();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).sourceKey(), kPackageBody);
        QCOMPARE(kept.at(0).lineText, QStringLiteral("RETURN 1;"));

        window_->close();
        window_.reset();
        window_ = std::make_unique<frmTOVRA>(
            database_->ConnectionTokens() + QStringLiteral(" SCRIPT=") +
            QStringLiteral(RUVO_DEMO_DIR) + QStringLiteral("/debug_script.sql"));
        window_->controller().conf().PORT = test::FreePort();
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCOMPARE(window_->controller().keptBreakpoints(), kept);

        StartOnDemoScript();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ArrowLine(*window_), kFirstStop);
        Press(Qt::Key_F5, Qt::ShiftModifier);
        QCOMPARE(window_->NowMode(), Mode::Stopped);
        QCOMPARE(SelectedTab(*window_), kPackageBody);
        QCOMPARE(ArrowLine(*window_), kFactorialReturn1);
        QCOMPARE(
            window_->sourceView().lvwSource()->topLevelItem(kFactorialReturn1 - 1)->checkState(0),
            Qt::Checked);
        Press(Qt::Key_F12);
        ExpectRunGone();
    }

    // F12 while the program stands in the package body: the run ends at once and cleanly.
    void stopInTheMiddle() {
        StartOnDemoScript();
        if (QTest::currentTestFailed()) return;
        for (int steps = 0; SelectedTab(*window_) != kPackageBody && steps < 10; ++steps)
            Press(Qt::Key_F8);
        QCOMPARE(SelectedTab(*window_), kPackageBody);
        Press(Qt::Key_F12);
        ExpectRunGone();
        QCOMPARE(window_->sourceView().TabStrip1()->count(), 1);
        QVERIFY(window_->sourceView().txtSource()->isVisibleTo(window_.get()));
        QVERIFY(boxes_->boxes.isEmpty());
    }

    // A second window of the same program folder while the first one debugs: it starts nothing,
    // says why, asks nothing about the port and leaves the first run's work folder alone; once
    // the first run has ended it can start.
    void secondWindowLeavesTheRunAlone() {
        StartOnDemoScript();
        if (QTest::currentTestFailed()) return;
        frmTOVRA second(database_->ConnectionTokens());
        second.controller().conf().PORT = window_->controller().conf().PORT;
        second.show();
        second.sourceView().txtSource()->setPlainText(
            QStringLiteral("begin\n  null;\n  null;\nend;"));
        WindowAction(second, QStringLiteral("itemDebugStart"))->trigger();
        QCOMPARE(second.NowMode(), Mode::Idle);
        QVERIFY2(LogPaneLines(second).join(u'\n').contains(kRunElsewhereMessage),
                 qPrintable(LogPaneLines(second).join(u'\n')));
        QVERIFY(!second.controller().channel().agent(AgentRole::Target));
        QVERIFY(!second.controller().channel().agent(AgentRole::Debug));
        QVERIFY(boxes_->boxes.isEmpty());
        // Emptying VAR would have taken the first run's debug log with it.
        QVERIFY(folder_->LogContains(QStringLiteral("tmrInit_Timer"), QStringLiteral("Init:")));

        // The first run goes on as if nothing happened.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        Press(Qt::Key_F8);
        QCOMPARE(window_->NowMode(), Mode::Stopped);
        QVERIFY(ArrowLine(*window_) > kFirstStop);
        Press(Qt::Key_F12);
        ExpectRunGone();

        WindowAction(second, QStringLiteral("itemDebugStart"))->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(second.NowMode() == Mode::Stopped,
                                  qPrintable(LogPaneLines(second).join(u'\n')), kRunMs);
        WindowAction(second, QStringLiteral("itemDebugStop"))->trigger();
        QCOMPARE(second.NowMode(), Mode::Idle);
    }

    void syntaxErrorShowsTheDatabaseMessage() {
        window_->sourceView().txtSource()->setPlainText(QStringLiteral("begin\n  null\nend;"));
        Press(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(LogPaneLines(*window_).contains(QStringLiteral("強制終了。")),
                                 kRunMs);
        const QStringList log = LogPaneLines(*window_);
        const int failure = log.indexOf(QStringLiteral("PL/SQLの実行に失敗しました。"));
        QVERIFY2(failure > 0, qPrintable(log.join(u'\n')));
        QVERIFY2(log.mid(failure + 1).join(u'\n').contains(QStringLiteral("PLS-00103")),
                 qPrintable(log.join(u'\n')));
        ExpectRunGone();
    }

    // A block that fails at its end: the run ends as a failure with the database's message, in
    // the log pane and in the box, never as a normal finish.
    void unhandledExceptionEndsAsAFailure() {
        StartOn(QStringLiteral("BEGIN demo_pkg.give_raise(999,5); END;"));
        if (QTest::currentTestFailed()) return;
        for (int runs = 0; window_->NowMode() == Mode::Stopped && runs < 10; ++runs)
            Press(Qt::Key_F5, Qt::ShiftModifier);
        ExpectRunGone();
        const QStringList log = LogPaneLines(*window_);
        const int failure = log.indexOf(QStringLiteral("PL/SQLの実行に失敗しました。"));
        QVERIFY2(failure > 0, qPrintable(log.join(u'\n')));
        QVERIFY2(
            log.value(failure + 1).startsWith(QStringLiteral("ORA-20001: No employee with id 999")),
            qPrintable(log.join(u'\n')));
        QCOMPARE(log.constLast(), QStringLiteral("終了。"));
        QCOMPARE(boxes_->boxes.size(), 1);
        QVERIFY2(boxes_->boxes.first().startsWith(QStringLiteral(
                     "終了: PL/SQLの実行に失敗しました。\r\nORA-20001: No employee with id 999")),
                 qPrintable(boxes_->boxes.first()));
    }

    // The output written after the last stop is shown before the end, stepped or run through.
    void outputOfTheLastStepIsShown_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("stepped") << int(Qt::Key_F8) << int(Qt::NoModifier);
        QTest::newRow("run until the end") << int(Qt::Key_F5) << int(Qt::ShiftModifier);
    }
    void outputOfTheLastStepIsShown() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StartOn(QStringLiteral(
            "BEGIN\n  dbms_output.put_line('hello');\n  dbms_output.put_line('bye');\nEND;"));
        if (QTest::currentTestFailed()) return;
        for (int steps = 0; window_->NowMode() == Mode::Stopped && steps < 10; ++steps)
            Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        ExpectRunGone();
        const QStringList log = LogPaneLines(*window_);
        const int hello = log.indexOf(QStringLiteral("DBMS_OUTPUT> hello"));
        QVERIFY2(hello > 0, qPrintable(log.join(u'\n')));
        QVERIFY2(log.indexOf(QStringLiteral("DBMS_OUTPUT> bye")) > hello,
                 qPrintable(log.join(u'\n')));
        QCOMPARE(log.filter(QStringLiteral("DBMS_OUTPUT>")).size(), 2);
        QCOMPARE(log.constLast(), QStringLiteral("終了。"));
        QCOMPARE(boxes_->boxes, QStringList{"終了: 終了しました。"});
    }

    // F12 while the program runs (the menus are disabled then) stops it like the toolbar button.
    void f12StopsARunningProgram() {
        StartOn(QStringLiteral("BEGIN\n  LOOP\n    dbms_lock.sleep(0.05);\n  END LOOP;\nEND;"));
        if (QTest::currentTestFailed()) return;
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, this, [this, &stopper] {
            const std::shared_ptr<CExec> debug =
                window_->controller().channel().agent(AgentRole::Debug);
            if (window_->NowMode() != Mode::Busy || !debug || !debug->busy()) return;
            stopper.stop();
            Press(Qt::Key_F12);
        });
        stopper.start(20);
        // Runs until something stops it: the key press above, from inside the wait.
        Press(Qt::Key_F5, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window_->NowMode(), Mode::Idle, kRunMs);
        QVERIFY(!window_->controller().channel().agent(AgentRole::Target));
        QVERIFY(!window_->controller().channel().agent(AgentRole::Debug));
        QCOMPARE(LogPaneLines(*window_).constLast(), QStringLiteral("デバッグを停止しました。"));
        QVERIFY(boxes_->boxes.isEmpty());
    }

    // A refused logon shows the database's message; a wrong password is not tried again.
    void wrongPasswordIsShownAndNotRetried() {
        window_.reset();
        window_ = std::make_unique<frmTOVRA>(
            database_->ConnectionTokens().replace(QRegularExpression(QStringLiteral("DBPWD=\\S+")),
                                                  QStringLiteral("DBPWD=not-the-password")));
        window_->controller().conf().PORT = test::FreePort();
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->sourceView().txtSource()->setPlainText(QStringLiteral("BEGIN NULL; END;"));
        Press(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(LogPaneLines(*window_).contains(QStringLiteral("強制終了。")),
                                 kRunMs);
        const QStringList log = LogPaneLines(*window_);
        const int failure = log.indexOf(QStringLiteral(
            "ターゲットセッションを開始できませんでした。(またはタイムアウトになりました。)"));
        QVERIFY2(failure > 0, qPrintable(log.join(u'\n')));
        QVERIFY2(log.value(failure + 1).startsWith(QStringLiteral("ORA-01017")),
                 qPrintable(log.join(u'\n')));
        QVERIFY2(log.filter(QStringLiteral("リトライ中")).isEmpty(), qPrintable(log.join(u'\n')));
        ExpectRunGone();
    }

private:
    bool HasLineStartingWith(const QString& start) {
        const QStringList log = LogPaneLines(*window_);
        return std::any_of(log.begin(), log.end(),
                           [&](const QString& line) { return line.startsWith(start); });
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_.get(), key, modifiers);
    }

    // F5 on the script the command line loaded; returns once the first stop is shown.
    void StartOnDemoScript() {
        QVERIFY(window_->sourceView().txtSource()->toPlainText().contains(
            QStringLiteral("demo_pkg.run(l_rounds)")));
        StartOn(QString());
    }

    // F5 on the script (the one in the box when empty); returns once the first stop is shown.
    void StartOn(const QString& script) {
        if (!script.isEmpty()) window_->sourceView().txtSource()->setPlainText(script);
        Press(Qt::Key_F5);
        QTRY_VERIFY2_WITH_TIMEOUT(window_->NowMode() == Mode::Stopped,
                                  qPrintable(LogPaneLines(*window_).join(u'\n')), kRunMs);
        QVERIFY(LogPaneLines(*window_).contains(QStringLiteral("デバッグを開始しました。")));
    }

    // Mode 0, no agent left, and each agent ended on its own when told to stop.
    void ExpectRunGone() {
        QTRY_COMPARE_WITH_TIMEOUT(window_->NowMode(), Mode::Idle, kRunMs);
        QVERIFY(!window_->controller().channel().agent(AgentRole::Target));
        QVERIFY(!window_->controller().channel().agent(AgentRole::Debug));
        QVERIFY2(!folder_->LogContains(QStringLiteral("Term"), QStringLiteral("Force!")),
                 qPrintable(folder_->LogLines().join(u'\n')));
    }

    std::unique_ptr<DemoDatabase> database_;
    std::unique_ptr<test::ProgramFolder> folder_;
    std::unique_ptr<test::MessageBoxAcceptor> boxes_;
    std::unique_ptr<frmTOVRA> window_;
};

QTEST_MAIN(TestDebugRun)
#include "tst_debug_run.moc"
