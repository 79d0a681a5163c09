// Tabs, script box and source list. Rows are QTreeWidgetItems: column 0 the line number with the
// breakpoint check box, column 1 the arrow, column 2 the expanded text.
#include "windows/source_view.h"

#include "controller/debugger_controller.h"
#include "log/log.h"
#include "windows/expand_tabs.h"
#include "windows/line_colour_delegate.h"
#include "windows/plsql_highlighter.h"
#include "windows/twips.h"
#include "windows/unit_names.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <cmath>

namespace ruvo::frontend {
namespace {

// The check state a row was last given by the program (see SetRowCheck).
constexpr int kGivenCheckRole = Qt::UserRole + 1;

}  // namespace

SourceView::SourceView(DebuggerController& controller, QWidget* parent,
                       std::function<void(const QString&)> dispLog)
    : QObject(parent),
      controller_(controller),
      dispLog_(std::move(dispLog)),
      tabStrip_(new QTabBar(parent)),
      txtSource_(new QPlainTextEdit(parent)),
      lvwSource_(new QTreeWidget(parent)),
      colouring_(new LineColourDelegate(true, this)),
      plain_(new LineColourDelegate(false, this)) {
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    tabStrip_->setExpanding(false);
    tabStrip_->setDrawBase(false);
    txtSource_->setObjectName(QStringLiteral("txtSource"));
    txtSource_->setLineWrapMode(QPlainTextEdit::NoWrap);
    new PlsqlHighlighter(txtSource_->document());
    lvwSource_->setObjectName(QStringLiteral("lvwSource"));
    lvwSource_->setRootIsDecorated(false);
    lvwSource_->setUniformRowHeights(true);
    lvwSource_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwSource_->setAllColumnsShowFocus(true);
    lvwSource_->setTextElideMode(Qt::ElideNone);
    lvwSource_->setItemDelegate(plain_);
    lvwSource_->viewport()->installEventFilter(this);
    lvwSource_->hide();
    connect(tabStrip_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(txtSource_, &QPlainTextEdit::blockCountChanged, this,
            [this] { MarkScriptBreakpoints(); });
    connect(lvwSource_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        const bool ticked = row->checkState(0) == Qt::Checked;
        if (column != 0 || row->data(0, kGivenCheckRole).toBool() == ticked) return;
        row->setData(0, kGivenCheckRole, ticked);
        lvwSource_ItemCheck(row);
    });
}

void SourceView::SetRowCheck(QTreeWidgetItem* row, bool ticked) {
    const QSignalBlocker blocker(lvwSource_);
    row->setData(0, kGivenCheckRole, ticked);
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void SourceView::SelectLine(qint32 line) {
    if (QTreeWidgetItem* row = Row(line)) lvwSource_->setCurrentItem(row);
}

void SourceView::InitTab() {
    const QSignalBlocker blocker(tabStrip_);
    while (tabStrip_->count() > 0) tabStrip_->removeTab(0);
    tabStrip_->addTab(QStringLiteral("Text"));
    // A hidden tab bar does not tell its layout that it has grown.
    tabStrip_->updateGeometry();
}

void SourceView::AddTab(const QString& strSourceName) {
    CSection section;
    if (!section.TryEnter(&addTabGate_)) return;
    const QSignalBlocker blocker(tabStrip_);  // adding is not selecting
    const int index = tabStrip_->addTab(strSourceName);
    tabStrip_->setTabData(index, strSourceName);
    RefreshTabCaption(strSourceName);
}

void SourceView::RefreshTabCaption(const QString& sourceKey) {
    const int tab = FindTab(sourceKey);
    if (tab < 0) return;
    const int index = controller_.units().FindCachedSource(sourceKey);
    const QStringList lines = index < 0 ? QStringList() : controller_.units().at(index).lines;
    tabStrip_->setTabText(tab - 1, ReadableUnitName(sourceKey, lines));
    tabStrip_->setTabToolTip(tab - 1, sourceKey);
}

bool SourceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwSource_->viewport() && event->type() == QEvent::Resize) FitTextColumn();
    return QObject::eventFilter(watched, event);
}

void SourceView::FitTextColumn() {
    if (lvwSource_->columnCount() < 3 || lvwSource_->topLevelItemCount() == 0) return;
    const int free =
        lvwSource_->viewport()->width() - lvwSource_->columnWidth(0) - lvwSource_->columnWidth(1);
    const int wanted = qMax(widestLine_ + 24, free);
    if (lvwSource_->columnWidth(2) != wanted) lvwSource_->setColumnWidth(2, wanted);
}

