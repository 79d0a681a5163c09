// End to end, while the program is stopped: the real TOVRA window offscreen, the real agents and a
// private ruvodb with a package of this test. The source loader fetches the package body before
// the program reaches it, a breakpoint set from its check box stops the run, the value row reads
// and assigns frame and package variables, the backtrace window selects a frame of a three-level
// stack, the execute dialog runs its template, the exception query shows the database's text,
// and the other-settings dialog behaves as during a run. The version dialog reads the real
// agents and probes the same database.
#include "real_programs.h"
#include "test_support.h"
#include "util/script_files.h"
#include "util/version_dialog.h"
#include "windows/backtrace_window.h"
#include "windows/execute_dialog.h"
#include "windows/main_window.h"
#include "windows/source_loader.h"
#include "windows/source_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <memory>

using namespace ruvo::frontend;

namespace {

const QString kBinDir = QStringLiteral(RUVO_BIN_DIR);
const QString kPackageKey = QStringLiteral("SYSTEM@@E2E_PKG_2");

// Body lines (as stored, from "PACKAGE BODY"): 4 a declaration without a value (no code), 5 is
// BEGIN (no code), 6 the assignment in inner_proc, 9 a declaration with a value in outer_proc.
const char* const kPackage =
    "CREATE OR REPLACE PACKAGE e2e_pkg AS\n"
    "  g_count NUMBER := 5;\n"
    "  PROCEDURE outer_proc(p IN NUMBER);\n"
    "END;\n"
    "/\n"
    "CREATE OR REPLACE PACKAGE BODY e2e_pkg AS\n"
    "  PROCEDURE inner_proc(q IN NUMBER) IS\n"
    "    l_inner NUMBER := q * 2;\n"
    "    l_null VARCHAR2(10);\n"
    "  BEGIN\n"
    "    g_count := g_count + l_inner;\n"
    "  END;\n"
    "  PROCEDURE outer_proc(p IN NUMBER) IS\n"
    "    l_outer NUMBER := p + 1;\n"
    "  BEGIN\n"
    "    inner_proc(l_outer);\n"
    "  END;\n"
    "END;\n"
    "/\n";

const QString kScript =
    QStringLiteral("DECLARE\n  l_top NUMBER := 1;\nBEGIN\n  e2e_pkg.outer_proc(l_top);\nEND;");

QString Token(const QString& tokens, const QString& name) {
    for (const QString& token : tokens.split(u' '))
        if (token.startsWith(name + u'=')) return token.mid(name.size() + 1);
    return QString();
}

}  // namespace

class TestStoppedProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        database_ = std::make_unique<DemoDatabase>(kBinDir, QStringLiteral(RUVO_DEMO_DIR));
        QString error;
        if (!database_->Start(error)) QFAIL(qPrintable(error));
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("e2e_pkg.sql"));
        QVERIFY(WriteWholeFile(script, kPackage, error));
        const QString tokens = database_->ConnectionTokens();
        QProcess sql;
        sql.setProcessChannelMode(QProcess::MergedChannels);
        sql.setStandardInputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RUVOSQL_PASSWORD"), Token(tokens, QStringLiteral("DBPWD")));
        sql.setProcessEnvironment(env);
        sql.start(kBinDir + QStringLiteral("/ruvosql"),
                  {Token(tokens, QStringLiteral("DBUSER")) + u'@' +
                       Token(tokens, QStringLiteral("DBID")),
                   u'@' + script});
        QVERIFY(sql.waitForFinished(120000));
        QVERIFY2(sql.exitCode() == 0, sql.readAll().constData());
    }

    void cleanupTestCase() { database_.reset(); }

    void stoppedProgram() {
        test::ProgramFolder folder;
        test::MessageBoxAcceptor boxes;
        frmTOVRA window(database_->ConnectionTokens());
        StartOnScript(folder, window);
        if (QTest::currentTestFailed()) return;
        Conf& conf = window.controller().conf();
        SourceView& view = window.sourceView();

        // The package body, loaded before the program reaches it: a tab, not selected.
        WindowAction(window, QStringLiteral("itemDebugSourceLoader"))->trigger();
        frmSourceLoader* loader = window.sourceLoaderWindow();
        QVERIFY(loader);
        loader->txtSourceName()->setText(QStringLiteral("e2e_pkg"));
        loader->cmbSourceType()->setCurrentIndex(1);
        loader->cmdDo_Click();
        QVERIFY2(view.FindTab(kPackageKey) > 0, qPrintable(LogPaneLines(window).join(u'\n')));
        QCOMPARE(SelectedTab(window), QStringLiteral("LOCALSOURCE"));

        // Breakpoints from the check boxes.
        view.SelectTab(kPackageKey);
        QTreeWidget* list = view.lvwSource();
        QCOMPARE(list->topLevelItemCount(), 13);
        const auto unit = [&window]() -> ProgramUnit& {
            ProgramUnitTable& units = window.controller().units();
            return units.at(units.FindCachedSource(kPackageKey));
        };
        list->topLevelItem(5)->setCheckState(0, Qt::Checked);
        QVERIFY(unit().breakpointIds.value(6) > 0);
        for (int refused : {3, 4}) {
            list->topLevelItem(refused)->setCheckState(0, Qt::Checked);
            QCOMPARE(boxes.boxes.last(),
                     QStringLiteral(
                         "error_illegal_line: この行にブレーク・ポイントは設定できません。"));
            QCOMPARE(list->topLevelItem(refused)->checkState(0), Qt::Unchecked);
        }
        list->topLevelItem(8)->setCheckState(0, Qt::Checked);
        QVERIFY(unit().breakpointIds.value(9) > 0);
        list->topLevelItem(8)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(unit().breakpointIds.value(9), 0);
        const int boxesBeforeRun = int(boxes.boxes.size());

        WindowAction(window, QStringLiteral("itemDebugGoUntilException"))->trigger();
        const auto stoppedAtBreakpoint = [&window] {
            for (const QString& line : LogPaneLines(window))
                if (line.endsWith(QStringLiteral("E2E_PKG 6行目: ブレークポイント。"))) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stoppedAtBreakpoint(), 30000);
        QCOMPARE(SelectedTab(window), kPackageKey);
        QCOMPARE(ArrowLine(window), 6);
        QCOMPARE(boxes.boxes.size(), boxesBeforeRun);

        // The value row.
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("txtValueName"));
        auto* value = window.findChild<QLineEdit*>(QStringLiteral("txtValue"));
        auto* status = window.findChild<QLabel*>(QStringLiteral("lblNULL"));
        const auto get = [&](const QString& variable) {
            name->setText(variable);
            value->clear();
            window.cmdGetValue_Click();
            return status->text() == u"取得しました。" ? value->text() : status->text();
        };
        QCOMPARE(get(QStringLiteral("l_inner")), QStringLiteral("4"));
        QCOMPARE(get(QStringLiteral("g_count")),
                 QStringLiteral("5"));  // the unit's package, second reading
        QCOMPARE(get(QStringLiteral("e2e_pkg.g_count")), QStringLiteral("5"));
        name->setText(QStringLiteral("l_inner"));
        value->setText(QStringLiteral("10"));
        window.cmdSetValue_Click();
        QCOMPARE(status->text(), QStringLiteral("設定しました。"));
        QCOMPARE(get(QStringLiteral("l_inner")), QStringLiteral("10"));
        QCOMPARE(get(QStringLiteral("l_null")), QStringLiteral("NULLです。"));
        QCOMPARE(
            get(QStringLiteral("no_such")),
            QStringLiteral(
                "パッケージが存在しないか、インスタンス化されていません。または、オブジェクトがパッケージ内に存在しません。"
                "あるいは、デバッグ権限がありません。(error_no_such_object)"));

        // The backtrace window on three levels: frame 1 selected, a variable of that frame read,
        // a double click shows the anonymous block's line.
        WindowAction(window, QStringLiteral("itemDebugBackTrace"))->trigger();
        QVERIFY(window.backTraceWindow());
        QTreeWidget* frames = window.backTraceWindow()->lstBackTrace();
        QTRY_COMPARE_WITH_TIMEOUT(frames->topLevelItemCount(), 3, 30000);
        // The column reads top-down; the rows keep the stack file's levels 0, 2, 1.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(frames->topLevelItem(row)->text(0), QString::number(row));
        QCOMPARE(frmBackTrace::FrameLevel(frames->topLevelItem(1)), 2);
        QCOMPARE(frmBackTrace::FrameLevel(frames->topLevelItem(2)), 1);
        QTreeWidgetItem* frameOne = frames->topLevelItem(2);
        emit frames->itemClicked(frameOne, 0);
        QCOMPARE(window.controller().selectedFrame(), 1);
        const bool anonymous = frameOne->toolTip(1) == u"LOCALSOURCE";
        QCOMPARE(get(anonymous ? QStringLiteral("l_top") : QStringLiteral("l_outer")),
                 anonymous ? QStringLiteral("1") : QStringLiteral("2"));
        QTreeWidgetItem* block = nullptr;
        for (int row = 0; row < frames->topLevelItemCount(); ++row)
            if (frames->topLevelItem(row)->toolTip(1) == u"LOCALSOURCE")
                block = frames->topLevelItem(row);
        QVERIFY(block);
        QCOMPARE(block->text(1), QStringLiteral("無名ブロック"));
        QCOMPARE(block->text(2), QStringLiteral("4"));
        emit frames->itemDoubleClicked(block, 0);
        QCOMPARE(SelectedTab(window), QStringLiteral("LOCALSOURCE"));
        QCOMPARE(list->currentItem(), list->topLevelItem(3));

        // The execute dialog's template with the bind: one collection element in the result file.
        test::DesktopStandIn desktop(true);
        {
            frmExecute dialog(window.controller(), &window);
            dialog.chkUseBind()->setChecked(true);
            dialog.findChild<QPushButton*>(QStringLiteral("cmdExecute"))->click();
            QCOMPARE(boxes.boxes.last(), QStringLiteral("TOVRA: 実行しました。"));
        }
        QCOMPARE(desktop.opened, QStringList{QDir::current().absoluteFilePath(kResultFilePath)});
        QByteArray result;
        QString error;
        QVERIFY(ReadWholeFile(kResultFilePath, result, error));
        const QStringList resultLines =
            QString::fromUtf8(result).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(resultLines.size(), 1);
        QVERIFY(resultLines.first().startsWith(QStringLiteral("vc(1)=")));

        // The exception query shows what the database said about the raised error.
        WindowAction(window, QStringLiteral("itemDebugGetError"))->trigger();
        QVERIFY2(boxes.boxes.last().startsWith(QStringLiteral("例外情報の取得: ")),
                 qPrintable(boxes.boxes.last()));
        QVERIFY2(boxes.boxes.last().contains(QStringLiteral(
                     "この例外は以下の例外情報を取得するためにRUVOによって生成されました。")),
                 qPrintable(boxes.boxes.last()));

        // The other settings during a run.
        QVERIFY(view.isLineColourInstalled());
        QVERIFY(test::ConfirmOtherSettingsWithoutColouring(
            WindowAction(window, QStringLiteral("itemConfOther"))));
        QVERIFY(!view.isLineColourInstalled());

        // The version dialog for the real build: both agents' file versions and the probe of the
        // same database.
        const QStringList versions =
            VersionDialogText(folder.path(), conf).split(QStringLiteral("\r\n"));
        QCOMPARE(versions.size(), 4);
        QVERIFY2(versions.at(1).startsWith(
                     QStringLiteral("MIREL  \t Version %1.").arg(RUVO_VERSION_MAJOR)),
                 qPrintable(versions.at(1)));
        QVERIFY2(versions.at(2).startsWith(
                     QStringLiteral("NUBIS  \t Version %1.").arg(RUVO_VERSION_MAJOR)),
                 qPrintable(versions.at(2)));
        QVERIFY2(versions.at(3).startsWith(QStringLiteral("PROBE  \t Version ")),
                 qPrintable(versions.at(3)));

        WindowAction(window, QStringLiteral("itemDebugStop"))->trigger();
        QCOMPARE(window.NowMode(), Mode::Idle);
    }

    // The debug agent stops answering (its process is halted): Get waits out the reply time-out
    // and tells the developer so, in red, with no value in the box.
    void hungAgentReadsAsFailure() {
        test::ProgramFolder folder;
        test::MessageBoxAcceptor boxes;
        frmTOVRA window(database_->ConnectionTokens());
        StartOnScript(folder, window);
        if (QTest::currentTestFailed()) return;
        Conf& conf = window.controller().conf();

        auto* value = window.findChild<QLineEdit*>(QStringLiteral("txtValue"));
        auto* status = window.findChild<QLabel*>(QStringLiteral("lblNULL"));
        window.findChild<QLineEdit*>(QStringLiteral("txtValueName"))
            ->setText(QStringLiteral("l_top"));
        value->setText(QStringLiteral("old"));
        const qint32 nubis = window.controller().channel().agent(AgentRole::Debug)->processId();
        conf.SESS_TIMEOUT = 1;
        QCOMPARE(::kill(nubis, SIGSTOP), 0);
        window.cmdGetValue_Click();
        QCOMPARE(::kill(nubis, SIGCONT), 0);
        QCOMPARE(status->text(), kNoReplyMessage);
        QCOMPARE(status->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(value->text(), QString());

        conf.SESS_TIMEOUT = 60;
        WindowAction(window, QStringLiteral("itemDebugStop"))->trigger();
        QCOMPARE(window.NowMode(), Mode::Idle);
    }

private:
    // The real agents into the window's program folder, then F5 on the test's script with a
    // generous reply time-out and no DBMS_OUTPUT; returns once the program has stopped for the
    // first time.
    static void StartOnScript(const test::ProgramFolder& folder, frmTOVRA& window) {
        QString error;
        QVERIFY2(InstallRealAgents(folder.path(), kBinDir, error), qPrintable(error));
        Conf& conf = window.controller().conf();
        conf.PORT = test::FreePort();
        conf.SESS_TIMEOUT = 60;
        conf.DBG_GETDBMSOUTPUT = 0;
        window.show();
        window.sourceView().txtSource()->setPlainText(kScript);
        WindowAction(window, QStringLiteral("itemDebugStart"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window.NowMode(), Mode::Stopped, 60000);
    }

    std::unique_ptr<DemoDatabase> database_;
};

QTEST_MAIN(TestStoppedProgram)
#include "e2e_stopped_tests.moc"
