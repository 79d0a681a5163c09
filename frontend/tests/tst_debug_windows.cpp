// What the developer does while the program is stopped, through the real main window and the
// scripted agents over real sockets: breakpoints from the check boxes with their refusal boxes,
// the value row, the backtrace window, the execute-in-context dialog and the exception query,
// the source loader, the other-settings dialog during a run, and the breakpoints kept between runs.
// The agents answer as the test scripts them and record every request, which is what the assertions
// read.
#include "test_support.h"
#include "util/script_files.h"
#include "windows/backtrace_window.h"
#include "windows/breakpoints_window.h"
#include "windows/document_viewer.h"
#include "windows/execute_dialog.h"
#include "windows/main_window.h"
#include "windows/source_loader.h"
#include "windows/source_view.h"
#include "windows/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace ruvo::frontend;

namespace {

const QString kScript = QStringLiteral("begin\n  null;\n  null;\nend;");
const QString kPackageMissing = QStringLiteral(
    "パッケージが存在しないか、インスタンス化されていません。または、オブジェクトがパッケージ内に存在しません。あるいは、デバッグ権限"
    "がありません。(error_no_such_object)");

// A window stopped in the scripted run: LOCALSOURCE shown with the script's four lines.
class StoppedWindow {
public:
    explicit StoppedWindow(const QStringList& replies, const QList<SavedBreakpoint>& kept = {}) {
        folder.InstallScriptedAgents();
        qputenv("RUVO_SCRIPTED_AGENT_REPLIES", replies.join(u'\n').toUtf8());
        qputenv("RUVO_SCRIPTED_AGENT_RECORD",
                (folder.path() + QStringLiteral("/requests.txt")).toUtf8());
        window = std::make_unique<frmTOVRA>(test::kConnectionArgs);
        Conf& conf = window->controller().conf();
        conf.PORT = test::FreePort();
        conf.SESS_TIMEOUT = 5;
        // DBMS_OUTPUT would send DBG_EXECUTE after every stop.
        conf.DBG_GETDBMSOUTPUT = 0;
        window->show();
        window->sourceView().txtSource()->setPlainText(kScript);
        window->controller().keptBreakpoints().append(kept);
        Action("itemDebugStart")->trigger();
    }
    ~StoppedWindow() {
        window.reset();
        qunsetenv("RUVO_SCRIPTED_AGENT_REPLIES");
        qunsetenv("RUVO_SCRIPTED_AGENT_RECORD");
    }

    bool Stopped() {
        return QTest::qWaitFor([this] { return window->NowMode() == Mode::Stopped; }, 60000);
    }
    QAction* Action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
    template <typename T> T* Widget(const char* name) {
        return window->findChild<T*>(QLatin1String(name));
    }
    QTreeWidgetItem* Row(int line) {
        return window->sourceView().lvwSource()->topLevelItem(line - 1);
    }
    ProgramUnit& Local() { return window->controller().units().at(0); }

    // The requests of one command, fields joined by TAB, without the command's name.
    QStringList Requests(const QString& command) {
        QByteArray content;
        QString error;
        ReadWholeFile(folder.path() + QStringLiteral("/requests.txt"), content, error);
        QStringList found;
        for (const QString& line : QString::fromUtf8(content).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(command + u'\t') || line == command)
                found << line.mid(command.size() + 1);
        return found;
    }

    test::ProgramFolder folder;
    test::MessageBoxAcceptor boxes;
    std::unique_ptr<frmTOVRA> window;
};

}  // namespace

