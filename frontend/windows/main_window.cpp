// The main window. Its controls are children of one central widget, stacked by a vertical layout:
// toolbar, the splitter with the source view over the log pane, the value row and the status
// label. The designed twips layout gave the source view a fixed third of a small window and the
// log four lines; layouts let both grow with the window and the developer move the border.
#include "windows/main_window.h"

#include "controller/agent_errors.h"
#include "controller/work_files.h"
#include "log/log.h"
#include "paths/user_files.h"
#include "util/file_dialog.h"
#include "util/script_files.h"
#include "util/stub_install.h"
#include "util/version_dialog.h"
#include "windows/backtrace_window.h"
#include "windows/document_viewer.h"
#include "windows/execute_dialog.h"
#include "windows/find_bar.h"
#include "windows/settings_dialogs.h"
#include "windows/source_loader.h"
#include "windows/source_view.h"
#include "windows/status_texts.h"
#include "windows/toolbar_icons.h"
#include "windows/twips.h"
#include "windows/unit_names.h"
#include "util/recent_scripts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace ruvo::frontend {
namespace {

// The window's size on a first start (pixels at 96 DPI), at most this share of the screen.
constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 820;
constexpr double kDefaultScreenShare = 0.9;
// The log pane's height on a first start, in lines of its font.
constexpr int kDefaultLogLines = 8;

}  // namespace

QFont SourceFont() {
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"), 9);
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"),
                      QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    return font;
}

frmTOVRA::frmTOVRA(const QString& commandLine, QWidget* parent)
    : QMainWindow(parent), controller_(*this) {
    setObjectName(QStringLiteral("frmTOVRA"));
    setWindowTitle(QStringLiteral("RUVO"));
    central_ = new QWidget(this);
    setCentralWidget(central_);

    BuildToolbar();
    sourceView_ =
        new SourceView(controller_, central_, [this](const QString& text) { DispLog(text); });
    txtLog_ = new QPlainTextEdit(central_);
    txtLog_->setObjectName(QStringLiteral("txtLog"));
    txtLog_->setReadOnly(true);
    txtLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtValueName_ = new QLineEdit(central_);
    txtValueName_->setObjectName(QStringLiteral("txtValueName"));
    cmdGetValue_ = new QPushButton(QStringLiteral("Get"), central_);
    cmdGetValue_->setObjectName(QStringLiteral("cmdGetValue"));
    cmdSetValue_ = new QPushButton(QStringLiteral("Set"), central_);
    cmdSetValue_->setObjectName(QStringLiteral("cmdSetValue"));
    txtValue_ = new QLineEdit(central_);
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    lblNULL_ = new QLabel(central_);
    lblNULL_->setObjectName(QStringLiteral("lblNULL"));
    lblNULL_->setAutoFillBackground(true);
    connect(cmdGetValue_, &QPushButton::clicked, this, [this] {
        CSection section;
        if (section.TryEnter(&cmdGetValueGate_)) cmdGetValue_Click();
    });
    connect(cmdSetValue_, &QPushButton::clicked, this, [this] {
        CSection section;
        if (section.TryEnter(&cmdSetValueGate_)) cmdSetValue_Click();
    });

    const QFont font = SourceFont();
    for (QWidget* w :
         {static_cast<QWidget*>(sourceView_->txtSource()),
          static_cast<QWidget*>(sourceView_->lvwSource()), static_cast<QWidget*>(txtLog_)})
        w->setFont(font);

    findBar_ = new FindBar([this](const QString& text,
                                  bool backward) { return sourceView_->FindText(text, backward); },
                           central_);
    BuildLayout();
    BuildMenus();
    BuildStatusBar();
    Form_Load(commandLine);
}