int SourceView::FindTab(const QString& sourceKey) const {
    for (int i = 0; i < tabStrip_->count(); ++i) {
        const QVariant tag = tabStrip_->tabData(i);
        if (tag.isValid() && tag.toString() == sourceKey) return i + 1;
    }
    return -1;
}

void SourceView::SelectTab(const QString& strSouceName) {
    const int tab = FindTab(strSouceName);
    if (tab < 0) return;
    if (tabStrip_->currentIndex() == tab - 1) TabStrip1_Click();
    else tabStrip_->setCurrentIndex(tab - 1);
}

void SourceView::TabStrip1_Click() {
    CSection section;
    if (!section.TryEnter(&tabStripClickGate_)) return;
    ShowSelectedTab();
}

void SourceView::ShowSelectedTab() {
    CSection section;
    if (!section.TryEnter(&showSelectedTabGate_)) return;
    const int selected = tabStrip_->currentIndex() + 1;
    const bool text = selected <= 1;
    txtSource_->setVisible(text);
    lvwSource_->setVisible(!text);
    if (selected != shownTab_)
        DispSource(text ? QString() : tabStrip_->tabData(selected - 1).toString());
    shownTab_ = selected;
    if (lvwSource_->columnCount() > 2)
        controller_.conf().GUI_LINEWIDTH = ToTwips(lvwSource_, lvwSource_->columnWidth(2));
}

void SourceView::MarkVisited(QTreeWidgetItem* row) {
    QFont bold = row->font(0);
    bold.setBold(true);
    for (int column = 0; column < 3; ++column) {
        row->setForeground(column, QColor(0, 0, 255));
        row->setFont(column, bold);
    }
}

void SourceView::DispSource(const QString& strSourceName) {
    CSection section;
    if (!section.TryEnter(&dispSourceGate_)) return;
    // Tab 1 has no tag; an emptied table's entry 0 has an empty key, which is no unit either.
    const int index =
        strSourceName.isEmpty() ? -1 : controller_.units().FindCachedSource(strSourceName);
    if (index < 0) {
        txtSource_->show();
        lvwSource_->hide();
        return;
    }
    lvwSource_->show();
    txtSource_->hide();
    lvwSource_->clear();
    const ProgramUnit& unit = controller_.units().at(index);
    QList<QTreeWidgetItem*> rows;
    QFont bold = lvwSource_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    widestLine_ = 0;
    LexState state = kLexNormal;
    for (int i = 1; i <= unit.lineCount(); ++i) {
        // Stored source lines keep the line feed Oracle ends them with; a row shows one line.
        QString text = unit.lines.at(i);
        while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
        auto* row = new QTreeWidgetItem({QString::number(i), QString(), ExpandTabs(text, 4)});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setData(2, kLexStateRole, state);
        LexLine(row->text(2), state);
        widestLine_ = qMax(widestLine_, metrics.horizontalAdvance(row->text(2)));
        SetRowCheck(row, LineTicked(strSourceName, i));
        if (unit.lineMarks.value(i) == kVisitedMark) MarkVisited(row);
        rows.append(row);
    }
    if (unit.arrowLine >= 1 && unit.arrowLine <= unit.lineCount())
        rows.at(unit.arrowLine - 1)->setText(1, kArrowMark);
    lvwSource_->addTopLevelItems(rows);
    FitTextColumn();
    RefreshTabCaption(strSourceName);
}

QTreeWidgetItem* SourceView::Row(qint32 line) const {
    return line >= 1 ? lvwSource_->topLevelItem(line - 1) : nullptr;
}

void SourceView::RepaintLine(qint32 line) {
    if (QTreeWidgetItem* row = Row(line))
        lvwSource_->viewport()->update(lvwSource_->visualItemRect(row));
}

