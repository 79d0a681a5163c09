// frmTOVRA, the main window: menus, the toolbar Toolbar1, the source view, the log pane txtLog,
// the value row (txtValueName, cmdGetValue, cmdSetValue, txtValue) and the status label lblNULL,
// placed by layouts: the source view fills the width and shares the height with the log pane
// through a splitter, whose log height TOVRA.INI keeps; a status bar shows the mode, the
// connection and where the program stands, with a busy indicator while a command runs. It turns the
// developer's commands into calls on the debugger controller and shows what the controller reports
// (IDebuggerView). The window is the program: start-up reads the settings and the command line,
// closing saves them and stops the agents.
//
// The backtrace window and the source loader are tool windows owned by this window, loaded on
// demand and shown again at every stop while their settings ask for them. The stub's install and
// uninstall commands and the help are usable in every mode but busy; SetMode leaves them alone.
#pragma once

#include "controller/debugger_controller.h"
#include "controller/debugger_view.h"
#include "controller/section_gate.h"
#include "windows/backtrace_window.h"
#include "windows/breakpoints_window.h"
#include "windows/source_loader.h"

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolBar;

namespace ruvo::frontend {

class FindBar;
class SourceView;

// The title of the front end's own message boxes.
inline const QString kApplicationTitle = QStringLiteral("TOVRA");
// A fixed-pitch font with Japanese glyphs, falling back to the system's monospace font.
QFont SourceFont();

class frmTOVRA : public QMainWindow, public IDebuggerView {
    Q_OBJECT
public:
    // commandLine: the text after the program name (see CommandLineText).
    explicit frmTOVRA(const QString& commandLine, QWidget* parent = nullptr);
    ~frmTOVRA() override;

    DebuggerController& controller() { return controller_; }
    SourceView& sourceView() { return *sourceView_; }
    Mode NowMode() const { return controller_.NowMode(); }
    // Shows the window as the settings say (maximised when it was closed maximised).
    void ShowAsConfigured();

    // IDebuggerView
    void DispLog(const QString& text) override;
    void DispErrMsg() override;
    void DispStatus(const QString& message, const QColor& background,
                    const QColor& foreground) override;
    void ClearLog() override;
    void ClearValueFields() override;
    void ApplyMode(Mode mode) override;
    void ResetSourceView() override;
    void AddTab(const QString& sourceKey) override;
    void SelectTab(const QString& sourceKey) override;
    void EnsureSourceShown(QString& sourceKey, QString& owner, QString& progName,
                           QString& namespaceCd) override;
    void GoToLine(const QString& sourceKey, qint32 line, bool arrow) override;
    void RefreshBackTrace() override;
    bool AskKeepWaiting() override;
    void ShowInformation(const QString& text, const QString& title) override;
    void ShowError(const QString& text, const QString& title) override;
    void ShowRefusal(const QString& text, const QString& title) override;
    bool AskOtherPort(qint32 port) override;
    bool ShowConfPortDialog() override;
    void SetBusyCursor(bool busy) override;
    void CloseMainWindow() override;

    void ClearSourceText();
    FindBar* findBar() const { return findBar_; }
    // Asks for a line number and shows that line of the shown tab (Ctrl+G).
    void itemGoToLine_Click();
    // Loads a script from the recent list; a file that is gone is said so and leaves the list.
    void OpenRecentScript(const QString& path);

    // Menu check marks that also set "DISP.BACKTRACE" / "DISP.SOURCELOADER".
    void setBackTraceIsChecked(bool fSet);
    void setSourceLoaderIsChecked(bool fSet);
    // The loaded tool windows, or null.
    frmBackTrace* backTraceWindow() const { return backTrace_; }
    frmSourceLoader* sourceLoaderWindow() const { return sourceLoader_; }
    void ShowBackTrace();
    void ShowSourceLoader();
    // The breakpoints window, loaded on demand and placed over the main window.
    void ShowBreakpoints();
    frmBreakpoints* breakpointsWindow() const { return breakpoints_; }

    // Value row.
    void cmdGetValue_Click();
    void cmdSetValue_Click();

    // Debug and help menus.
    void itemDebugGetError_Click();
    void itemVersion_Click();