void frmTOVRA::BuildLayout() {
    auto* sourcePane = new QWidget(central_);
    auto* sourceColumn = new QVBoxLayout(sourcePane);
    sourceColumn->setContentsMargins(0, 0, 0, 0);
    sourceColumn->setSpacing(0);
    sourceColumn->addWidget(sourceView_->TabStrip1());
    sourceColumn->addWidget(sourceView_->txtSource(), 1);
    sourceColumn->addWidget(sourceView_->lvwSource(), 1);
    sourceColumn->addSpacing(2);
    sourceColumn->addWidget(findBar_);

    splitter_ = new QSplitter(Qt::Vertical, central_);
    splitter_->setObjectName(QStringLiteral("splitSourceLog"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(sourcePane);
    splitter_->addWidget(txtLog_);
    // A taller window gives its extra height to the source; the log keeps its height.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { controller_.conf().GUI_LOGHEIGHT = ToTwips(this, txtLog_->height()); });

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(txtValueName_, 1);
    valueRow->addWidget(cmdGetValue_);
    valueRow->addWidget(cmdSetValue_);
    valueRow->addWidget(txtValue_, 1);
    valueRow->setSpacing(0);

    auto* column = new QVBoxLayout(central_);
    column->setContentsMargins(4, 0, 4, 2);
    column->setSpacing(4);
    column->addWidget(Toolbar1_);
    column->addWidget(splitter_, 1);
    column->addLayout(valueRow);
    column->addWidget(lblNULL_);
}

void frmTOVRA::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    lblMode_ = new QLabel(bar);
    lblMode_->setObjectName(QStringLiteral("lblMode"));
    lblConnection_ = new QLabel(bar);
    lblConnection_->setObjectName(QStringLiteral("lblConnection"));
    lblPosition_ = new QLabel(bar);
    lblPosition_->setObjectName(QStringLiteral("lblPosition"));
    busyIndicator_ = new QProgressBar(bar);
    busyIndicator_->setObjectName(QStringLiteral("busyIndicator"));
    busyIndicator_->setRange(0, 0);  // no known end: the bar moves to and fro
    busyIndicator_->setTextVisible(false);
    busyIndicator_->setMaximumWidth(120);
    busyIndicator_->hide();
    bar->addWidget(lblMode_);
    bar->addWidget(lblPosition_, 1);
    bar->addPermanentWidget(busyIndicator_);
    bar->addPermanentWidget(lblConnection_);
}

frmTOVRA::~frmTOVRA() {
    if (!unloading_) controller_.Shutdown();
    if (busyCursor_) QApplication::restoreOverrideCursor();
}

// ---- Menus and toolbar ------------------------------------------------------------------------

QAction* frmTOVRA::AddItem(QMenu* menu, const QString& name, const QString& caption,
                           const QKeySequence& key, CSectionGate* gate,
                           std::function<void()> handler, bool usableWhileBusy) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    connect(action, &QAction::triggered, this,
            [this, menu, gate, usableWhileBusy, handler = std::move(handler)] {
                // A shortcut must not reach a command whose top menu is disabled (mode 2).
                if (!menu->isEnabled() && !usableWhileBusy) return;
                CSection section;
                if (!section.TryEnter(gate)) return;
                handler();
            });
    return action;
}

void frmTOVRA::BuildFileMenu() {
    mnuFile_ = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    itemFileOpen_ = AddItem(mnuFile_, QStringLiteral("itemFileOpen"), QStringLiteral("開く...(&O)"),
                            {}, &itemFileOpenGate_, [this] { itemFileOpen_Click(); });
    AddItem(mnuFile_, QStringLiteral("itemFileSave"), QStringLiteral("保存...(&S)"), {},
            &itemFileSaveGate_, [this] { itemFileSave_Click(); });
    mnuFile_->addSeparator()->setObjectName(QStringLiteral("itemFileSep01"));
    AddItem(mnuFile_, QStringLiteral("itemFileSaveLog"), QStringLiteral("ログの保存...(&L)"), {},
            &itemFileSaveLogGate_, [this] { itemFileSaveLog_Click(); });
    mnuFile_->addSeparator();
    mnuRecent_ = mnuFile_->addMenu(QStringLiteral("最近使ったスクリプト(&R)"));
    mnuRecent_->setObjectName(QStringLiteral("mnuRecent"));
    mnuFile_->addSeparator();
    AddItem(mnuFile_, QStringLiteral("itemFileExit"), QStringLiteral("終了(&X)"),
            QKeySequence(Qt::CTRL | Qt::Key_Q), &itemFileExitGate_, [this] { close(); });
}

void frmTOVRA::RefillRecentMenu() {
    mnuRecent_->clear();
    const QStringList& recent = controller_.conf().FILE_RECENT;
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        QAction* item = mnuRecent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        item->setObjectName(QStringLiteral("itemFileRecent%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] {
            if (!mnuFile_->isEnabled() || !itemFileOpen_->isEnabled()) return;
            CSection section;
            if (section.TryEnter(&itemFileRecentGate_)) OpenRecentScript(path);
        });
    }
    mnuRecent_->setEnabled(!recent.isEmpty());
}

void frmTOVRA::BuildSearchMenu() {
    mnuSearch_ = menuBar()->addMenu(QStringLiteral("検索(&S)"));
    mnuSearch_->setObjectName(QStringLiteral("mnuSearch"));
    AddItem(mnuSearch_, QStringLiteral("itemFind"), QStringLiteral("検索(&F)..."),
            QKeySequence(Qt::CTRL | Qt::Key_F), &itemFindGate_, [this] { findBar_->Open(); });
    AddItem(mnuSearch_, QStringLiteral("itemFindNext"), QStringLiteral("次を検索(&N)"), Qt::Key_F3,
            &itemFindGate_, [this] { findBar_->FindNext(false); });
    AddItem(mnuSearch_, QStringLiteral("itemFindPrevious"), QStringLiteral("前を検索(&P)"),
            QKeySequence(Qt::SHIFT | Qt::Key_F3), &itemFindGate_,
            [this] { findBar_->FindNext(true); });
    mnuSearch_->addSeparator();
    AddItem(mnuSearch_, QStringLiteral("itemGoToLine"), QStringLiteral("行へ移動(&G)..."),
            QKeySequence(Qt::CTRL | Qt::Key_G), &itemGoToLineGate_,
            [this] { itemGoToLine_Click(); });
}

