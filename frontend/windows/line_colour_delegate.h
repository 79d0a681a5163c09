// How the source list draws its rows. The text column is drawn with the PL/SQL syntax colours
// (each row carries the lexical state its line starts in, so rows are coloured independently),
// and, while the line colouring is installed, the current-line and breakpoint colours on top:
// decided per row at draw time from the row's own state (the arrow in column 2 and the check
// box), so a row repainted after its state changed shows the new colours and nothing is
// precomputed. Installing the colouring means setting the delegate whose line colours are on;
// removing it sets the one whose line colours are off.
#pragma once

#include <QStyledItemDelegate>

namespace ruvo::frontend {

inline const QString kArrowMark = QStringLiteral("⇒");
// Item data of the text column: the LexState the row's line starts in.
inline constexpr int kLexStateRole = Qt::UserRole + 2;

class LineColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    LineColourDelegate(bool lineColours, QObject* parent);

    // The colours of a row; false when the row keeps its own.
    static bool RowColours(bool currentLine, bool breakpoint, const QPalette& palette, QColor& text,
                           QColor& background);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool lineColours_;
};

}  // namespace ruvo::frontend