void SourceView::GoToLine(const QString& strSourceName, qint32 line, bool bArrow) {
    CSection section;
    if (!section.TryEnter(&goToLineGate_)) return;
    ProgramUnitTable& units = controller_.units();
    const int index = units.FindCachedSource(strSourceName);
    if (index < 0 || FindTab(strSourceName) < 0) return;
    if (bArrow && units.arrowEntry < units.count()) {
        ProgramUnit& previous = units.at(units.arrowEntry);
        if (previous.arrowLine > 0) {
            if (QTreeWidgetItem* row = Row(previous.arrowLine)) row->setText(1, QString());
            RepaintLine(previous.arrowLine);
            previous.arrowLine = 0;
        }
    }
    SelectTab(strSourceName);
    if (bArrow) {
        units.arrowEntry = index;
        if (line > 0) {
            ProgramUnit& unit = units.at(index);
            if (QTreeWidgetItem* row = Row(line)) {
                MarkVisited(row);
                row->setText(1, kArrowMark);
            }
            RepaintLine(line);
            unit.arrowLine = line;
            if (line < unit.lineMarks.size()) unit.lineMarks[line] = kVisitedMark;
        }
    }
    if (QTreeWidgetItem* row = Row(line)) lvwSource_->scrollToItem(row);
    ShowSelectedTab();
    if (bArrow) RefreshBreakpointMarks(strSourceName);
    // The tab switch may have refilled the list; the line must still be in view, with a few lines
    // of context around it rather than at the list's edge.
    if (QTreeWidgetItem* row = Row(line)) KeepInView(row);
}

void SourceView::KeepInView(QTreeWidgetItem* row) {
    lvwSource_->scrollToItem(row);
    const QRect shown = lvwSource_->visualItemRect(row);
    const int margin = 3 * shown.height();
    if (shown.top() < margin || shown.bottom() > lvwSource_->viewport()->height() - margin)
        lvwSource_->scrollToItem(row, QAbstractItemView::PositionAtCenter);
}

void SourceView::EnsureSourceShown(QString& strSourceName, QString& strOwner, QString& strProgName,
                                   QString& strNamespaceCd) {
    CSection section;
    if (!section.TryEnter(&ensureSourceShownGate_)) return;
    ProgramUnitTable& units = controller_.units();
    const bool emptyLocal = strSourceName == kLocalSourceKey && units.at(0).lineCount() == 0;
    // Between runs the emptied entry 0 has an empty key, which names no loaded unit.
    if (!strSourceName.isEmpty() && units.FindCachedSource(strSourceName) >= 0 && !emptyLocal)
        return;
    QElapsedTimer clock;
    clock.start();
    dispLog_(QStringLiteral("ソースを取得しています。"));
    if (!controller_.GetSource(strOwner, strProgName, strNamespaceCd, strSourceName)) {
        WriteLog(QStringLiteral("DispatchContinue"),
                 QStringLiteral("ソースの取得に失敗しました。"));
        dispLog_(
            QStringLiteral("ソースの取得に失敗したため、正しい表示がえられないことがあります。"));
    }
    const int index = units.FindCachedSource(strSourceName);
    if (index < 0) {
        dispLog_(QStringLiteral("指定されたソースをロードできません。"));
    } else {
        ProgramUnit& unit = units.at(index);
        unit.progName = strProgName;
        unit.namespaceCd = strNamespaceCd;
        unit.owner = strOwner;
        RefreshTabCaption(strSourceName);
    }
    dispLog_(QStringLiteral("完了:") + QString::number(clock.elapsed() / 1000.0, 'f', 2) + u's');
}

bool SourceView::InitSourceList() {
    lvwSource_->clear();
    lvwSource_->setColumnCount(3);
    lvwSource_->setHeaderLabels({QStringLiteral("行"), QString(), QStringLiteral("内容")});
    lvwSource_->header()->setStretchLastSection(false);
    lvwSource_->setColumnWidth(0, ToPixels(lvwSource_, 800));
    lvwSource_->setColumnWidth(1, ToPixels(lvwSource_, 400));
    const qint32 width = controller_.conf().GUI_LINEWIDTH;
    lvwSource_->setColumnWidth(2,
                               ToPixels(lvwSource_, width >= 1 && width <= 65534 ? width : 5000));
    return true;
}

bool SourceView::isLineColourInstalled() const { return lvwSource_->itemDelegate() == colouring_; }

void SourceView::SetLineColor() {
    if (controller_.conf().GUI_LINECOLOR == 1) {
        if (!isLineColourInstalled()) lvwSource_->setItemDelegate(colouring_);
    } else {
        UnsetLineColor();
    }
}

void SourceView::UnsetLineColor() {
    if (!isLineColourInstalled()) return;
    lvwSource_->setItemDelegate(plain_);
    lvwSource_->viewport()->update();
}

}  // namespace ruvo::frontend