void frmTOVRA::BuildMenus() {
    BuildFileMenu();
    BuildSearchMenu();
    mnuConf_ = menuBar()->addMenu(QStringLiteral("設定(&C)"));
    mnuConf_->setObjectName(QStringLiteral("mnuConf"));
    AddItem(mnuConf_, QStringLiteral("itemConfConn"), QStringLiteral("接続設定(&C)..."), {},
            &itemConfConnGate_, [this] {
                frmConfConn(controller_.conf(), this).exec();
                lblConnection_->setText(ConnectionText(controller_.conf()));
            });
    AddItem(mnuConf_, QStringLiteral("itemConfPort"), QStringLiteral("ポート設定(&P)..."), {},
            &itemConfPortGate_, [this] { frmConfPort(controller_.conf(), this).exec(); });
    AddItem(mnuConf_, QStringLiteral("itemConfOther"), QStringLiteral("その他の環境設定(&O)..."),
            {}, &itemConfOtherGate_, [this] {
                frmConfOther(
                    controller_.conf(), NowMode(),
                    [this](bool on) {
                        on ? sourceView_->SetLineColor() : sourceView_->UnsetLineColor();
                    },
                    this)
                    .exec();
            });
    mnuConf_->addSeparator();
    AddItem(mnuConf_, QStringLiteral("itemInstallBrisel"),
            QStringLiteral("briselのインストール(&A)..."), {}, &itemInstallBriselGate_,
            [] { InstallStub(paths::RunningLayout().programFolder); });
    AddItem(mnuConf_, QStringLiteral("itemUninstallBrisel"),
            QStringLiteral("briselのアンインストール(&U)..."), {}, &itemUninstallBriselGate_,
            [this] {
                ShowUninstallResult(this, UninstallStub(paths::RunningLayout().programFolder));
            });

    mnuDebug_ = menuBar()->addMenu(QStringLiteral("デバッグ(&D)"));
    mnuDebug_->setObjectName(QStringLiteral("mnuDebug"));
    itemDebugStart_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugStart"), QStringLiteral("開始(&S)"), Qt::Key_F5,
                &itemDebugStartGate_,
                [this] { controller_.StartDebugging(sourceView_->txtSource()->toPlainText()); });
    // Stop, like its toolbar button, must reach a program that runs. A shortcut of an item in a
    // disabled menu is not delivered: the window itself carries this one too, and so do the
    // tool windows (an application-wide shortcut would clash with a second main window's).
    itemDebugStop_ = AddItem(
        mnuDebug_, QStringLiteral("itemDebugStop"), QStringLiteral("停止(&T)"), Qt::Key_F12,
        &itemDebugStopGate_, [this] { controller_.StopDebugging(); }, true);
    addAction(itemDebugStop_);
    itemDebugStepIn_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugStepIn"), QStringLiteral("ステップイン(&I)"),
                Qt::Key_F8, &itemDebugStepInGate_, [this] { controller_.DbgStepIn(); });
    itemDebugStepOver_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugStepOver"),
                QStringLiteral("ステップオーバー(&R)"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
                &itemDebugStepOverGate_, [this] { controller_.DbgStepOver(); });
    itemDebugStepOut_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugStepOut"), QStringLiteral("ステップアウト(&O)"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8), &itemDebugStepOutGate_,
                [this] { controller_.DbgStepOut(); });
    itemDebugGoUntilException_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugGoUntilException"),
                QStringLiteral("例外が発生するまで実行(&E)"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                &itemDebugGoUntilExceptionGate_, [this] { controller_.DbgGoUntilException(); });
    mnuDebug_->addSeparator();
    // The value row is the variable window of this front end: the item takes the developer there.
    itemDebugVariable_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugVariable"), QStringLiteral("変数(&V)..."), {},
                &itemDebugVariableGate_, [this] { txtValueName_->setFocus(); });
    itemDebugExecute_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugExecute"),
                QStringLiteral("コンテキスト内実行(&X)..."), {}, &itemDebugExecuteGate_,
                [this] { frmExecute(controller_, this).exec(); });
    itemDebugGetError_ = AddItem(mnuDebug_, QStringLiteral("itemDebugGetError"),
                                 QStringLiteral("例外情報の取得(&G)"), {}, &itemDebugGetErrorGate_,
                                 [this] { itemDebugGetError_Click(); });
    mnuDebug_->addSeparator();
    // A checkable item has toggled its mark before its handler runs: the mark before the click
    // is the opposite of the one it shows now.
    itemDebugBackTrace_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugBackTrace"),
                QStringLiteral("バックトレース(&B)"), {}, &itemDebugBackTraceGate_, [this] {
                    if (itemDebugBackTrace_->isChecked()) return ShowBackTrace();
                    if (backTrace_) backTrace_->close();
                    setBackTraceIsChecked(false);
                });
    itemDebugBackTrace_->setCheckable(true);
    itemDebugSourceLoader_ =
        AddItem(mnuDebug_, QStringLiteral("itemDebugSourceLoader"),
                QStringLiteral("ソースのロード(&L)"), {}, &itemLoadSourceGate_, [this] {
                    if (itemDebugSourceLoader_->isChecked()) return ShowSourceLoader();
                    if (sourceLoader_) sourceLoader_->close();
                    setSourceLoaderIsChecked(false);
                });
    itemDebugSourceLoader_->setCheckable(true);
    mnuDebug_->addSeparator();
    // Breakpoints can be set and cleared in every mode but busy: between runs they are kept for
    // the next start.
    itemDebugToggleBreakpoint_ = AddItem(mnuDebug_, QStringLiteral("itemDebugToggleBreakpoint"),
                                         QStringLiteral("ブレークポイントの設定/解除(&K)"),
                                         Qt::Key_F9, &itemDebugToggleBreakpointGate_,
                                         [this] { sourceView_->ToggleBreakpointAtCurrentLine(); });
    AddItem(mnuDebug_, QStringLiteral("itemDebugBreakpoints"),
            QStringLiteral("ブレークポイント一覧(&P)..."), {}, &itemDebugBreakpointsGate_,
            [this] { ShowBreakpoints(); });

    mnuHelp_ = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    AddItem(mnuHelp_, QStringLiteral("itemTorisetsu"), QStringLiteral("使用方法(&H)"), {},
            &itemTorisetsuGate_, [this] {
                if (!OpenDocument(this, HelpIndexPath(paths::RunningLayout().dataFolder)))
                    ShowHelpMissing(this);
            });
    AddItem(mnuHelp_, QStringLiteral("itemVersion"), QStringLiteral("バージョン(&V)"), {},
            &itemVersionGate_, [this] { itemVersion_Click(); });
}