    // File menu.
    void itemFileOpen_Click();
    void itemFileSave_Click();
    void itemFileSaveLog_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load(const QString& commandLine);
    void Form_Activate();
    void RestoreWindowGeometry();
    void ApplyDisplayFlags();
    void LoadScriptArgument(const QString& commandLine);
    void BuildLayout();
    void BuildMenus();
    void BuildFileMenu();
    void BuildSearchMenu();
    void BuildToolbar();
    void BuildStatusBar();
    void RefillRecentMenu();
    // The log pane's height from "GUI.LOGHEIGHT" (a few lines when unset or out of range).
    void ApplyLogHeight();
    void RememberScript(const QString& path);
    // The status bar's position text: the unit and line the program stands at.
    void ShowPosition(const QString& sourceKey, qint32 line);
    // usableWhileBusy: the item's shortcut works also while its top menu is disabled (mode 2).
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& key, CSectionGate* gate, std::function<void()> handler,
                     bool usableWhileBusy = false);
    void Toolbar1_ButtonClick(const QString& key);
    bool LoadScriptFile(const QString& path, QString& error);
    // The status label after Get or Set: a failure white on red, anything else in normal colours.
    void ShowValueOutcome(const ValueResult& result, const QString& success);
    // The source key of the selected tab.
    QString SelectedSourceKey() const;

    DebuggerController controller_;
    SourceView* sourceView_ = nullptr;
    QWidget* central_ = nullptr;
    QToolBar* Toolbar1_ = nullptr;
    QPlainTextEdit* txtLog_ = nullptr;
    QLineEdit* txtValueName_ = nullptr;
    QPushButton* cmdGetValue_ = nullptr;
    QPushButton* cmdSetValue_ = nullptr;
    QLineEdit* txtValue_ = nullptr;
    QLabel* lblNULL_ = nullptr;
    QSplitter* splitter_ = nullptr;
    FindBar* findBar_ = nullptr;
    QLabel* lblMode_ = nullptr;
    QLabel* lblConnection_ = nullptr;
    QLabel* lblPosition_ = nullptr;
    QProgressBar* busyIndicator_ = nullptr;
    QMenu* mnuRecent_ = nullptr;

    QMenu* mnuFile_ = nullptr;
    QMenu* mnuConf_ = nullptr;
    QMenu* mnuDebug_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QMenu* mnuSearch_ = nullptr;
    QAction* itemFileOpen_ = nullptr;
    QAction* itemDebugStart_ = nullptr;
    QAction* itemDebugStop_ = nullptr;
    QAction* itemDebugStepIn_ = nullptr;
    QAction* itemDebugStepOver_ = nullptr;
    QAction* itemDebugStepOut_ = nullptr;
    QAction* itemDebugGoUntilException_ = nullptr;
    QAction* itemDebugVariable_ = nullptr;
    QAction* itemDebugExecute_ = nullptr;
    QAction* itemDebugGetError_ = nullptr;
    QAction* itemDebugBackTrace_ = nullptr;
    QAction* itemDebugSourceLoader_ = nullptr;
    QHash<QString, QAction*> toolButtons_;
    QPointer<frmBackTrace> backTrace_;
    QPointer<frmSourceLoader> sourceLoader_;
    QPointer<frmBreakpoints> breakpoints_;
    QAction* itemDebugToggleBreakpoint_ = nullptr;

    bool activatedOnce_ = false;
    bool unloading_ = false;
    bool busyCursor_ = false;

    CSectionGate toolbarGate_;
    CSectionGate itemFileOpenGate_;
    CSectionGate itemFileSaveGate_;
    CSectionGate itemFileSaveLogGate_;
    CSectionGate itemFileRecentGate_;
    CSectionGate itemFileExitGate_;
    CSectionGate itemFindGate_;
    CSectionGate itemGoToLineGate_;
    CSectionGate itemDebugStartGate_;
    CSectionGate itemDebugStopGate_;
    CSectionGate itemDebugStepInGate_;
    CSectionGate itemDebugStepOverGate_;
    CSectionGate itemDebugStepOutGate_;
    CSectionGate itemDebugGoUntilExceptionGate_;
    CSectionGate itemConfConnGate_;
    CSectionGate itemConfPortGate_;
    CSectionGate itemConfOtherGate_;
    CSectionGate itemDebugVariableGate_;
    CSectionGate itemDebugExecuteGate_;
    CSectionGate itemDebugGetErrorGate_;
    CSectionGate itemDebugBackTraceGate_;
    CSectionGate itemLoadSourceGate_;
    CSectionGate itemDebugToggleBreakpointGate_;
    CSectionGate itemDebugBreakpointsGate_;
    CSectionGate itemVersionGate_;
    CSectionGate itemInstallBriselGate_;
    CSectionGate itemUninstallBriselGate_;
    CSectionGate itemTorisetsuGate_;
    CSectionGate cmdGetValueGate_;
    CSectionGate cmdSetValueGate_;
};

}  // namespace ruvo::frontend
