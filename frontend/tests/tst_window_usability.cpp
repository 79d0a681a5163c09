// What makes the main window usable beyond its designed form: the window settings in TOVRA.INI
// (round trip, malformed values), the readable unit names, the status bar per mode, find and
// go-to-line in both kinds of tab, the text column that fills the width and scrolls, the log pane
// splitter, tool window placement, unique access keys and the keyboard Stop, Qt's texts in
// Japanese and the source font.
#include "controller/conf.h"
#include "test_support.h"
#include "util/qt_translations.h"
#include "util/recent_scripts.h"
#include "windows/execute_dialog.h"
#include "windows/find_bar.h"
#include "windows/main_window.h"
#include "windows/source_view.h"
#include "windows/status_texts.h"
#include "windows/twips.h"
#include "windows/unit_names.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

using namespace ruvo::frontend;

namespace {

// A unit key of the form OWNER@@NAME_N; the number after the last underscore chooses the kind
// shown while no text is loaded, and this key has 2.
const QString kUnitKey = QStringLiteral("DEMO@@DEMO_PKG_2");

// The settings file is TOVRA.INI in the test's program folder.
QString IniPath(const test::ProgramFolder& folder) {
    return folder.path() + QStringLiteral("/TOVRA.INI");
}

// Writes the bytes exactly as given, CR LF included; it also writes a script file.
void WriteIni(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A loaded unit with its tab, shown in the source list.
void ShowUnit(frmTOVRA& window, const QStringList& lines) {
    ProgramUnitTable& units = window.controller().units();
    const int index = units.Append(kUnitKey);
    // An empty string goes first, so index i of lines holds source line i.
    units.at(index).lines = QStringList{QString()} + lines;
    // Sizes the unit's per-line lists to the new lines, so it must follow the assignment.
    units.at(index).SizeLineLists();
    window.AddTab(kUnitKey);
    window.GoToLine(kUnitKey, 1, false);
}

// Looks the label up by object name and returns null when the window has no such child.
QLabel* Label(QWidget& window, const char* name) {
    return window.findChild<QLabel*>(QLatin1String(name));
}

}  // namespace

class TestWindowUsability : public QObject {
    Q_OBJECT
private slots:
    // Window values are in twips, as logPaneSplitter's pixels times 15 show; the recent list must
    // come back in the same order.
    void windowSettingsRoundTrip() {
        test::ProgramFolder folder;
        Conf written;
        SetDefaultConf(written);
        written.GUI_LOGHEIGHT = 2400;
        written.DISP_EXECUTE_TOP = 150;
        written.DISP_EXECUTE_LEFT = 3000;
        written.DISP_EXECUTE_HEIGHT = 5000;
        written.DISP_EXECUTE_WIDTH = 9000;
        // A path with a blank shows that values are written unquoted and read back whole.
        written.FILE_RECENT =
            QStringList{QStringLiteral("/tmp/b.sql"), QStringLiteral("/x y/a.sql")};
        QVERIFY(SaveConf(written, IniPath(folder)));
        Conf read;
        SetDefaultConf(read);
        QVERIFY(LoadConf(read, IniPath(folder)));
        QCOMPARE(read.GUI_LOGHEIGHT, 2400);
        QCOMPARE(read.DISP_EXECUTE_TOP, 150);
        QCOMPARE(read.DISP_EXECUTE_LEFT, 3000);
        QCOMPARE(read.DISP_EXECUTE_HEIGHT, 5000);
        QCOMPARE(read.DISP_EXECUTE_WIDTH, 9000);
        QCOMPARE(read.FILE_RECENT, written.FILE_RECENT);
        QFile file(IniPath(folder));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Keys are written in upper case with a dot, one per CR LF line, and recent entries are
        // numbered from 1 in list order.
        QVERIFY(text.contains("\r\nGUI.LOGHEIGHT=2400\r\n"));
        QVERIFY(text.contains("\r\nFILE.RECENT2=/x y/a.sql\r\n"));
    }