void frmTOVRA::BuildToolbar() {
    Toolbar1_ = new QToolBar(central_);
    Toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    // Icons with the button texts as tips: the texts under the icons would not fit the designed
    // window width.
    Toolbar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1_->setIconSize(QSize(24, 24));
    const QList<QPair<QString, QString>> buttons = {
        {QStringLiteral("debug_start"), QStringLiteral("開始")},
        {QStringLiteral("debug_stop"), QStringLiteral("停止")},
        {QStringLiteral("step_in"), QStringLiteral("ステップイン")},
        {QStringLiteral("step_over"), QStringLiteral("ステップオーバー")},
        {QStringLiteral("step_out"), QStringLiteral("ステップアウト")},
        {QStringLiteral("go_until_exception"), QStringLiteral("例外が発生するまで実行")},
    };
    for (const auto& [key, text] : buttons) {
        QAction* button = Toolbar1_->addAction(ToolbarIcon(key), text);
        button->setObjectName(key);
        button->setToolTip(text);
        toolButtons_.insert(key, button);
        connect(button, &QAction::triggered, this,
                [this, key = key] { Toolbar1_ButtonClick(key); });
        if (key == u"debug_stop") Toolbar1_->addSeparator();
    }
}

void frmTOVRA::Toolbar1_ButtonClick(const QString& key) {
    CSection section;
    if (!section.TryEnter(&toolbarGate_)) return;
    if (key == u"debug_start") controller_.StartDebugging(sourceView_->txtSource()->toPlainText());
    else if (key == u"debug_stop") controller_.StopDebugging();
    else if (key == u"step_in") controller_.DbgStepIn();
    else if (key == u"step_over") controller_.DbgStepOver();
    else if (key == u"step_out") controller_.DbgStepOut();
    else if (key == u"go_until_exception") controller_.DbgGoUntilException();
}

// ---- Modes --------------------------------------------------------------------------------------

