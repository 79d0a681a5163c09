// Setting and deleting breakpoints from the check boxes of the source list
// (SourceView::lvwSource_ItemCheck), F9, and the script box's kept breakpoints. The row is found
// again by line after the wait, because a stop of the run during the wait may have rebuilt the
// list. Between runs nothing is sent: the breakpoint is kept for the next run's start.
#include "controller/debugger_controller.h"
#include "log/log.h"
#include "windows/source_view.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextBlock>
#include <QTreeWidget>

namespace ruvo::frontend {

bool SourceView::LineTicked(const QString& sourceKey, qint32 line) const {
    const int index = controller_.units().FindCachedSource(sourceKey);
    if (index >= 0 && controller_.units().at(index).breakpointIds.value(line) > 0) return true;
    return !controller_.channel().agent(AgentRole::Debug) &&
           controller_.HasKeptBreakpoint(sourceKey, line);
}

void SourceView::RefreshBreakpointMark(const QString& sourceKey, qint32 line) {
    if (sourceKey == kLocalSourceKey) MarkScriptBreakpoints();
    if (!lvwSource_->isVisible() ||
        tabStrip_->tabData(tabStrip_->currentIndex()).toString() != sourceKey)
        return;
    if (QTreeWidgetItem* row = Row(line)) SetRowCheck(row, LineTicked(sourceKey, line));
}

void SourceView::RefreshBreakpointMarks(const QString& sourceKey) {
    if (!lvwSource_->isVisible()) return;
    for (int line = 1; line <= lvwSource_->topLevelItemCount(); ++line)
        SetRowCheck(Row(line), LineTicked(sourceKey, line));
}

void SourceView::MarkScriptBreakpoints() {
    QList<QTextEdit::ExtraSelection> marks;
    for (const SavedBreakpoint& kept : controller_.keptBreakpoints()) {
        if (kept.sourceKey() != kLocalSourceKey) continue;
        const QTextBlock block = txtSource_->document()->findBlockByNumber(kept.line - 1);
        if (!block.isValid()) continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.format.setBackground(kept.enabled ? QColor(255, 200, 200) : QColor(235, 235, 235));
        marks.append(mark);
    }
    txtSource_->setExtraSelections(marks);
}

void SourceView::GoToScriptLine(int line) {
    tabStrip_->setCurrentIndex(0);
    const QTextBlock block = txtSource_->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    txtSource_->setTextCursor(QTextCursor(block));
    txtSource_->centerCursor();
    txtSource_->setFocus();
}

void SourceView::ToggleBreakpointAtCurrentLine() {
    if (lvwSource_->isVisible()) {
        if (QTreeWidgetItem* row = lvwSource_->currentItem())
            row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    // The script box is the script only between runs; during a run its lines are the list's.
    if (controller_.NowMode() != Mode::Idle) return;
    const QTextBlock block = txtSource_->textCursor().block();
    QList<SavedBreakpoint>& kept = controller_.keptBreakpoints();
    const qint32 line = block.blockNumber() + 1;
    const int index = FindSavedBreakpoint(kept, kLocalSourceKey, line);
    if (index >= 0) kept.removeAt(index);
    else KeepBreakpoint(kept, SavedBreakpoint{{}, {}, {}, line, block.text().trimmed()});
    MarkScriptBreakpoints();
}

void SourceView::lvwSource_ItemCheck(QTreeWidgetItem* row) {
    CSection section;
    if (!section.TryEnter(&itemCheckGate_)) return;
    const bool ticked = row->checkState(0) == Qt::Checked;
    const QString key = tabStrip_->tabData(tabStrip_->currentIndex()).toString();
    const qint32 line = row->text(0).toInt();
    if (!controller_.channel().agent(AgentRole::Debug)) {
        controller_.KeepLineBreakpoint(key, line, ticked);
        return;
    }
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
        if (succeeded) controller_.KeepLineBreakpoint(key, line, ticked);
        else ShowRefusalBox(lvwSource_->window(), BreakpointRefusal(ticked, result.code));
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

void ShowRefusalBox(QWidget* parent, const RefusalBox& box) {
    QMessageBox(QMessageBox::NoIcon, box.title, box.text, QMessageBox::Ok, parent).exec();
}

}  // namespace ruvo::frontend
