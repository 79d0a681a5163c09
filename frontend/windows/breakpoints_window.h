// frmBreakpoints ("ブレークポイント"): the developer's kept breakpoints, one row per breakpoint
// (unit, line, the line's text, whether its line was found again). The check box enables or
// disables a breakpoint, Delete forgets it, Go to (or a double-click) shows its line. While the
// program is stopped these changes reach the debug session at once; between runs they wait for
// the next start. A modeless tool window of the main window.
#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ruvo::frontend {

class frmTOVRA;

// The state column's text of an unverified breakpoint.
inline const QString kUnverifiedText = QStringLiteral("未確認");

class frmBreakpoints : public QWidget {
    Q_OBJECT
public:
    explicit frmBreakpoints(frmTOVRA& main);

    QTreeWidget* lvwBreakpoints() const { return lvwBreakpoints_; }
    // Rows again from the kept breakpoints.
    void Refill();
    void cmdDelete_Click();
    void cmdGoTo_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The row's enable check box was changed by the developer.
    void EnableChanged(QTreeWidgetItem* row);
    // Carries out one change through the controller, with the busy mode and the refusal box of a
    // tick; false when it did not happen.
    bool Change(int index, bool enabled, bool forget);

    frmTOVRA& main_;
    QTreeWidget* lvwBreakpoints_;
    QPushButton* cmdDelete_;
    QPushButton* cmdGoTo_;
    bool filling_ = false;
};

}  // namespace ruvo::frontend