void frmTOVRA::ApplyMode(Mode mode) {
    QList<QAction*> runCommands = {toolButtons_.value(QStringLiteral("step_in")),
                                   toolButtons_.value(QStringLiteral("step_out")),
                                   toolButtons_.value(QStringLiteral("step_over")),
                                   toolButtons_.value(QStringLiteral("go_until_exception")),
                                   itemDebugStepIn_,
                                   itemDebugStepOut_,
                                   itemDebugStepOver_,
                                   itemDebugGoUntilException_};
    const QList<QAction*> stoppedCommands = {itemDebugVariable_, itemDebugExecute_,
                                             itemDebugGetError_, itemDebugBackTrace_};
    const QList<QMenu*> topMenus = {mnuFile_, mnuConf_, mnuDebug_, mnuHelp_};

    toolButtons_.value(QStringLiteral("debug_start"))->setEnabled(false);
    itemDebugStart_->setEnabled(false);
    for (QAction* action : runCommands + stoppedCommands) action->setEnabled(false);
    // A unit's source can be loaded and a breakpoint set in it also before a run.
    itemDebugSourceLoader_->setEnabled(mode != Mode::Busy);
    itemDebugToggleBreakpoint_->setEnabled(mode != Mode::Busy);
    if (breakpoints_) breakpoints_->Refill();
    cmdGetValue_->setEnabled(false);
    cmdSetValue_->setEnabled(false);
    itemFileOpen_->setEnabled(true);

    switch (mode) {
    case Mode::Idle:
        toolButtons_.value(QStringLiteral("debug_start"))->setEnabled(true);
        itemDebugStart_->setEnabled(true);
        for (QMenu* menu : topMenus) menu->setEnabled(true), menu->menuAction()->setEnabled(true);
        if (backTrace_) backTrace_->hide();
        sourceView_->TabStrip1()->setEnabled(true);
        break;
    case Mode::Stopped:
        for (QAction* action : runCommands + stoppedCommands) action->setEnabled(true);
        cmdGetValue_->setEnabled(true);
        cmdSetValue_->setEnabled(true);
        sourceView_->TabStrip1()->setEnabled(true);
        itemFileOpen_->setEnabled(false);
        for (QMenu* menu : topMenus) menu->setEnabled(true), menu->menuAction()->setEnabled(true);
        if (controller_.startup().DbgOffMode != 1) {
            if (controller_.conf().DISP_BACKTRACE == 1) ShowBackTrace();
            if (controller_.conf().DISP_SOURCELOADER == 1) ShowSourceLoader();
        }
        activateWindow();
        break;
    case Mode::Busy:
        sourceView_->TabStrip1()->setEnabled(false);
        for (QMenu* menu : topMenus) menu->setEnabled(false), menu->menuAction()->setEnabled(false);
        break;
    }
    mnuRecent_->menuAction()->setEnabled(itemFileOpen_->isEnabled());
    lblMode_->setText(ModeText(mode));
    lblConnection_->setText(ConnectionText(controller_.conf()));
    busyIndicator_->setVisible(mode == Mode::Busy);
    if (mode == Mode::Idle) lblPosition_->clear();
}

// ---- Start-up and close -------------------------------------------------------------------------

void frmTOVRA::Form_Load(const QString& commandLine) {
    try {
        LoadConf(controller_.conf());
        if (!ReadConnectionArgs(commandLine, controller_.conf()))
            frmConfConn(controller_.conf(), nullptr).exec();
        ApplyDisplayFlags();
        RefillRecentMenu();
        RestoreWindowGeometry();
        sourceView_->SetLineColor();
        controller_.SetMode(Mode::Idle);
        sourceView_->setShownTab(1);
        ResetSourceView();
        ClearSourceText();
        controller_.ClearSourceTable();
        ClearLog();
        ClearValueFields();
        ReadAttachArgs(commandLine, controller_.startup());
        LoadScriptArgument(commandLine);
        sourceView_->MarkScriptBreakpoints();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Form_Load"), e);
        WriteLog(QStringLiteral("Form_Load"), QStringLiteral("ExitAbort"));
        controller_.FailedEnd();
    }
}

// SCRIPT=<file> (an addition to the stub's tokens) puts a debug script into the script box at
// start-up, so that a prepared demo can be debugged with F5 at once.
void frmTOVRA::LoadScriptArgument(const QString& commandLine) {
    for (const CommandLineArg& arg : GetCommandLineArgs(commandLine)) {
        if (arg.first.toUpper() != u"SCRIPT") continue;
        QString error;
        if (!LoadScriptFile(arg.second, error))
            ReportError(QStringLiteral("Form_Load"),
                        Error(53, QStringLiteral("Form_Load"),
                              error + QStringLiteral(": ") + arg.second));
    }
}

void frmTOVRA::ApplyDisplayFlags() {
    itemDebugBackTrace_->setChecked(controller_.conf().DISP_BACKTRACE == 1);
    itemDebugSourceLoader_->setChecked(controller_.conf().DISP_SOURCELOADER == 1);
}