    // Unset window settings leave no lines, so a file of the 20 keys stays as it was.
    void unsetWindowSettingsWriteNothing() {
        test::ProgramFolder folder;
        Conf conf;
        SetDefaultConf(conf);
        QVERIFY(SaveConf(conf, IniPath(folder)));
        QFile file(IniPath(folder));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Twenty line ends mean twenty lines, all of them from the default settings.
        QCOMPARE(text.count("\r\n"), 20);
        QVERIFY(!text.contains("GUI.LOGHEIGHT"));
        QVERIFY(!text.contains("FILE.RECENT"));
    }

    // A malformed window value falls back to its default and the rest of the file still loads.
    void malformedWindowSettings_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint32>("logHeight");
        // Key names match in any case, and blanks around the value are trimmed.
        QTest::newRow("plain") << QByteArray("GUI.LOGHEIGHT=3000") << 3000;
        QTest::newRow("blanks around") << QByteArray("gui.logheight= 3000 ") << 3000;
        // Anything that is not a whole number fitting in 32 bits leaves the default of 0.
        QTest::newRow("text") << QByteArray("GUI.LOGHEIGHT=tall") << 0;
        QTest::newRow("number with a tail") << QByteArray("GUI.LOGHEIGHT=12px") << 0;
        QTest::newRow("empty") << QByteArray("GUI.LOGHEIGHT=") << 0;
        QTest::newRow("beyond 32 bits") << QByteArray("GUI.LOGHEIGHT=99999999999") << 0;
        QTest::newRow("decimal") << QByteArray("GUI.LOGHEIGHT=1.5") << 0;
    }
    void malformedWindowSettings() {
        QFETCH(QByteArray, line);
        QFETCH(qint32, logHeight);
        test::ProgramFolder folder;
        // A valid line before and after the bad one must still load.
        WriteIni(IniPath(folder), "DBUSER=before\r\n" + line + "\r\nDBID=after\r\n");
        Conf conf;
        SetDefaultConf(conf);
        QVERIFY(LoadConf(conf, IniPath(folder)));
        QCOMPARE(conf.GUI_LOGHEIGHT, logHeight);
        QCOMPARE(conf.DBUSER, QStringLiteral("before"));
        QCOMPARE(conf.DBID, QStringLiteral("after"));
    }

    void recentScriptsFromTheFile() {
        test::ProgramFolder folder;
        // Entries are taken in number order, not file order. The empty RECENT2, RECENT9, RECENTX
        // and RECENT4 (which repeats /a.sql) are all dropped, leaving /a.sql then /c.sql.
        WriteIni(
            IniPath(folder),
            "FILE.RECENT3=/c.sql\r\nFILE.RECENT1=/a.sql\r\nFILE.RECENT2=\r\n"
            "FILE.RECENT9=/ignored.sql\r\nFILE.RECENTX=/ignored.sql\r\nFILE.RECENT4=/a.sql\r\n");
        Conf conf;
        SetDefaultConf(conf);
        QVERIFY(LoadConf(conf, IniPath(folder)));
        QCOMPARE(conf.FILE_RECENT,
                 (QStringList{QStringLiteral("/a.sql"), QStringLiteral("/c.sql")}));
    }

