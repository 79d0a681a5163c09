// Colours: current line yellow, current line with breakpoint orange (255, 198, 0), other
// breakpoint lines white on red.
#include "windows/line_colour_delegate.h"

namespace ruvo::frontend {

bool LineColourDelegate::RowColours(bool currentLine, bool breakpoint, const QPalette& palette,
                                    QColor& text, QColor& background) {
    if (currentLine) {
        text = palette.color(QPalette::WindowText);
        background = breakpoint ? QColor(255, 198, 0) : QColor(255, 255, 0);
        return true;
    }
    if (breakpoint) {
        text = QColor(255, 255, 255);
        background = QColor(255, 0, 0);
        return true;
    }
    return false;
}

void LineColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool currentLine =
        index.siblingAtColumn(1).data(Qt::DisplayRole).toString() == kArrowMark;
    const bool breakpoint =
        index.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QColor text, background;
    if (!RowColours(currentLine, breakpoint, option->palette, text, background)) return;
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::HighlightedText, text);
    option->backgroundBrush = background;
}

}  // namespace ruvo::frontend