// The designed size (532 x 437 pixels) is too small for a source and its log; a first start
// takes a size that fits today's screens, and a saved size is limited to the screen so the window
// never opens larger than what can be seen.
void frmTOVRA::RestoreWindowGeometry() {
    const Conf& conf = controller_.conf();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    QSize size(qMin(kDefaultWidth, int(free.width() * kDefaultScreenShare)),
               qMin(kDefaultHeight, int(free.height() * kDefaultScreenShare)));
    if (conf.GUI_WIDTH > 0) size.setWidth(qMin(ToPixels(this, conf.GUI_WIDTH), free.width()));
    if (conf.GUI_HEIGHT > 0) size.setHeight(qMin(ToPixels(this, conf.GUI_HEIGHT), free.height()));
    resize(size);
    move(free.center() - rect().center());
}

void frmTOVRA::ApplyLogHeight() {
    const int lines = QFontMetrics(txtLog_->font()).lineSpacing() * kDefaultLogLines + 8;
    const int total = splitter_->height() - splitter_->handleWidth();
    int log = ToPixels(this, controller_.conf().GUI_LOGHEIGHT);
    if (log <= 0 || log > total - 60) log = qMin(lines, total / 2);
    splitter_->setSizes({total - log, log});
}

void frmTOVRA::ShowAsConfigured() {
    if (controller_.conf().GUI_WINDOWSTATE == 2) showMaximized();
    else show();
}

void frmTOVRA::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first showing stands for the first activation: offscreen and under some window
    // managers a window is never activated.
    if (!activatedOnce_) QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmTOVRA::Form_Activate() {
    if (activatedOnce_) return;
    activatedOnce_ = true;
    ApplyLogHeight();
    sourceView_->txtSource()->setFocus();
    if (controller_.startup().AttachMode == 1)
        controller_.DbgStartAttach(sourceView_->txtSource()->toPlainText());
}

void frmTOVRA::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (activatedOnce_ && windowState() == Qt::WindowNoState) {
        controller_.conf().GUI_WIDTH = ToTwips(this, width());
        controller_.conf().GUI_HEIGHT = ToTwips(this, height());
    }
}

void frmTOVRA::closeEvent(QCloseEvent* event) {
    // Form_QueryUnload: the close is never cancelled.
    Conf& conf = controller_.conf();
    sourceView_->UnsetLineColor();
    if (windowState() == Qt::WindowNoState) {
        conf.GUI_WIDTH = ToTwips(this, width());
        conf.GUI_HEIGHT = ToTwips(this, height());
    }
    if (activatedOnce_) conf.GUI_LOGHEIGHT = ToTwips(this, txtLog_->height());
    conf.GUI_WINDOWSTATE = (windowState() & Qt::WindowMinimized)   ? 1
                           : (windowState() & Qt::WindowMaximized) ? 2
                                                                   : 0;
    SaveConf(conf);
    // Form_Unload.
    unloading_ = true;
    controller_.Shutdown();
    event->accept();
}

void frmTOVRA::CloseMainWindow() { close(); }

// ---- Log pane, status label, value row --------------------------------------------------------

void frmTOVRA::DispLog(const QString& text) {
    QTextCursor cursor = txtLog_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u'\n' + text);
    txtLog_->setTextCursor(cursor);
    txtLog_->ensureCursorVisible();
}

void frmTOVRA::DispErrMsg() {
    QStringList lines;
    if (!ReadErrMsgLines(lines)) {
        DispLog(QStringLiteral("詳細は") + kLogFilePath + QStringLiteral("を参照してください。"));
        return;
    }
    for (const QString& line : lines) DispLog(line);
}

void frmTOVRA::DispStatus(const QString& message, const QColor& background,
                          const QColor& foreground) {
    lblNULL_->setText(message);
    lblNULL_->setToolTip(message);
    QPalette palette = lblNULL_->palette();
    palette.setColor(QPalette::Window,
                     background.isValid() ? background : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     foreground.isValid() ? foreground : palette.color(QPalette::ButtonText));
    lblNULL_->setPalette(palette);
}

void frmTOVRA::ClearLog() {
    txtLog_->clear();
    txtLog_->repaint();
}

void frmTOVRA::ClearValueFields() {
    txtValueName_->clear();
    txtValue_->clear();
    lblNULL_->clear();
    lblNULL_->setToolTip(QString());
    lblNULL_->repaint();
}

void frmTOVRA::ClearSourceText() { sourceView_->txtSource()->clear(); }

// ---- Source view --------------------------------------------------------------------------------

void frmTOVRA::ResetSourceView() {
    lblPosition_->clear();
    sourceView_->InitTab();
    sourceView_->SelectTab(QStringLiteral("1"));
    sourceView_->ShowSelectedTab();
    sourceView_->InitSourceList();
}

void frmTOVRA::AddTab(const QString& sourceKey) { sourceView_->AddTab(sourceKey); }
void frmTOVRA::SelectTab(const QString& sourceKey) { sourceView_->SelectTab(sourceKey); }
void frmTOVRA::EnsureSourceShown(QString& sourceKey, QString& owner, QString& progName,
                                 QString& namespaceCd) {
    sourceView_->EnsureSourceShown(sourceKey, owner, progName, namespaceCd);
}
void frmTOVRA::GoToLine(const QString& sourceKey, qint32 line, bool arrow) {
    sourceView_->GoToLine(sourceKey, line, arrow);
    if (arrow) ShowPosition(sourceKey, line);
}