    void rememberRecentScript() {
        QStringList recent{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
        // An entry already in the list moves to the front, and the others keep their order.
        RememberRecentScript(recent, QStringLiteral("/b"), 3);
        QCOMPARE(recent,
                 (QStringList{QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/c")}));
        // A new entry goes to the front and the list is cut to the limit of 3, which drops /c.
        RememberRecentScript(recent, QStringLiteral("/d"), 3);
        QCOMPARE(recent,
                 (QStringList{QStringLiteral("/d"), QStringLiteral("/b"), QStringLiteral("/a")}));
    }

    // The recent list in the file menu opens its script; a file that is gone is said so and
    // leaves the list.
    void recentScriptsInTheFileMenu() {
        test::ProgramFolder folder;
        const QString script = folder.path() + QStringLiteral("/s.sql");
        // The script is written with CR LF, and the editor shows it with plain line feeds.
        WriteIni(script, "begin\r\n  null;\r\nend;\r\n");
        const QString gone = folder.path() + QStringLiteral("/gone.sql");
        WriteIni(IniPath(folder),
                 ("FILE.RECENT1=" + gone + "\r\nFILE.RECENT2=" + script + "\r\n").toUtf8());
        // Records the text of each message box instead of waiting for someone to close it.
        test::MessageBoxAcceptor boxes;
        frmTOVRA window{test::kConnectionArgs};
        QAction* first = window.findChild<QAction*>(QStringLiteral("itemFileRecent1"));
        QVERIFY(first);
        QVERIFY(first->text().endsWith(gone));
        // The missing file shows exactly one box and leaves the recent list.
        first->trigger();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes.first().contains(QStringLiteral("ファイルが見つかりません。")));
        QCOMPARE(window.controller().conf().FILE_RECENT, QStringList{script});
        // With the missing entry gone, the first recent item now opens the script.
        window.findChild<QAction*>(QStringLiteral("itemFileRecent1"))->trigger();
        QCOMPARE(window.sourceView().txtSource()->toPlainText(),
                 QStringLiteral("begin\n  null;\nend;\n"));
        window.controller().SetMode(Mode::Stopped);  // like Open, not while a run is stopped
        QVERIFY(!window.findChild<QMenu*>(QStringLiteral("mnuRecent"))->menuAction()->isEnabled());
    }

    void readableNames_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        // LOCALSOURCE is named as the block without any lines.
        QTest::newRow("the block")
            << QStringLiteral("LOCALSOURCE") << QStringList() << QStringLiteral("無名ブロック");
        // The kind comes from the first non-blank text line, matched in any case, with lines[0]
        // left empty as ShowUnit does.
        QTest::newRow("package body from its text")
            << kUnitKey << QStringList{QString(), QStringLiteral("PACKAGE BODY demo_pkg IS\n")}
            << QStringLiteral("DEMO.DEMO_PKG (パッケージ本体)");
        QTest::newRow("package spec")
            << QStringLiteral("S@@P_1") << QStringList{QString(), QStringLiteral("package p as")}
            << QStringLiteral("S.P (パッケージ)");
        QTest::newRow("procedure after blank lines")
            << QStringLiteral("S@@DO_IT_1")
            << QStringList{QString(), QStringLiteral("  "),
                           QStringLiteral("procedure do_it(x number) is")}
            << QStringLiteral("S.DO_IT (プロシージャ)");
        // A CREATE OR REPLACE EDITIONABLE prefix is skipped before the kind word.
        QTest::newRow("function with create")
            << QStringLiteral("S@@F_1")
            << QStringList{QString(),
                           QStringLiteral("CREATE OR REPLACE EDITIONABLE FUNCTION f return number")}
            << QStringLiteral("S.F (ファンクション)");
        // Several blanks between TYPE and BODY still match.
        QTest::newRow("type body with two blanks")
            << QStringLiteral("S@@T_2") << QStringList{QString(), QStringLiteral("TYPE  BODY t AS")}
            << QStringLiteral("S.T (型本体)");
        QTest::newRow("trigger") << QStringLiteral("S@@TRG_3")
                                 << QStringList{QString(), QStringLiteral("TRIGGER trg")}
                                 << QStringLiteral("S.TRG (トリガー)");
        // With no text, namespace 2 still names a body and namespace 3 a trigger, while namespace
        // 1 adds no kind.
        QTest::newRow("body not loaded yet")
            << kUnitKey << QStringList() << QStringLiteral("DEMO.DEMO_PKG (本体)");
        QTest::newRow("namespace 1 not loaded")
            << QStringLiteral("S@@P_1") << QStringList() << QStringLiteral("S.P");
        // "packages" does not read as a package, so no kind is added.
        QTest::newRow("text that names no kind")
            << QStringLiteral("S@@PACKAGES_1")
            << QStringList{QString(), QStringLiteral("packages x")} << QStringLiteral("S.PACKAGES");
        // Only the last underscore separates the namespace, so MY_PKG_X keeps its own underscores.
        QTest::newRow("underscores in the name") << QStringLiteral("S@@MY_PKG_X_2") << QStringList()
                                                 << QStringLiteral("S.MY_PKG_X (本体)");
        // An empty owner leaves the name without a dot.
        QTest::newRow("no owner") << QStringLiteral("@@P_3") << QStringList()
                                  << QStringLiteral("P (トリガー)");
        // Keys without @@, or without a namespace number, come back unchanged.
        QTest::newRow("not a unit key")
            << QStringLiteral("ODD") << QStringList() << QStringLiteral("ODD");
        QTest::newRow("no namespace")
            << QStringLiteral("A@@B") << QStringList() << QStringLiteral("A@@B");
    }
    void readableNames() {
        QFETCH(QString, key);
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QCOMPARE(ReadableUnitName(key, lines), name);
    }

    // Captions show names, tags keep the keys the rest of the program works with.
    void tabsShowReadableNames() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        // The unit is not in the table yet, so the caption comes from the key alone.
        window.AddTab(kUnitKey);
        QTabBar* tabs = window.sourceView().TabStrip1();
        QCOMPARE(tabs->tabText(1), QStringLiteral("DEMO.DEMO_PKG (本体)"));
        // The unit's tab sits at index 1 and keeps the key as both its data and its tooltip.
        QCOMPARE(tabs->tabData(1).toString(), kUnitKey);
        QCOMPARE(tabs->tabToolTip(1), kUnitKey);
        ProgramUnitTable& units = window.controller().units();
        const int index = units.Append(kUnitKey);
        units.at(index).lines = QStringList{QString(), QStringLiteral("PACKAGE BODY demo_pkg IS")};
        units.at(index).SizeLineLists();
        // Loading the text and going to a line renames the caption with the kind read from that
        // text.
        window.GoToLine(kUnitKey, 1, true);
        QCOMPARE(tabs->tabText(1), QStringLiteral("DEMO.DEMO_PKG (パッケージ本体)"));
        // FindTab counts one higher than the tab bar's index, so the tab at index 1 answers 2.
        QCOMPARE(window.sourceView().FindTab(kUnitKey), 2);
        QCOMPARE(Label(window, "lblPosition")->text(),
                 QStringLiteral("DEMO.DEMO_PKG (パッケージ本体) 1行目"));
    }

    void statusBarPerMode_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("busy");
        // Only the Busy row expects the progress indicator to be visible.
        QTest::newRow("idle") << Mode::Idle << QStringLiteral("アイドル") << false;
        QTest::newRow("stopped") << Mode::Stopped << QStringLiteral("停止中") << false;
        QTest::newRow("busy") << Mode::Busy << QStringLiteral("実行中") << true;
    }
    void statusBarPerMode() {
        QFETCH(Mode, mode);
        QFETCH(QString, text);
        QFETCH(bool, busy);
        test::ProgramFolder folder;
        // The connection label must read user@id from these arguments.
        frmTOVRA window{QStringLiteral("DBUSER=scott DBPWD=p DBID=orclpdb")};
        // The window must be shown for the busy indicator's isVisible to follow the mode, since a
        // widget in a hidden window is never visible.
        window.show();
        window.controller().SetMode(mode);
        QCOMPARE(ModeText(mode), text);
        QCOMPARE(Label(window, "lblMode")->text(), text);
        QCOMPARE(Label(window, "lblConnection")->text(), QStringLiteral("scott@orclpdb"));
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("busyIndicator"))->isVisible(),
                 busy);
    }

    void positionText() {
        // A line number adds the line suffix; 0 leaves the name alone, and an empty name gives
        // empty text.
        QCOMPARE(PositionText(QStringLiteral("無名ブロック"), 5),
                 QStringLiteral("無名ブロック 5行目"));
        QCOMPARE(PositionText(QStringLiteral("S.P"), 0), QStringLiteral("S.P"));
        QCOMPARE(PositionText(QString(), 3), QString());
    }

    // The end of a run clears the position; a stop sets it again.
    void positionClearedWhenIdle() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        ShowUnit(window, {QStringLiteral("PACKAGE BODY demo_pkg IS"), QStringLiteral("x")});
        window.GoToLine(kUnitKey, 2, true);
        QCOMPARE(Label(window, "lblPosition")->text(),
                 QStringLiteral("DEMO.DEMO_PKG (パッケージ本体) 2行目"));
        window.controller().SetMode(Mode::Idle);
        QCOMPARE(Label(window, "lblPosition")->text(), QString());
    }

    void findInScriptBox() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        SourceView& view = window.sourceView();
        QPlainTextEdit* box = view.txtSource();
        box->setPlainText(QStringLiteral("begin\n  x := 1;\n  X := 2;\nend;"));
        // The search starts at the cursor, which is at the top, so the first hit is block 1, the
        // second line.
        QVERIFY(view.FindText(QStringLiteral("x :="), false));
        QCOMPARE(box->textCursor().blockNumber(), 1);
        // The search ignores case, so "X :=" on the next line matches.
        QVERIFY(view.FindText(QStringLiteral("x :="), false));  // any case
        QCOMPARE(box->textCursor().blockNumber(), 2);
        QVERIFY(view.FindText(QStringLiteral("x :="), false));  // wraps to the top
        QCOMPARE(box->textCursor().blockNumber(), 1);
        // Searching backward from block 1 wraps past the top to the last match.
        QVERIFY(view.FindText(QStringLiteral("x :="), true));  // backward wraps to the end
        QCOMPARE(box->textCursor().blockNumber(), 2);
        QVERIFY(!view.FindText(QStringLiteral("nowhere"), false));
        QVERIFY(!view.FindText(QString(), false));
        // Searches that find nothing keep the selection of the last hit.
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("X :="));

        FindBar* bar = window.findBar();
        bar->txtFind()->setText(QStringLiteral("nowhere"));
        bar->FindNext(false);
        // The find bar shows the message on a miss, and on a hit it clears the message and selects
        // the match.
        QCOMPARE(bar->lblFindResult()->text(), QStringLiteral("見つかりません。"));
        bar->txtFind()->setText(QStringLiteral("end"));
        bar->FindNext(false);
        QCOMPARE(bar->lblFindResult()->text(), QString());
        QCOMPARE(box->textCursor().selectedText(), QStringLiteral("end"));
    }

    void findInUnitTab() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        SourceView& view = window.sourceView();
        // In a unit tab the search runs over the list's rows instead of the script box.
        ShowUnit(window,
                 {QStringLiteral("a := 1;"), QStringLiteral("b := 2;"), QStringLiteral("A := 3;")});
        QTreeWidget* list = view.lvwSource();
        QVERIFY(!list->isHidden());
        QVERIFY(view.FindText(QStringLiteral("a :="), false));
        // Rows count from 0, so the first source line is row 0.
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 0);
        QVERIFY(view.FindText(QStringLiteral("a :="), false));
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 2);
        QVERIFY(view.FindText(QStringLiteral("a :="), false));  // wraps
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 0);
        QVERIFY(view.FindText(QStringLiteral("a :="), true));  // backward wraps
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 2);
        QVERIFY(view.FindText(QStringLiteral("b"), true));
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 1);
        // A miss leaves the current row where it was.
        QVERIFY(!view.FindText(QStringLiteral("zzz"), false));
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 1);
    }

    void goToLine_data() {
        QTest::addColumn<bool>("unitTab");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("found");
        // Each case runs once in the script box and once in a unit tab with the same four lines.
        for (const bool unit : {false, true}) {
            const char* tab = unit ? "unit tab" : "script box";
            QTest::addRow("%s first", tab) << unit << 1 << true;
            QTest::addRow("%s last", tab) << unit << 4 << true;
            QTest::addRow("%s beyond", tab) << unit << 5 << false;
            QTest::addRow("%s zero", tab) << unit << 0 << false;
        }
    }
    void goToLine() {
        QFETCH(bool, unitTab);
        QFETCH(int, line);
        QFETCH(bool, found);
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        SourceView& view = window.sourceView();
        const QStringList lines{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("d")};
        if (unitTab) ShowUnit(window, lines);
        else view.txtSource()->setPlainText(lines.join(u'\n'));
        // Both setups must show the same four lines before the jump.
        QCOMPARE(view.ShownLineCount(), 4);
        QCOMPARE(view.GoToTypedLine(line), found);
        // A refused line leaves the current line at 1, where both setups start.
        QCOMPARE(view.CurrentLineNumber(), found ? line : 1);
    }

    // The text column is never narrower than the list, and a long line widens it past the list
    // so it scrolls instead of being cut.
    void textColumnFillsAndScrolls() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* list = window.sourceView().lvwSource();
        ShowUnit(window, {QStringLiteral("short")});
        // The width left for the text column after the first two columns, which column 2 must take
        // while no line is longer.
        const auto free = [list] {
            return list->viewport()->width() - list->columnWidth(0) - list->columnWidth(1);
        };
        // QTRY waits, since the column width follows the show and resize only after their events
        // are handled.
        QTRY_COMPARE(list->columnWidth(2), free());
        window.resize(1000, 700);
        QTRY_COMPARE(list->columnWidth(2), free());

        // 400 wide characters make a line far longer than the list.
        const QString longLine = QStringLiteral("x := '") + QString(400, u'あ') + u'\'';
        // The table is cleared so the same key can be added again with new lines.
        window.controller().units().Clear();
        ShowUnit(window, {QStringLiteral("short"), longLine});
        window.sourceView().DispSource(kUnitKey);
        QVERIFY(list->columnWidth(2) > free());
        QVERIFY(list->columnWidth(2) >= QFontMetrics(list->font()).horizontalAdvance(longLine));
        // The viewport must then allow horizontal scrolling, and with no eliding nothing is cut
        // short with an ellipsis.
        QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(list->textElideMode(), Qt::ElideNone);
    }

    // A stop far down a long unit shows its line with context around it, not at the list's edge.
    void currentLineKeptInView() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList lines;
        for (int i = 1; i <= 300; ++i) lines << QStringLiteral("x := %1;").arg(i);
        ShowUnit(window, lines);
        QTreeWidget* list = window.sourceView().lvwSource();
        // Two neighbouring lines, then one near the end and one near the top, in that order.
        for (const int line : {120, 121, 290, 5}) {
            window.GoToLine(kUnitKey, line, true);
            const QRect row = list->visualItemRect(list->topLevelItem(line - 1));
            QVERIFY2(row.top() >= 0 && row.bottom() <= list->viewport()->height(),
                     qPrintable(QString::number(line)));
            // Three rows of context above and below are required, except within three lines of
            // either end of the 300.
            if (line > 3 && line < 297)
                QVERIFY(row.top() >= 3 * row.height() &&
                        row.bottom() <= list->viewport()->height() - 3 * row.height());
        }
    }

    // The log pane's height comes from the settings, is kept when the developer moves the
    // border, and falls back to a few lines when the saved height does not fit.
    void logPaneSplitter_data() {
        QTest::addColumn<int>("savedPixels");
        QTest::addColumn<bool>("kept");
        QTest::newRow("saved") << 200 << true;
        QTest::newRow("unset") << 0 << false;
        QTest::newRow("taller than the window") << 5000 << false;
    }
    void logPaneSplitter() {
        QFETCH(int, savedPixels);
        QFETCH(bool, kept);
        test::ProgramFolder folder;
        // Pixels are written as twips at 15 per pixel, so 200 pixels become 3000.
        WriteIni(IniPath(folder), "GUI.WIDTH=12000\r\nGUI.HEIGHT=10500\r\nGUI.LOGHEIGHT=" +
                                      QByteArray::number(savedPixels * 15) + "\r\n");
        frmTOVRA window{test::kConnectionArgs};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* log = window.findChild<QWidget*>(QStringLiteral("txtLog"));
        QSplitter* splitter = window.findChild<QSplitter*>(QStringLiteral("splitSourceLog"));
        QVERIFY(splitter);
        // A usable saved height gives exactly that height; otherwise the pane falls back to more
        // than 60 pixels and no more than half the splitter.
        if (kept) QTRY_COMPARE(log->height(), savedPixels);
        else QTRY_VERIFY(log->height() > 60 && log->height() < splitter->height() / 2 + 1);

        // setSizes does not emit splitterMoved, which Qt sends only for a handle the user moved,
        // so the test emits it itself.
        splitter->setSizes({splitter->height() - 150, 150});
        emit splitter->splitterMoved(splitter->height() - 150, 1);
        // The moved height is stored in the settings at once, in twips.
        QCOMPARE(window.controller().conf().GUI_LOGHEIGHT, ToTwips(&window, log->height()));
        // Closing the window writes the settings file that is read back next.
        window.close();
        Conf saved;
        LoadConf(saved, IniPath(folder));
        QCOMPARE(saved.GUI_LOGHEIGHT, ToTwips(&window, 150));
    }

    // A first start opens larger than the designed 532 x 437 pixels but within the screen; a
    // saved size beyond the screen is limited to it.
    void windowSize_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("saved");
        QTest::newRow("first start") << QByteArray() << false;
        QTest::newRow("larger than the screen")
            << QByteArray("GUI.WIDTH=900000\r\nGUI.HEIGHT=900000\r\n") << true;
    }
    void windowSize() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, saved);
        test::ProgramFolder folder;
        if (!ini.isEmpty()) WriteIni(IniPath(folder), ini);
        frmTOVRA window{test::kConnectionArgs};
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window.width() <= free.width() && window.height() <= free.height());
        if (saved) {
            // A saved size beyond the screen becomes exactly the free area.
            QCOMPARE(window.size(), free.size());
        } else {
            // A first start takes 1100 x 820 or 90 percent of the free area, whichever is smaller.
            // On a free area of 1920 x 1040 that gives 1100 x 820, because 1728 is above 1100 and
            // 936 is above 820.
            QCOMPARE(window.width(), qMin(1100, int(free.width() * 0.9)));
            QCOMPARE(window.height(), qMin(820, int(free.height() * 0.9)));
            QVERIFY(window.width() > 532 && window.height() > 437);
        }
    }

    // A tool window goes right of its owner, else left of it, else over its top right corner,
    // always inside the screen, never at the screen's corner.
    void toolWindowBesideOwner_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QPoint>("expected");
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        // With a 200 x 100 tool and room on the right, the tool goes at the owner's right edge
        // with the same top: left + 50 + 300 = left + 350.
        QTest::newRow("room on the right") << QRect(free.left() + 50, free.top() + 40, 300, 200)
                                           << QPoint(free.left() + 350, free.top() + 40);
        // With the owner flush against the screen's right, the tool goes left of it: its x is the
        // owner's left minus the tool's width of 200.
        QTest::newRow("room on the left only")
            << QRect(free.right() + 1 - 300, free.top() + 40, 300, 200)
            << QPoint(free.right() + 1 - 300 - 200, free.top() + 40);
        // An owner filling the screen puts the tool 24 pixels in from the right edge and 80 down
        // from the top.
        QTest::newRow("no room beside")
            << free << QPoint(free.right() + 1 - 200 - 24, free.top() + 80);
    }
    void toolWindowBesideOwner() {
        QFETCH(QRect, owner);
        QFETCH(QPoint, expected);
        QWidget main;
        main.setGeometry(owner);
        // PlaceBesideOwner is given only the tool, so the owner is its parent, main.
        QWidget tool(&main, Qt::Tool);
        tool.resize(200, 100);
        PlaceBesideOwner(&tool);
        QCOMPARE(tool.pos(), expected);
    }

    // The execute dialog has a Close button and comes back where and as large as it was.
    void executeDialogClosesAndRemembersItsPlace() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.setGeometry(20, 20, 300, 200);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QPoint where;
        {
            // The first dialog lives only in this block, so the one built after it must take its
            // place and size from what the first left behind.
            frmExecute dialog(window.controller(), &window);
            // The dialog is placed before it is shown rather than left at the origin.
            QVERIFY(dialog.pos() != QPoint(0, 0));
            dialog.show();
            dialog.setGeometry(free.left() + 100, free.top() + 90, 420, 310);
            where = dialog.pos();
            QPushButton* close = dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"));
            QVERIFY(close);
            QCOMPARE(close->text(), QStringLiteral("閉じる"));
            close->click();
            QVERIFY(!dialog.isVisible());
        }
        // The second dialog must open at the position and size the first one had when Close was
        // clicked.
        frmExecute again(window.controller(), &window);
        QCOMPARE(again.pos(), where);
        QCOMPARE(again.size(), QSize(420, 310));
    }

    // In every menu, and among the top menus, no two items share an access key.
    void uniqueAccessKeys() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        // Captures the letter after an ampersand. Only the first match in a text counts, and
        // letters are compared in upper case.
        const QRegularExpression key(QStringLiteral("&([^&])"));
        const auto check = [&key](const QList<QAction*>& actions, const QString& where) {
            QStringList seen;
            for (const QAction* action : actions) {
                const QRegularExpressionMatch match = key.match(action->text());
                if (!match.hasMatch()) continue;
                const QString letter = match.captured(1).toUpper();
                QVERIFY2(!seen.contains(letter), qPrintable(where + u' ' + action->text()));
                seen << letter;
            }
        };
        check(window.menuBar()->actions(), QStringLiteral("menu bar"));
        // findChildren also returns submenus, so every menu level is checked.
        for (QMenu* menu : window.findChildren<QMenu*>()) check(menu->actions(), menu->title());
        QAction* exit = window.findChild<QAction*>(QStringLiteral("itemFileExit"));
        QVERIFY(exit);
        QCOMPARE(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("itemFind"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(window.findChild<QAction*>(QStringLiteral("itemGoToLine"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_G));
    }

    // F12 reaches Stop in every mode, as the toolbar's Stop button does, also while a command
    // runs and the menus are disabled.
    void stopKeyInEveryMode_data() {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("idle") << Mode::Idle;
        QTest::newRow("stopped") << Mode::Stopped;
        QTest::newRow("busy") << Mode::Busy;
    }
    void stopKeyInEveryMode() {
        QFETCH(Mode, mode);
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        window.show();
        window.activateWindow();
        // An active window is needed for the key press to reach the window's shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.controller().SetMode(mode);
        // Counts triggers of the Stop action, which one F12 press must fire exactly once.
        QSignalSpy stop(window.findChild<QAction*>(QStringLiteral("itemDebugStop")),
                        &QAction::triggered);
        QTest::keyClick(&window, Qt::Key_F12);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(window.NowMode(), Mode::Idle);  // no agent: the stop ends in idle at once
    }

    // The tool windows carry Stop's key too, and a second main window does not make it ambiguous.
    void stopKeyFromAToolWindow() {
        test::ProgramFolder folder;
        frmTOVRA window{test::kConnectionArgs};
        frmTOVRA second{test::kConnectionArgs};
        window.show();
        second.show();
        window.ShowSourceLoader();
        QWidget* loader = window.sourceLoaderWindow();
        loader->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(loader));
        QSignalSpy stop(window.findChild<QAction*>(QStringLiteral("itemDebugStop")),
                        &QAction::triggered);
        // The key pressed in the loader fires the main window's Stop action.
        QTest::keyClick(loader, Qt::Key_F12);
        QCOMPARE(stop.count(), 1);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The second window, open alongside, must not make the key ambiguous for the first.
        QTest::keyClick(&window, Qt::Key_F12);
        QCOMPARE(stop.count(), 2);
    }

    void qtTextsInJapanese() {
        // Fails if the translations cannot be installed; the Cancel text then shows that Qt's own
        // strings are translated.
        QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("キャンセル"));
    }

    // The source font is the CJK monospace font the install script brings: Latin letters of one
    // width, Japanese characters of two, so columns line up.
    void sourceFontRendersJapanese() {
        const QFont font = SourceFont();
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans Mono CJK JP"));
        const QFontMetrics metrics(font);
        // Latin letters all have the same advance, narrow i and wide W alike.
        QCOMPARE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));
        // A Japanese character takes exactly two Latin widths.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("あ")),
                 2 * metrics.horizontalAdvance(u'W'));
        QVERIFY(QFontMetrics(font).inFontUcs4(0x3042));  // あ
        QVERIFY(QFontMetrics(font).inFontUcs4(0x6F22));  // 漢
    }
};

// QTEST_MAIN creates a full QApplication here, which the widgets need.
QTEST_MAIN(TestWindowUsability)
#include "tst_window_usability.moc"