class TestDebugWindows : public QObject {
    Q_OBJECT
private slots:
    void breakpointsFromTheCheckBoxes() {
        StoppedWindow run({QStringLiteral("DBG_SET_BRKP=RE_SET_BRKP||0|7"),
                           QStringLiteral("DBG_SET_BRKP=RE_SET_BRKP||12|0"),
                           QStringLiteral("DBG_DEL_BRKP=RE_DEL_BRKP||0")});
        QVERIFY(run.Stopped());
        QCOMPARE(run.window->sourceView().lvwSource()->topLevelItemCount(), 4);

        run.Row(2)->setCheckState(0, Qt::Checked);
        QCOMPARE(run.Requests(QStringLiteral("DBG_SET_BRKP")),
                 QStringList{QStringLiteral("2\t\t1\t127")});
        QCOMPARE(run.Local().breakpointIds.value(2), 7);
        QCOMPARE(run.window->NowMode(), Mode::Stopped);

        // A line without code: the refusal box, the row unticked again, the id unchanged.
        run.Row(3)->setCheckState(0, Qt::Checked);
        QCOMPARE(run.boxes.boxes,
                 QStringList{QStringLiteral(
                     "error_illegal_line: この行にブレーク・ポイントは設定できません。")});
        QCOMPARE(run.Row(3)->checkState(0), Qt::Unchecked);
        QCOMPARE(run.Local().breakpointIds.value(3), 0);

        // Leaving the tab and coming back shows the breakpoint from the table.
        QTabBar* tabs = run.window->sourceView().TabStrip1();
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(1);
        QCOMPARE(run.Row(2)->checkState(0), Qt::Checked);
        QCOMPARE(run.Row(3)->checkState(0), Qt::Unchecked);

        run.Row(2)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(run.Requests(QStringLiteral("DBG_DEL_BRKP")), QStringList{QStringLiteral("7")});
        QCOMPARE(run.Local().breakpointIds.value(2), 0);

        // Nothing scripted: the reply carries no code, the box shows "ret=" and nothing after it.
        run.Row(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(run.boxes.boxes.last(), QStringLiteral("DBG_SET_BRKP: エラーです。ret="));
        QCOMPARE(run.Row(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(run.Requests(QStringLiteral("DBG_SET_BRKP")).size(), 3);
    }

    // Between runs: F9 in the script box keeps a breakpoint for the script with its line's text
    // and marks the line; the breakpoints window lists the kept ones (an unverified one said so),
    // disables, deletes, and F9 again forgets.
    void breakpointsBetweenRuns() {
        test::ProgramFolder folder;
        test::MessageBoxAcceptor boxes;
        frmTOVRA window(test::kConnectionArgs);
        window.show();
        QPlainTextEdit* script = window.sourceView().txtSource();
        script->setPlainText(kScript);
        script->setTextCursor(QTextCursor(script->document()->findBlockByNumber(1)));
        QAction* toggle = window.findChild<QAction*>(QStringLiteral("itemDebugToggleBreakpoint"));
        toggle->trigger();
        QList<SavedBreakpoint>& kept = window.controller().keptBreakpoints();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).sourceKey(), kLocalSourceKey);
        QCOMPARE(kept.at(0).line, 2);
        QCOMPARE(kept.at(0).lineText, QStringLiteral("null;"));
        QCOMPARE(script->extraSelections().size(), 1);

        kept.append({QStringLiteral("APP"), QStringLiteral("P"), QStringLiteral("2"), 7,
                     QStringLiteral("x := 1;"), true, false});
        window.ShowBreakpoints();
        QTreeWidget* list = window.breakpointsWindow()->lvwBreakpoints();
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("無名ブロック"));
        QCOMPARE(list->topLevelItem(0)->text(3), QString());
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("APP.P (本体)"));
        QCOMPARE(list->topLevelItem(1)->text(3), kUnverifiedText);
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!kept.at(0).enabled);
        list->setCurrentItem(list->topLevelItem(1));
        window.breakpointsWindow()->cmdDelete_Click();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(list->topLevelItemCount(), 1);
        QVERIFY(boxes.boxes.isEmpty());

        toggle->trigger();
        QVERIFY(kept.isEmpty());
        QVERIFY(script->extraSelections().isEmpty());
    }

    // A breakpoint kept between runs is sent once the script's list is filled; the first stop
    // shows its row ticked.
    void keptBreakpointTickedAtTheFirstStop() {
        StoppedWindow run({QStringLiteral("DBG_SET_BRKP=RE_SET_BRKP||0|7"),
                           QStringLiteral("DBG_CONT_PARAM=RE_RESULT|DBG_CONT_PARAM||0|2|0|0|0|6||||"
                                          "LOCALSOURCE")},
                          {{QString(), QString(), QString(), 3, QStringLiteral("null;")}});
        QVERIFY(run.Stopped());
        QCOMPARE(run.Requests(QStringLiteral("DBG_SET_BRKP")).size(), 1);
        QCOMPARE(run.Row(3)->checkState(0), Qt::Checked);
        QCOMPARE(run.Row(2)->checkState(0), Qt::Unchecked);
    }

    void valueRow() {
        StoppedWindow run({QStringLiteral("DBG_GET_VALUE=RE_GET_VALUE||3|"),
                           QStringLiteral("DBG_GET_VALUE=RE_GET_VALUE||0|42"),
                           QStringLiteral("DBG_GET_VALUE=RE_GET_VALUE||32|"),
                           QStringLiteral("DBG_SET_VALUE=RE_SET_VALUE||0")});
        QVERIFY(run.Stopped());
        auto* name = run.Widget<QLineEdit>("txtValueName");
        auto* value = run.Widget<QLineEdit>("txtValue");
        auto* status = run.Widget<QLabel>("lblNULL");
        auto* get = run.Widget<QPushButton>("cmdGetValue");

        // On the anonymous block a one-part name has no package reading to try next.
        name->setText(QStringLiteral("v"));
        get->click();
        QCOMPARE(status->text(), kPackageMissing);
        QCOMPARE(status->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::white));

        run.window->controller().SelectFrame(2);
        get->click();
        QCOMPARE(value->text(), QStringLiteral("42"));
        QCOMPARE(status->text(), QStringLiteral("取得しました。"));
        // A NULL is a value: no failure colours, and the box no longer shows the value before it.
        get->click();
        QCOMPARE(status->text(), QStringLiteral("NULLです。"));
        QVERIFY(status->palette().color(QPalette::Window) != QColor(Qt::red));
        QCOMPARE(value->text(), QString());
        QCOMPARE(run.Requests(QStringLiteral("DBG_GET_VALUE")),
                 (QStringList{QStringLiteral("v\t0"), QStringLiteral("v\t2"),
                              QStringLiteral("v\t2")}));

        value->setText(QStringLiteral("'x'"));
        run.Widget<QPushButton>("cmdSetValue")->click();
        QCOMPARE(status->text(), QStringLiteral("設定しました。"));
        QCOMPARE(run.Requests(QStringLiteral("DBG_SET_VALUE")),
                 QStringList{QStringLiteral("v\t'x'\t2")});
        QCOMPARE(run.window->NowMode(), Mode::Stopped);
    }

    void backtraceWindow() {
        qputenv("RUVO_SCRIPTED_AGENT_BACKTRACE",
                "0\tLOCALSOURCE\t2\t\t\t\t\t\r\n2\tSCOTT@@P_1\t5\tP\tSCOTT\tP\t1\t\r\n"
                "1\tLOCALSOURCE\t3\t\t\t\t\t\r\n");
        StoppedWindow run({});
        qunsetenv("RUVO_SCRIPTED_AGENT_BACKTRACE");
        QVERIFY(run.Stopped());
        Conf& conf = run.window->controller().conf();
        conf.DISP_BACKTRACE_LEFT = 1000000;
        run.Action("itemDebugBackTrace")->trigger();
        frmBackTrace* window = run.window->backTraceWindow();
        QVERIFY(window);
        QVERIFY(run.Action("itemDebugBackTrace")->isChecked());
        QCOMPARE(conf.DISP_BACKTRACE, 1);
        QCOMPARE(conf.DISP_BACKTRACE_LEFT,
                 ToTwips(window, run.window->screen()->geometry().width()) - 720);

        QTreeWidget* list = window->lstBackTrace();
        QTRY_COMPARE(list->topLevelItemCount(), 3);
        // The frame column reads top-down; a click still selects the stack file's level (0, 2, 1).
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("0"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("1"));
        QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("2"));
        QCOMPARE(frmBackTrace::FrameLevel(list->topLevelItem(1)), 2);
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("SCOTT.P"));
        QCOMPARE(list->topLevelItem(1)->toolTip(1), QStringLiteral("SCOTT@@P_1"));
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("無名ブロック"));
        QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("P"));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QCOMPARE(run.window->controller().selectedFrame(), 0);

        emit list->itemClicked(list->topLevelItem(2), 0);
        QCOMPARE(run.window->controller().selectedFrame(), 1);

        // The frame's line is selected in its unit; the arrow stays where it was.
        const qint32 arrow = run.Local().arrowLine;
        emit list->itemDoubleClicked(list->topLevelItem(2), 0);
        QTabBar* tabs = run.window->sourceView().TabStrip1();
        QCOMPARE(tabs->tabData(tabs->currentIndex()).toString(), QStringLiteral("LOCALSOURCE"));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("無名ブロック"));
        QCOMPARE(run.window->sourceView().lvwSource()->currentItem(), run.Row(3));
        QCOMPARE(run.Local().arrowLine, arrow);

        // Every stop fetches the stack again and resets the selected frame.
        run.Action("itemDebugStepOver")->trigger();
        QCOMPARE(run.Requests(QStringLiteral("DBG_BACKTRACE2")).size(), 2);
        QCOMPARE(run.window->controller().selectedFrame(), 0);

        window->close();
        QTRY_VERIFY(!run.window->backTraceWindow());
        QVERIFY(!run.Action("itemDebugBackTrace")->isChecked());
        QCOMPARE(conf.DISP_BACKTRACE, 0);
    }

    void backtraceRefusedAndHiddenBetweenRuns() {
        StoppedWindow run(
            {QStringLiteral("DBG_BACKTRACE2=RE_RESULT|DBG_BACKTRACE|ERR:スタック不足。")});
        run.window->controller().conf().DISP_BACKTRACE = 1;
        QVERIFY(run.Stopped());
        frmBackTrace* window = run.window->backTraceWindow();
        QVERIFY(window);
        QTRY_COMPARE(run.boxes.boxes,
                     QStringList{QStringLiteral("TOVRA: ERR:スタック不足。\r\n失敗しました。")});
        QCOMPARE(window->lstBackTrace()->topLevelItemCount(), 0);
        run.Action("itemDebugStop")->trigger();
        QCOMPARE(run.window->NowMode(), Mode::Idle);
        QCOMPARE(run.window->backTraceWindow(), window);
        QVERIFY(!window->isVisible());
    }

    void executeInContext() {
        StoppedWindow run(
            {QStringLiteral("DBG_EXECUTE=RE_RESULT|DBG_EXECUTE|ORA-06550: line 1, column 7"),
             QStringLiteral("DBG_EXECUTE=RE_RESULT|DBG_EXECUTE|"),
             QStringLiteral("DBG_EXECUTE=RE_RESULT|DBG_EXECUTE|ORA-20001: この例外は")});
        QVERIFY(run.Stopped());
        test::DesktopStandIn desktop(true);
        const QStringList& opened = desktop.opened;
        {
            frmExecute dialog(run.window->controller(), run.window.get());
            QVERIFY(dialog.txtExecute()->toPlainText().isEmpty());
            QVERIFY(!dialog.chkUseBind()->isChecked());
            dialog.chkUseBind()->setChecked(true);
            QCOMPARE(
                dialog.txtExecute()->toPlainText(),
                QString(ExecuteTemplate()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QCOMPARE(ExecuteTemplate().count(QStringLiteral("\r\n")), 17);
            dialog.txtExecute()->appendPlainText(QStringLiteral("-- mine"));
            dialog.chkUseBind()->setChecked(false);
            QVERIFY(dialog.txtExecute()->toPlainText().isEmpty());
            dialog.txtExecute()->setPlainText(QStringLiteral("begin null; end;"));
            dialog.findChild<QPushButton*>(QStringLiteral("cmdExecute"))->click();
            QCOMPARE(run.boxes.boxes.last(),
                     QStringLiteral("TOVRA: ORA-06550: line 1, column 7\r\n失敗しました。"));
            dialog.findChild<QPushButton*>(QStringLiteral("cmdExecute"))->click();
            QCOMPARE(run.boxes.boxes.last(), QStringLiteral("TOVRA: 実行しました。"));
            QVERIFY(opened.isEmpty());
            dialog.reject();
        }
        frmExecute dialog(run.window->controller(), run.window.get());
        QCOMPARE(dialog.txtExecute()->toPlainText(), QStringLiteral("begin null; end;"));
        QVERIFY(!dialog.chkUseBind()->isChecked());
        dialog.chkUseBind()->setChecked(true);
        QVERIFY(dialog.txtExecute()->toPlainText().endsWith(QStringLiteral("end;\n-- mine")));

        // The exception query sends no bind and no path and shows the status as it came.
        run.Action("itemDebugGetError")->trigger();
        QCOMPARE(run.boxes.boxes.last(), QStringLiteral("例外情報の取得: ORA-20001: この例外は"));

        dialog.findChild<QPushButton*>(QStringLiteral("cmdExecute"))->click();
        QCOMPARE(opened, QStringList{QDir::current().absoluteFilePath(kResultFilePath)});
        QVERIFY(QFile::exists(kResultFilePath));
        const QStringList requests = run.Requests(QStringLiteral("DBG_EXECUTE"));
        QCOMPARE(requests.at(0), QStringLiteral("begin null; end;\t0\tVAR/RESULT.DAT"));
        QCOMPARE(
            requests.at(2),
            QStringLiteral(
                "begin raise_application_error(-20001, 'この例外は以下の例外情報を取得するためにRUVOによって生成"
                "されました。'); end;\t0\t"));
        QVERIFY(
            requests.at(3).startsWith(QStringLiteral("declare\\r\\n  vc sys.dbms_debug_vc2coll")));
        QVERIFY(requests.at(3).endsWith(QStringLiteral("end;\\r\\n-- mine\t1\tVAR/RESULT.DAT")));
    }

    // A reply that never comes is a failure wherever it is awaited, and nothing an earlier command
    // left behind (a value, the result file, the stack file) passes for its answer.
    void timeOutsReadAsFailures_data() {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<QString>("command");
        QTest::newRow("Get") << "DBG_GET_VALUE"
                             << "get";
        QTest::newRow("Set") << "DBG_SET_VALUE"
                             << "set";
        QTest::newRow("execute with bind") << "DBG_EXECUTE"
                                           << "execute";
        QTest::newRow("exception query") << "DBG_EXECUTE"
                                         << "exception";
        QTest::newRow("backtrace") << "DBG_BACKTRACE2"
                                   << "backtrace";
    }
    void timeOutsReadAsFailures() {
        QFETCH(QString, silent);
        QFETCH(QString, command);
        qputenv("RUVO_SCRIPTED_AGENT_SILENT", silent.toUtf8());
        StoppedWindow run({});
        qunsetenv("RUVO_SCRIPTED_AGENT_SILENT");
        QVERIFY(run.Stopped());
        run.window->controller().conf().SESS_TIMEOUT = 1;
        test::DesktopStandIn desktop(true);
        QString error;
        QVERIFY(WriteWholeFile(kResultFilePath, "vc(1)=stale\r\n", error));
        QVERIFY(WriteWholeFile(QStringLiteral("VAR/BKTRC.DAT"), "0\tLOCALSOURCE\t2\t\t\t\t\t\r\n",
                               error));
        auto* value = run.Widget<QLineEdit>("txtValue");
        auto* status = run.Widget<QLabel>("lblNULL");
        run.Widget<QLineEdit>("txtValueName")->setText(QStringLiteral("v"));
        value->setText(QStringLiteral("old"));
        const QString failed = kNoReplyMessage + QStringLiteral("\r\n失敗しました。");

        if (command == u"get" || command == u"set") {
            run.Widget<QPushButton>(command == u"get" ? "cmdGetValue" : "cmdSetValue")->click();
            QCOMPARE(status->text(), kNoReplyMessage);
            QCOMPARE(status->palette().color(QPalette::Window), QColor(Qt::red));
            // Get shows no value for the name; Set keeps what the developer typed.
            QCOMPARE(value->text(), command == u"get" ? QString() : QStringLiteral("old"));
        } else if (command == u"execute") {
            frmExecute dialog(run.window->controller(), run.window.get());
            dialog.chkUseBind()->setChecked(true);
            dialog.findChild<QPushButton*>(QStringLiteral("cmdExecute"))->click();
            QCOMPARE(run.boxes.boxes.last(), QStringLiteral("TOVRA: ") + failed);
            QVERIFY(desktop.opened.isEmpty());
            QVERIFY(!QFile::exists(kResultFilePath));
        } else if (command == u"exception") {
            run.Action("itemDebugGetError")->trigger();
            QCOMPARE(run.boxes.boxes.last(), QStringLiteral("例外情報の取得: ") + kNoReplyMessage);
        } else {
            run.Action("itemDebugBackTrace")->trigger();
            QTRY_COMPARE(run.boxes.boxes, QStringList{QStringLiteral("TOVRA: ") + failed});
            QCOMPARE(run.window->backTraceWindow()->lstBackTrace()->topLevelItemCount(), 0);
        }
    }

    // Without a desktop opener, the result of an execute with a bind and the help are shown in
    // the program's own viewer, after the desktop was asked.
    void documentsInOwnViewerWithoutDesktop() {
        StoppedWindow run({});
        QVERIFY(run.Stopped());
        test::DesktopStandIn desktop(false);
        {
            frmExecute dialog(run.window->controller(), run.window.get());
            dialog.chkUseBind()->setChecked(true);
            dialog.findChild<QPushButton*>(QStringLiteral("cmdExecute"))->click();
            QCOMPARE(run.boxes.boxes.last(), QStringLiteral("TOVRA: 実行しました。"));
            auto* viewer = dialog.findChild<frmDocument*>();
            QVERIFY(viewer);
            QVERIFY(viewer->isVisible());
            QCOMPARE(viewer->windowTitle(), QStringLiteral("RESULT.DAT"));
            QCOMPARE(viewer->txtDocument()->toPlainText().split(u'\n', Qt::SkipEmptyParts),
                     (QStringList{QStringLiteral("vc(1)=line 1"), QStringLiteral("vc(2)=a=b")}));
        }

        QVERIFY(QDir().mkdir(QStringLiteral("help")));
        QString error;
        QVERIFY(WriteWholeFile(
            QStringLiteral("help/index.html"),
            QStringLiteral("<html><head><title>使用方法</title></head><body><h1>RUVOの使い方</h1>"
                           "</body></html>")
                .toUtf8(),
            error));
        const int boxesBefore = int(run.boxes.boxes.size());
        run.Action("itemTorisetsu")->trigger();
        auto* help = run.window->findChild<frmDocument*>();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("使用方法"));
        QVERIFY(help->txtDocument()->toPlainText().contains(QStringLiteral("RUVOの使い方")));
        QCOMPARE(run.boxes.boxes.size(), boxesBefore);
        QCOMPARE(desktop.opened, (QStringList{QDir::current().absoluteFilePath(kResultFilePath),
                                              QDir::current().absoluteFilePath(
                                                  QStringLiteral("help/index.html"))}));
    }

    void sourceLoader() {
        StoppedWindow run({});
        QVERIFY(run.Stopped());
        run.Action("itemDebugSourceLoader")->trigger();
        frmSourceLoader* loader = run.window->sourceLoaderWindow();
        QVERIFY(loader);
        QCOMPARE(run.window->controller().conf().DISP_SOURCELOADER, 1);
        QCOMPARE(loader->cmbSourceType()->count(), 7);
        QCOMPARE(loader->cmbSourceType()->currentText(), QStringLiteral("PACKAGE"));
        loader->txtSourceName()->setText(QStringLiteral("scott.emp_pkg"));
        loader->cmbSourceType()->setCurrentIndex(1);
        loader->findChild<QPushButton*>(QStringLiteral("cmdDo"))->click();
        loader->txtSourceName()->setText(QStringLiteral("a.b.c"));
        loader->cmbSourceType()->setCurrentIndex(6);
        loader->cmdDo_Click();
        const QStringList requests = run.Requests(QStringLiteral("DBG_SHOW_SOURCE"));
        QVERIFY(requests.contains(QStringLiteral("SCOTT\tEMP_PKG\t2")));
        QVERIFY(requests.contains(QStringLiteral("A\tB.C\t3")));
        // The scripted agent sends no source: the loader keeps its input, the log pane says why.
        QCOMPARE(loader->txtSourceName()->text(), QStringLiteral("a.b.c"));
        QVERIFY(run.Widget<QPlainTextEdit>("txtLog")->toPlainText().contains(
            QStringLiteral("指定されたソースをロードできません。")));
        run.Action("itemDebugSourceLoader")->trigger();
        QTRY_VERIFY(!run.window->sourceLoaderWindow());
        QCOMPARE(run.window->controller().conf().DISP_SOURCELOADER, 0);
        QCOMPARE(SourceKindNamespace(QStringLiteral("08")), QStringLiteral("127"));
    }

    void otherSettingsDuringARun() {
        StoppedWindow run({});
        QVERIFY(run.Stopped());
        QVERIFY(run.window->sourceView().isLineColourInstalled());
        QVERIFY(test::ConfirmOtherSettingsWithoutColouring(run.Action("itemConfOther")));
        QVERIFY(!run.window->sourceView().isLineColourInstalled());
    }
};

QTEST_MAIN(TestDebugWindows)
#include "tst_debug_windows.moc"
