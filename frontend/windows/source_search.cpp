// Find and go-to-line in the shown tab: the script box is searched as a text document, a unit's
// source list row by row in its text column. Both wrap round, so a search always covers the whole
// text once, starting after the current selection. The list is hidden exactly while the script
// box is the shown one.
#include "controller/debugger_controller.h"
#include "windows/source_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTreeWidget>

namespace ruvo::frontend {

bool SourceView::FindText(const QString& text, bool backward) {
    if (text.isEmpty()) return false;
    if (lvwSource_->isHidden()) {
        const QTextDocument::FindFlags flags =
            backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
        QTextDocument* document = txtSource_->document();
        QTextCursor found = document->find(text, txtSource_->textCursor(), flags);
        if (found.isNull()) {
            QTextCursor wrapped(document);
            if (backward) wrapped.movePosition(QTextCursor::End);
            found = document->find(text, wrapped, flags);
        }
        if (found.isNull()) return false;
        txtSource_->setTextCursor(found);
        txtSource_->ensureCursorVisible();
        return true;
    }
    const int count = lvwSource_->topLevelItemCount();
    if (count == 0) return false;
    QTreeWidgetItem* current = lvwSource_->currentItem();
    const int from = current ? lvwSource_->indexOfTopLevelItem(current) : (backward ? count : -1);
    for (int step = 1; step <= count; ++step) {
        const int row = ((from + (backward ? -step : step)) % count + count) % count;
        QTreeWidgetItem* item = lvwSource_->topLevelItem(row);
        if (!item->text(2).contains(text, Qt::CaseInsensitive)) continue;
        lvwSource_->setCurrentItem(item);
        lvwSource_->scrollToItem(item);
        return true;
    }
    return false;
}

bool SourceView::GoToTypedLine(int line) {
    if (lvwSource_->isHidden()) {
        const QTextBlock block = txtSource_->document()->findBlockByNumber(line - 1);
        if (line < 1 || !block.isValid()) return false;
        txtSource_->setTextCursor(QTextCursor(block));
        txtSource_->centerCursor();
        txtSource_->setFocus();
        return true;
    }
    QTreeWidgetItem* row = Row(line);
    if (!row) return false;
    lvwSource_->setCurrentItem(row);
    lvwSource_->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    lvwSource_->setFocus();
    return true;
}

int SourceView::CurrentLineNumber() const {
    if (lvwSource_->isHidden()) return txtSource_->textCursor().blockNumber() + 1;
    QTreeWidgetItem* row = lvwSource_->currentItem();
    return row ? lvwSource_->indexOfTopLevelItem(row) + 1 : 1;
}

int SourceView::ShownLineCount() const {
    if (lvwSource_->isHidden()) return txtSource_->document()->blockCount();
    return lvwSource_->topLevelItemCount();
}

}  // namespace ruvo::frontend
