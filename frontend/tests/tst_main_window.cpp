// The main window offscreen: its controls and menus by name, the commands each mode allows, the
// log pane, the layout, loading a script named on the command line, the settings file
// written on close, and a start refused for a blank script. Setting RUVO_GRAB_MAIN_WINDOW to a
// file name also saves a picture of the window there, to look at the layout.
#include "controller/conf.h"
#include "test_support.h"
#include "util/script_files.h"
#include "windows/main_window.h"
#include "windows/line_colour_delegate.h"
#include "windows/source_view.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

using namespace ruvo::frontend;

namespace {

QAction* Action(QWidget& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsAndMenusByName() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        for (const char* name :
             {"Toolbar1", "TabStrip1", "txtSource", "lvwSource", "txtLog", "txtValueName",
              "cmdGetValue", "cmdSetValue", "txtValue", "lblNULL"})
            QVERIFY2(window.findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(window.windowTitle(), QStringLiteral("RUVO"));
        QCOMPARE(Action(window, "itemDebugStart")->text(), QStringLiteral("開始(&S)"));
        QCOMPARE(Action(window, "itemDebugStart")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(Action(window, "itemDebugStop")->shortcut(), QKeySequence(Qt::Key_F12));
        QCOMPARE(Action(window, "itemDebugStepOut")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8));
        QCOMPARE(Action(window, "step_over")->text(), QStringLiteral("ステップオーバー"));
        QCOMPARE(window.sourceView().TabStrip1()->count(), 1);
        QCOMPARE(window.sourceView().TabStrip1()->tabText(0), QStringLiteral("Text"));
        QCOMPARE(window.sourceView().lvwSource()->headerItem()->text(0), QStringLiteral("行"));
        QCOMPARE(window.sourceView().lvwSource()->headerItem()->text(2), QStringLiteral("内容"));
        QVERIFY(window.sourceView().isLineColourInstalled());
    }

    // Without a connection on the command line the connection dialog asks before the window shows.
    void connectionDialogAtStartWithoutConnection() {
        test::ProgramFolder folder;
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            shown << dialog->objectName();
            dialog->findChild<QLineEdit*>(QStringLiteral("txtDbUser"))
                ->setText(QStringLiteral("typed"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
        });
        frmTOVRA window{QStringLiteral("DBGID=123")};
        QCOMPARE(shown, QStringList{QStringLiteral("frmConfConn")});
        QCOMPARE(window.controller().conf().DBUSER, QStringLiteral("typed"));
        QCOMPARE(window.controller().startup().AttachMode, 1);
    }

    void modesEnableTheirCommands() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        QCOMPARE(window.NowMode(), Mode::Idle);
        QVERIFY(Action(window, "debug_start")->isEnabled());
        QVERIFY(!Action(window, "step_in")->isEnabled());
        QVERIFY(Action(window, "itemFileOpen")->isEnabled());

        window.controller().SetMode(Mode::Stopped);
        QVERIFY(!Action(window, "debug_start")->isEnabled());
        QVERIFY(Action(window, "step_in")->isEnabled());
        QVERIFY(Action(window, "itemDebugStepOver")->isEnabled());
        QVERIFY(!Action(window, "itemFileOpen")->isEnabled());
        QVERIFY(Action(window, "itemDebugExecute")->isEnabled());
        QVERIFY(Action(window, "itemDebugBackTrace")->isEnabled());
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("cmdGetValue"))->isEnabled());

        window.controller().SetMode(Mode::Busy);
        QVERIFY(!Action(window, "step_in")->isEnabled());
        QVERIFY(!window.findChild<QMenu*>(QStringLiteral("mnuDebug"))->isEnabled());
        QVERIFY(!window.sourceView().TabStrip1()->isEnabled());
        QVERIFY(Action(window, "debug_stop")->isEnabled());
        QCOMPARE(window.NowMode(), Mode::Busy);
    }

    void logPaneLines() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.DispLog(QStringLiteral("一行目"));
        window.DispLog(QString());
        window.DispLog(QStringLiteral("DBMS_OUTPUT> x"));
        QCOMPARE(window.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText(),
                 QStringLiteral("\n一行目\n\nDBMS_OUTPUT> x"));
        window.DispErrMsg();  // no error file in this folder's VAR
        QVERIFY(window.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))
                    ->toPlainText()
                    .endsWith(QStringLiteral("詳細はVAR/LOGFILE.DATを参照してください。")));
    }

    void arrowVisitedLinesAndColouring() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        SourceView& view = window.sourceView();
        ProgramUnitTable& units = window.controller().units();
        const int index = units.Append(QStringLiteral("S@@P_2"));
        units.at(index).lines = QStringList{QString(), QStringLiteral("a"), QStringLiteral("\tb\n"),
                                            QStringLiteral("c\r\n")};
        units.at(index).SizeLineLists();
        units.at(index).breakpointIds[3] = 7;
        QTreeWidget* list = view.lvwSource();

        window.GoToLine(QStringLiteral("S@@P_2"), 1, true);  // no tab yet: nothing happens
        QCOMPARE(list->topLevelItemCount(), 0);
        window.AddTab(QStringLiteral("S@@P_2"));
        window.GoToLine(QStringLiteral("S@@P_2"), 2, true);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("⇒"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("    b"));
        QVERIFY(list->topLevelItem(1)->font(2).bold());
        QCOMPARE(list->topLevelItem(1)->foreground(2).color(), QColor(0, 0, 255));
        QCOMPARE(list->topLevelItem(2)->checkState(0), Qt::Checked);
        QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("c"));

        window.GoToLine(QStringLiteral("S@@P_2"), 3, true);
        QCOMPARE(list->topLevelItem(1)->text(1), QString());
        QVERIFY(list->topLevelItem(1)->font(2).bold());  // visited stays blue and bold
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("⇒"));

        // Leaving the tab and coming back redraws the unit with its arrow and marks.
        view.TabStrip1()->setCurrentIndex(0);
        QVERIFY(!list->isVisibleTo(&window));
        view.TabStrip1()->setCurrentIndex(1);
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("⇒"));
        QVERIFY(list->topLevelItem(1)->font(0).bold());
        QVERIFY(!list->topLevelItem(0)->font(0).bold());

        window.GoToLine(QStringLiteral("S@@P_2"), 0, true);
        QCOMPARE(list->topLevelItem(2)->text(1), QString());
        QCOMPARE(units.at(index).arrowLine, 0);
    }

    void lineColours_data() {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("breakpoint");
        QTest::addColumn<QColor>("background");
        QTest::newRow("current line") << true << false << QColor(255, 255, 0);
        QTest::newRow("current line with breakpoint") << true << true << QColor(255, 198, 0);
        QTest::newRow("breakpoint") << false << true << QColor(255, 0, 0);
        QTest::newRow("other") << false << false << QColor();
    }
    void lineColours() {
        QFETCH(bool, current);
        QFETCH(bool, breakpoint);
        QFETCH(QColor, background);
        const QPalette palette;
        QColor text, back;
        QCOMPARE(LineColourDelegate::RowColours(current, breakpoint, palette, text, back),
                 background.isValid());
        QCOMPARE(back, background);
        if (breakpoint && !current) QCOMPARE(text, QColor(255, 255, 255));
        if (current) QCOMPARE(text, palette.color(QPalette::WindowText));
    }

    void lineColouringFollowsTheSetting() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        QVERIFY(window.sourceView().isLineColourInstalled());
        window.controller().conf().GUI_LINECOLOR = 0;
        window.sourceView().SetLineColor();
        QVERIFY(!window.sourceView().isLineColourInstalled());
        window.controller().conf().GUI_LINECOLOR = 1;
        window.sourceView().SetLineColor();
        QVERIFY(window.sourceView().isLineColourInstalled());
    }

    void textColumnWidth_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("twips");
        QTest::newRow("unset") << 0 << 5000;
        QTest::newRow("kept") << 3000 << 3000;
        QTest::newRow("too wide") << 65535 << 5000;
    }
    void textColumnWidth() {
        QFETCH(int, setting);
        QFETCH(int, twips);
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.controller().conf().GUI_LINEWIDTH = setting;
        window.sourceView().InitSourceList();
        QCOMPARE(window.sourceView().lvwSource()->columnWidth(2), twips / 15);
    }

    // F5 and F12 through the real window, with the scripted agents standing in for MIREL and
    // NUBIS: the run starts, shows the LOCALSOURCE tab and stops cleanly.
    void startAndStopThroughTheMenu() {
        test::ProgramFolder folder;
        folder.InstallScriptedAgents();
        test::MessageBoxAcceptor boxes;
        frmTOVRA window{QStringLiteral("DBUSER=u DBPWD=p DBID=svc")};
        window.controller().conf().PORT = test::FreePort();
        window.controller().conf().SESS_TIMEOUT = 5;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.sourceView().txtSource()->setPlainText(QStringLiteral("begin\n  null;\nend;"));
        Action(window, "itemDebugStart")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window.NowMode(), Mode::Stopped, 60000);
        QTabBar* tabs = window.sourceView().TabStrip1();
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabData(tabs->currentIndex()).toString(), QStringLiteral("LOCALSOURCE"));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("無名ブロック"));
        QCOMPARE(window.sourceView().lvwSource()->topLevelItemCount(), 3);
        QVERIFY(
            folder.LogContains(QStringLiteral("PostData"), QStringLiteral("RE_RESULT\tSSN_BEGIN")));
        QVERIFY(
            !folder.LogContains(QStringLiteral("tcpServer_DataArrival"), QStringLiteral("\tp")));

        Action(window, "itemDebugStop")->trigger();
        QCOMPARE(window.NowMode(), Mode::Idle);
        QVERIFY(!window.controller().channel().agent(AgentRole::Target));
        QVERIFY(!window.controller().channel().agent(AgentRole::Debug));
        QCOMPARE(tabs->count(), 1);
        QVERIFY(window.sourceView().txtSource()->isVisibleTo(&window));
        QCOMPARE(window.sourceView().txtSource()->toPlainText(),
                 QStringLiteral("begin\n  null;\nend;"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void blankScriptShowsStatus() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.sourceView().txtSource()->setPlainText(QStringLiteral("   "));
        Action(window, "debug_start")->trigger();
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblNULL"))->text(),
                 QStringLiteral("ソースがありません。"));
        QCOMPARE(window.NowMode(), Mode::Idle);
    }

    // Toolbar, source view over the log pane, value row and status label, top to bottom, each as
    // wide as the window; the source list stands where the script box does.
    void layoutTopToBottom() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* central = window.centralWidget();
        const auto box = [&window, central](const char* name) {
            QWidget* w = window.findChild<QWidget*>(QLatin1String(name));
            return QRect(w->mapTo(central, QPoint(0, 0)), w->size());
        };
        const QRect source = box("txtSource");
        const QRect log = box("txtLog");
        const QRect get = box("cmdGetValue");
        const QRect set = box("cmdSetValue");
        const QRect label = box("lblNULL");
        QVERIFY(box("Toolbar1").bottom() < box("TabStrip1").top());
        QVERIFY(box("TabStrip1").bottom() < source.top());
        QVERIFY(source.bottom() < log.top());
        QVERIFY(log.bottom() < get.top());
        QCOMPARE(set.left(), get.right() + 1);
        QVERIFY(get.bottom() < label.top());
        QVERIFY(central->height() - label.bottom() <= 4);
        for (const QRect& r : {source, log, label}) QVERIFY(central->width() - r.width() <= 8);
        QVERIFY(source.height() > log.height());
        window.sourceView().TabStrip1()->addTab(QStringLiteral("x"));
        window.sourceView().txtSource()->hide();
        window.sourceView().lvwSource()->show();
        QTRY_COMPARE(box("lvwSource"), source);
        if (qEnvironmentVariableIsSet("RUVO_GRAB_MAIN_WINDOW")) {
            window.DispLog(QStringLiteral("TCP/IPポートを開いています..."));
            window.sourceView().txtSource()->setPlainText(
                QStringLiteral("begin\n  dbms_output.put_line('こんにちは');\nend;"));
            window.grab().save(qEnvironmentVariable("RUVO_GRAB_MAIN_WINDOW"));
        }
    }

    void scriptOnCommandLineAndSettingsOnClose() {
        test::ProgramFolder folder;
        QString error;
        QVERIFY(WriteWholeFile(QStringLiteral("demo.sql"), "begin\r\n  null;\r\nend;\r\n", error));
        QVERIFY(WriteWholeFile(kConfFileName, "DBUSER=fromfile\r\nGUI.WIDTH=9000\r\n", error));
        {
            frmTOVRA window(QStringLiteral("DBUSER=scott DBPWD=tiger SCRIPT=demo.sql"));
            QCOMPARE(window.sourceView().txtSource()->toPlainText(),
                     QStringLiteral("begin\n  null;\nend;\n"));
            QCOMPARE(window.controller().conf().DBUSER, QStringLiteral("scott"));
            QCOMPARE(window.width(), 600);  // 9000 twips
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.close();
        }
        QByteArray content;
        QVERIFY(ReadWholeFile(kConfFileName, content, error));
        const QStringList lines =
            QString::fromUtf8(content).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The 20 keys, then the log pane's height the shown window had.
        QCOMPARE(lines.size(), 21);
        QVERIFY(lines.at(20).startsWith(QStringLiteral("GUI.LOGHEIGHT=")));
        QCOMPARE(lines.at(1), QStringLiteral("DBUSER=scott"));
        QCOMPARE(lines.at(3), QStringLiteral("GUI.WIDTH=9000"));
        QVERIFY(!content.contains("DBPWD"));
        QVERIFY(!content.contains("tiger"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
