// The breakpoints window. Row i shows kept breakpoint i; every change refills the rows, so a row's
// index is always the kept breakpoint's.
#include "windows/breakpoints_window.h"

#include "log/log.h"
#include "windows/main_window.h"
#include "windows/source_view.h"
#include "windows/unit_names.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ruvo::frontend {

frmBreakpoints::frmBreakpoints(frmTOVRA& main)
    : QWidget(&main, Qt::Tool),
      main_(main),
      lvwBreakpoints_(new QTreeWidget(this)),
      cmdDelete_(new QPushButton(QStringLiteral("削除(&D)"), this)),
      cmdGoTo_(new QPushButton(QStringLiteral("移動(&G)"), this)) {
    setObjectName(QStringLiteral("frmBreakpoints"));
    setWindowTitle(QStringLiteral("ブレークポイント"));
    setAttribute(Qt::WA_DeleteOnClose);
    lvwBreakpoints_->setObjectName(QStringLiteral("lvwBreakpoints"));
    lvwBreakpoints_->setRootIsDecorated(false);
    lvwBreakpoints_->setHeaderLabels({QStringLiteral("ユニット"), QStringLiteral("行"),
                                      QStringLiteral("内容"), QStringLiteral("状態")});
    lvwBreakpoints_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
    cmdGoTo_->setObjectName(QStringLiteral("cmdGoTo"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdGoTo_);
    buttons->addWidget(cmdDelete_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwBreakpoints_);
    layout->addLayout(buttons);
    resize(560, 260);
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdGoTo_, &QPushButton::clicked, this, [this] { cmdGoTo_Click(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(lvwBreakpoints_, &QTreeWidget::itemDoubleClicked, this, [this] { cmdGoTo_Click(); });
    connect(lvwBreakpoints_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int column) {
                if (!filling_ && column == 0) EnableChanged(row);
            });
    Refill();
}

void frmBreakpoints::showEvent(QShowEvent* event) {
    Refill();
    QWidget::showEvent(event);
}

void frmBreakpoints::Refill() {
    filling_ = true;
    const int current = lvwBreakpoints_->indexOfTopLevelItem(lvwBreakpoints_->currentItem());
    lvwBreakpoints_->clear();
    for (const SavedBreakpoint& kept : main_.controller().keptBreakpoints()) {
        auto* row =
            new QTreeWidgetItem({ReadableUnitName(kept.sourceKey()), QString::number(kept.line),
                                 kept.lineText, kept.verified ? QString() : kUnverifiedText});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, kept.enabled ? Qt::Checked : Qt::Unchecked);
        row->setToolTip(0, kept.sourceKey());
        lvwBreakpoints_->addTopLevelItem(row);
    }
    if (QTreeWidgetItem* row = lvwBreakpoints_->topLevelItem(qMax(0, current)))
        lvwBreakpoints_->setCurrentItem(row);
    filling_ = false;
}

bool frmBreakpoints::Change(int index, bool enabled, bool forget) {
    DebuggerController& controller = main_.controller();
    const QList<SavedBreakpoint>& kept = controller.keptBreakpoints();
    if (index < 0 || index >= kept.size()) return false;
    const QString key = kept.at(index).sourceKey();
    const qint32 line = kept.at(index).line;
    const bool stopped = controller.NowMode() == Mode::Stopped;
    bool changed = false;
    try {
        if (stopped) controller.SetMode(Mode::Busy);
        const RefusalBox box = controller.ChangeKeptBreakpoint(index, enabled, forget);
        if (!box.text.isEmpty()) ShowRefusalBox(this, box);
        changed = box.text.isEmpty();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Breakpoints"), e, true);
    }
    if (stopped) controller.ReturnToStopped();
    main_.sourceView().RefreshBreakpointMark(key, line);
    Refill();
    return changed;
}

void frmBreakpoints::EnableChanged(QTreeWidgetItem* row) {
    Change(lvwBreakpoints_->indexOfTopLevelItem(row), row->checkState(0) == Qt::Checked, false);
}

void frmBreakpoints::cmdDelete_Click() {
    Change(lvwBreakpoints_->indexOfTopLevelItem(lvwBreakpoints_->currentItem()), false, true);
}

void frmBreakpoints::cmdGoTo_Click() {
    const int index = lvwBreakpoints_->indexOfTopLevelItem(lvwBreakpoints_->currentItem());
    const QList<SavedBreakpoint>& kept = main_.controller().keptBreakpoints();
    if (index < 0 || index >= kept.size()) return;
    const SavedBreakpoint& breakpoint = kept.at(index);
    SourceView& view = main_.sourceView();
    if (view.FindTab(breakpoint.sourceKey()) > 0) {
        view.GoToLine(breakpoint.sourceKey(), breakpoint.line, false);
        view.SelectLine(breakpoint.line);
    } else if (breakpoint.sourceKey() == kLocalSourceKey) {
        view.GoToScriptLine(breakpoint.line);
    } else {
        main_.DispLog(
            QStringLiteral("ユニットがロードされていません。ソースのロードで読み込んでください: ") +
            ReadableUnitName(breakpoint.sourceKey()));
    }
    main_.activateWindow();
}

}  // namespace ruvo::frontend
