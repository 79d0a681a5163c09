// frmBackTrace ("バックトレース"): the call stack of the stopped program, one row per frame, as the
// controller's GetBacktrace reads it. A modeless tool window of the main window. Clicking a row
// selects the frame the variable commands use; double-clicking shows the frame's unit at its line.
// It remembers its position and size (twips) in the settings.
//
// The window object lives from load to unload (closing it deletes it); between runs it is only
// hidden, and keeps its rows.
#pragma once

#include "controller/backtrace_commands.h"

#include <QList>
#include <QWidget>

class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ruvo::frontend {

class frmTOVRA;

class frmBackTrace : public QWidget {
    Q_OBJECT
public:
    explicit frmBackTrace(frmTOVRA& main);
    ~frmBackTrace() override;

    bool Shown() const { return shown_; }
    void ShowBackTrace(QWidget* frmOwner);
    // Selected frame := 0, and the stack is fetched again while the window is loaded.
    void RefreshBackTrace();
    void GetBackTrace();

    QTreeWidget* lstBackTrace() const { return lstBackTrace_; }
    // The stack file's level of a row: the frame number a click on the row selects.
    static qint32 FrameLevel(const QTreeWidgetItem* row);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The list's rows, the first one selected; none after a failure.
    void ShowFrames(const QList<StackFrame>& frames);
    void RestoreBackTracePosition();
    void LayoutBackTrace();
    void StorePosition();
    void lstBackTrace_DblClick(QTreeWidgetItem* row);

    frmTOVRA& main_;
    QTreeWidget* lstBackTrace_;
    QStatusBar* statusBar_;
    QList<StackFrame> rows_;
    bool shown_ = false;
    bool activated_ = false;
};

}  // namespace ruvo::frontend
