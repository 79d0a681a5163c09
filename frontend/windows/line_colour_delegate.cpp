// Colours: current line yellow, current line with breakpoint orange (255, 198, 0), other
// breakpoint lines white on red. Syntax colours stay on the yellow and orange rows; a red row and
// a selected row show their text in one colour, which is the only readable one there.
#include "windows/line_colour_delegate.h"

#include "windows/plsql_highlighter.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace ruvo::frontend {
namespace {

constexpr int kTextColumn = 2;

bool IsCurrentLine(const QModelIndex& index) {
    return index.siblingAtColumn(1).data(Qt::DisplayRole).toString() == kArrowMark;
}
bool HasBreakpoint(const QModelIndex& index) {
    return index.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

}  // namespace

LineColourDelegate::LineColourDelegate(bool lineColours, QObject* parent)
    : QStyledItemDelegate(parent), lineColours_(lineColours) {}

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
    if (!lineColours_) return;
    QColor text, background;
    if (!RowColours(IsCurrentLine(index), HasBreakpoint(index), option->palette, text, background))
        return;
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::HighlightedText, text);
    option->backgroundBrush = background;
}

void LineColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (index.column() != kTextColumn) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const bool redRow = lineColours_ && HasBreakpoint(index) && !IsCurrentLine(index);
    QList<QTextLayout::FormatRange> formats;
    if (!selected && !redRow) {
        LexState state = index.data(kLexStateRole).toInt();
        for (const Token& token : LexLine(text, state))
            formats.append({int(token.start), int(token.length), TokenFormat(token.kind)});
    }
    QTextLayout layout(text, opt.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid()) return;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter,
                QPointF(area.left() + 3, area.top() + (area.height() - line.height()) / 2));
    painter->restore();
}

}  // namespace ruvo::frontend
