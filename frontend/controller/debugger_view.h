// What the controller needs from the main window. The controller owns the conversation with the
// agents and the life of a run; everything the developer sees (log lines, boxes, the source view,
// enabled commands) goes through this interface, so the controller can run under a test double.
#pragma once

#include <QColor>
#include <QString>

namespace ruvo::frontend {

// The main window's mode, which decides the usable commands. The numbers are those of the window's
// NowMode property.
enum class Mode : qint32 {
    Idle = 0,     // no run
    Stopped = 1,  // the program waits at a position: run commands are usable
    Busy = 2,     // a command is being carried out
};

class IDebuggerView {
public:
    virtual ~IDebuggerView() = default;

    // Log pane and status label.
    virtual void DispLog(const QString& text) = 0;
    virtual void DispErrMsg() = 0;
    // Invalid colours mean the palette's button face and button text.
    virtual void DispStatus(const QString& message, const QColor& background,
                            const QColor& foreground) = 0;
    virtual void ClearLog() = 0;
    virtual void ClearValueFields() = 0;

    // Enables and disables commands for a mode.
    virtual void ApplyMode(Mode mode) = 0;

    // Source view.
    virtual void ResetSourceView() = 0;  // InitTab, SelectTab "1", ShowSelectedTab, InitSourceList
    virtual void AddTab(const QString& sourceKey) = 0;
    virtual void SelectTab(const QString& sourceKey) = 0;
    virtual void EnsureSourceShown(QString& sourceKey, QString& owner, QString& progName,
                                   QString& namespaceCd) = 0;
    virtual void GoToLine(const QString& sourceKey, qint32 line, bool arrow) = 0;
    virtual void RefreshBackTrace() = 0;

    // Questions and notices.
    virtual bool AskKeepWaiting() = 0;  // the time-out question; true = Yes
    virtual void ShowInformation(const QString& text, const QString& title) = 0;
    virtual void ShowError(const QString& text, const QString& title) = 0;
    // A database's refusal explained: only an OK button and no icon.
    virtual void ShowRefusal(const QString& text, const QString& title) = 0;
    virtual bool AskOtherPort(qint32 port) = 0;  // true = Yes
    virtual bool ShowConfPortDialog() = 0;       // false when the dialog is not available
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void CloseMainWindow() = 0;
};

}  // namespace ruvo::frontend