void frmTOVRA::ShowPosition(const QString& sourceKey, qint32 line) {
    const ProgramUnitTable& units = controller_.units();
    const int index = units.FindCachedSource(sourceKey);
    if (index < 0) return lblPosition_->clear();
    lblPosition_->setText(PositionText(ReadableUnitName(sourceKey, units.at(index).lines), line));
}

void frmTOVRA::itemGoToLine_Click() {
    bool ok = false;
    const int line =
        QInputDialog::getInt(this, QStringLiteral("行へ移動"),
                             QStringLiteral("行番号 (1 - %1):").arg(sourceView_->ShownLineCount()),
                             sourceView_->CurrentLineNumber(), 1,
                             qMax(1, sourceView_->ShownLineCount()), 1, &ok);
    if (ok) sourceView_->GoToTypedLine(line);
}
void frmTOVRA::RefreshBackTrace() {
    // Every stop starts again from the frame where the program stopped, window or not.
    controller_.SelectFrame(0);
    if (backTrace_) backTrace_->RefreshBackTrace();
}

// ---- Tool windows -------------------------------------------------------------------------------

void frmTOVRA::setBackTraceIsChecked(bool fSet) {
    itemDebugBackTrace_->setChecked(fSet);
    controller_.conf().DISP_BACKTRACE = fSet ? 1 : 0;
}

void frmTOVRA::setSourceLoaderIsChecked(bool fSet) {
    itemDebugSourceLoader_->setChecked(fSet);
    controller_.conf().DISP_SOURCELOADER = fSet ? 1 : 0;
}

void frmTOVRA::ShowBackTrace() {
    if (!backTrace_) {
        backTrace_ = new frmBackTrace(*this);
        backTrace_->addAction(itemDebugStop_);
    }
    backTrace_->ShowBackTrace(this);
}

void frmTOVRA::ShowBreakpoints() {
    if (!breakpoints_) {
        breakpoints_ = new frmBreakpoints(*this);
        breakpoints_->addAction(itemDebugStop_);
        breakpoints_->move(geometry().center() - breakpoints_->rect().center());
    }
    breakpoints_->show();
    breakpoints_->raise();
}

void frmTOVRA::ShowRefusal(const QString& text, const QString& title) {
    ShowRefusalBox(this, {text, title});
}

void frmTOVRA::ShowSourceLoader() {
    if (!sourceLoader_) {
        sourceLoader_ = new frmSourceLoader(*this);
        sourceLoader_->addAction(itemDebugStop_);
    }
    sourceLoader_->show();
}

// ---- Value row ----------------------------------------------------------------------------------

void frmTOVRA::ShowValueOutcome(const ValueResult& result, const QString& success) {
    if (result.failed) DispStatus(result.message, Qt::red, Qt::white);
    else DispStatus(result.message.isEmpty() ? success : result.message, QColor(), QColor());
}

QString frmTOVRA::SelectedSourceKey() const {
    const QTabBar* tabs = sourceView_->TabStrip1();
    return tabs->tabData(tabs->currentIndex()).toString();
}

void frmTOVRA::cmdGetValue_Click() {
    try {
        controller_.SetMode(Mode::Busy);
        const ValueResult result = controller_.GetValue(SelectedSourceKey(), txtValueName_->text());
        // After a NULL or a failure the box is empty: an earlier value must not pass for this
        // name's.
        txtValue_->setText(result.value);
        ShowValueOutcome(result, QStringLiteral("取得しました。"));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("cmdGetValue_Click"), e);
    }
    controller_.ReturnToStopped();
}

void frmTOVRA::cmdSetValue_Click() {
    try {
        controller_.SetMode(Mode::Busy);
        ShowValueOutcome(controller_.SetValue(SelectedSourceKey(), txtValueName_->text(),
                                              txtValue_->text()),
                         QStringLiteral("設定しました。"));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("cmdSetValue_Click"), e);
    }
    controller_.ReturnToStopped();
}

// ---- Debug and help menus -----------------------------------------------------------------------

void frmTOVRA::itemDebugGetError_Click() {
    QMessageBox::information(this, QStringLiteral("例外情報の取得"),
                             controller_.ExceptionInformation().message);
}

void frmTOVRA::itemVersion_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString text = VersionDialogText(paths::RunningLayout().helperFolder, controller_.conf());
    QApplication::restoreOverrideCursor();
    QMessageBox(QMessageBox::NoIcon, QStringLiteral("Version"), text, QMessageBox::Ok, this).exec();
}

// ---- Questions ----------------------------------------------------------------------------------

