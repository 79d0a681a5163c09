// Setting and deleting breakpoints from the check boxes of the source list
// (SourceView::lvwSource_ItemCheck). The row is found again by line after the wait, because a
// stop of the run during the wait may have rebuilt the list.
#include "controller/debugger_controller.h"
#include "log/log.h"
#include "windows/source_view.h"

#include <QMessageBox>
#include <QTabBar>
#include <QTreeWidget>

namespace ruvo::frontend {

void SourceView::lvwSource_ItemCheck(QTreeWidgetItem* row) {
    CSection section;
    if (!section.TryEnter(&itemCheckGate_)) return;
    const bool ticked = row->checkState(0) == Qt::Checked;
    const QString key = tabStrip_->tabData(tabStrip_->currentIndex()).toString();
    const qint32 line = row->text(0).toInt();
    // The row as it is after the wait, if the list still shows that unit.
    const auto sameRow = [this, key, line]() -> QTreeWidgetItem* {
        return tabStrip_->tabData(tabStrip_->currentIndex()).toString() == key ? Row(line)
                                                                               : nullptr;
    };
    bool succeeded = false;
    try {
        controller_.SetMode(Mode::Busy);
        const BreakpointResult result =
            ticked ? controller_.SetBreakpoint(key, line) : controller_.DeleteBreakpoint(key, line);
        succeeded = result.succeeded();
        if (!succeeded) {
            const RefusalBox box = BreakpointRefusal(ticked, result.code);
            QMessageBox(QMessageBox::NoIcon, box.title, box.text, QMessageBox::Ok,
                        lvwSource_->window())
                .exec();
        }
        controller_.ReturnToStopped();
        if (!succeeded) {
            if (QTreeWidgetItem* again = sameRow()) SetRowCheck(again, !ticked);
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ItemCheck"), e, true);
        if (!succeeded) {
            if (QTreeWidgetItem* again = sameRow()) SetRowCheck(again, false);
        }
        controller_.ReturnToStopped();
    }
}

}  // namespace ruvo::frontend
