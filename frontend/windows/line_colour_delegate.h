// The current-line colouring of the source list: decided per row at draw time from the row's own
// state (the arrow in column 2 and the check box), so a row repainted after its state changed
// shows the new colours and nothing is precomputed. Installing the colouring means setting this
// delegate on the list; removing it restores the plain one.
#pragma once

#include <QStyledItemDelegate>

namespace ruvo::frontend {

inline const QString kArrowMark = QStringLiteral("⇒");

class LineColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The colours of a row; false when the row keeps its own.
    static bool RowColours(bool currentLine, bool breakpoint, const QPalette& palette, QColor& text,
                           QColor& background);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace ruvo::frontend