bool frmTOVRA::AskKeepWaiting() {
    return QMessageBox::question(this, QStringLiteral("タイムアウト"), kTimeoutQuestion,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void frmTOVRA::ShowInformation(const QString& text, const QString& title) {
    QMessageBox::information(this, title, text);
}

void frmTOVRA::ShowError(const QString& text, const QString& title) {
    QMessageBox::critical(this, title, text);
}

bool frmTOVRA::AskOtherPort(qint32 port) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle,
                    QStringLiteral("ポート") + QString::number(port) +
                        QStringLiteral(
                            "は既に他のアプリケーションに使用されている可能性があります。\r\n"
                            "他のポートを使用しますか？"),
                    QMessageBox::Yes | QMessageBox::No, this);
    return box.exec() == QMessageBox::Yes;
}

bool frmTOVRA::ShowConfPortDialog() {
    frmConfPort(controller_.conf(), this).exec();
    return true;
}

void frmTOVRA::SetBusyCursor(bool busy) {
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// ---- File menu ----------------------------------------------------------------------------------

bool frmTOVRA::LoadScriptFile(const QString& path, QString& error) {
    QPlainTextEdit* box = sourceView_->txtSource();
    box->clear();
    QByteArray content;
    if (!ReadWholeFile(path, content, error)) return false;
    box->setPlainText(ScriptTextFromFile(content));
    box->moveCursor(QTextCursor::Start);
    return true;
}

void frmTOVRA::RememberScript(const QString& path) {
    RememberRecentScript(controller_.conf().FILE_RECENT, path, kMaxRecentScripts);
    RefillRecentMenu();
}

void frmTOVRA::OpenRecentScript(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        QMessageBox::warning(this, kApplicationTitle,
                             QStringLiteral("ファイルが見つかりません。一覧から削除します。\r\n") +
                                 path);
        controller_.conf().FILE_RECENT.removeAll(path);
        RefillRecentMenu();
        return;
    }
    QString error;
    if (!LoadScriptFile(path, error)) {
        ReportError(QStringLiteral("itemFileOpen_Click"),
                    Error(53, QStringLiteral("itemFileOpen_Click"),
                          error + QStringLiteral(": ") + path),
                    true);
        return;
    }
    RememberScript(path);
}

void frmTOVRA::itemFileOpen_Click() {
    clsFileDialog dialog;
    dialog.Filter = QStringLiteral("デバッグスクリプト(*.*)|*.*");
    dialog.Flags = kOfnFileMustExist | kOfnHideReadOnly | kOfnNoChangeDir;
    if (!dialog.ShowOpen(this)) return;
    QPlainTextEdit* box = sourceView_->txtSource();
    const bool shown = box->isVisible();
    box->hide();
    QString error;
    if (!LoadScriptFile(dialog.FileName, error))
        ReportError(QStringLiteral("itemFileOpen_Click"),
                    Error(53, QStringLiteral("itemFileOpen_Click"),
                          error + QStringLiteral(": ") + dialog.FileName),
                    true);
    else RememberScript(dialog.FileName);
    box->setVisible(shown || sourceView_->TabStrip1()->currentIndex() == 0);
}

void frmTOVRA::itemFileSave_Click() {
    clsFileDialog dialog;
    dialog.Filter = QStringLiteral("デバッグスクリプト(*.*)|*.*");
    dialog.Flags = kOfnPathMustExist | kOfnOverwritePrompt | kOfnNoChangeDir;
    if (!dialog.ShowSave(this)) return;
    QString error;
    if (!WriteWholeFile(dialog.FileName,
                        ScriptFileFromText(sourceView_->txtSource()->toPlainText()), error))
        ReportError(QStringLiteral("itemFileOpen_Click"),
                    Error(75, QStringLiteral("itemFileOpen_Click"),
                          error + QStringLiteral(": ") + dialog.FileName),
                    true);
    else RememberScript(dialog.FileName);
}

void frmTOVRA::itemFileSaveLog_Click() {
    clsFileDialog dialog;
    dialog.Filter = QStringLiteral("デバッグ実行ログ(*.LOG)|*.LOG|すべてのファイル(*.*)|*.*");
    dialog.Flags = kOfnPathMustExist | kOfnOverwritePrompt | kOfnNoChangeDir;
    dialog.DefaultExt = QStringLiteral(".LOG");
    if (!dialog.ShowSave(this)) return;
    QString error;
    if (!WriteWholeFile(dialog.FileName,
                        LogFileFromText(txtLog_->toPlainText(), QDateTime::currentDateTime()),
                        error))
        ReportError(QStringLiteral("itemFileOpen_Click"),
                    Error(75, QStringLiteral("itemFileOpen_Click"),
                          error + QStringLiteral(": ") + dialog.FileName),
                    true);
}

}  // namespace ruvo::frontend
