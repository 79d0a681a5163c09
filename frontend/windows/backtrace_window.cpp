// The backtrace window. Its first showing stands for its first activation (offscreen and under
// some window managers a tool window is never activated), and its position is also stored when it
// is closed, so the geometry is remembered even where deactivation never comes.
//
// The stack file numbers its frames 0, count - 1, …, 1 from the top; the frame column shows the
// depth 0, 1, 2, … instead, which reads top-down, and each row keeps the file's level as its data:
// that level is what a click selects for the variable commands. The source column shows the
// unit's readable name, with the source key as its tip.
#include "windows/backtrace_window.h"

#include "log/log.h"
#include "windows/main_window.h"
#include "windows/source_view.h"
#include "windows/twips.h"
#include "windows/unit_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace ruvo::frontend {
namespace {

constexpr int kDesignWidth = 7080;
constexpr int kDesignHeight = 3810;
constexpr int kFrameLevelRole = Qt::UserRole + 1;

}  // namespace

qint32 frmBackTrace::FrameLevel(const QTreeWidgetItem* row) {
    return row->data(0, kFrameLevelRole).toInt();
}

namespace {}  // namespace

frmBackTrace::frmBackTrace(frmTOVRA& main)
    : QWidget(&main, Qt::Tool),
      main_(main),
      lstBackTrace_(new QTreeWidget(this)),
      statusBar_(new QStatusBar(this)) {
    setObjectName(QStringLiteral("frmBackTrace"));
    setWindowTitle(QStringLiteral("バックトレース"));
    setAttribute(Qt::WA_DeleteOnClose);
    lstBackTrace_->setObjectName(QStringLiteral("lstBackTrace"));
    lstBackTrace_->setRootIsDecorated(false);
    lstBackTrace_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstBackTrace_->setAllColumnsShowFocus(true);
    lstBackTrace_->setHeaderLabels({QStringLiteral("フレーム"), QStringLiteral("ソース"),
                                    QStringLiteral("行番号"),
                                    QStringLiteral("エントリポイント名")});
    connect(lstBackTrace_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { main_.controller().SelectFrame(FrameLevel(row)); });
    connect(lstBackTrace_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row) { lstBackTrace_DblClick(row); });

    // Load.
    main_.setBackTraceIsChecked(true);
    resize(ToPixels(this, kDesignWidth), ToPixels(this, kDesignHeight));
    RestoreBackTracePosition();
    statusBar_->hide();
    lstBackTrace_->clear();
    activated_ = false;
    shown_ = true;
    rows_.clear();
}

frmBackTrace::~frmBackTrace() = default;

void frmBackTrace::ShowBackTrace(QWidget* frmOwner) {
    if (parentWidget() != frmOwner) setParent(frmOwner, Qt::Tool);
    show();
}

void frmBackTrace::RefreshBackTrace() {
    main_.controller().SelectFrame(0);
    if (shown_) GetBackTrace();
}

void frmBackTrace::GetBackTrace() {
    DebuggerController& controller = main_.controller();
    try {
        const BacktraceResult result = controller.GetBacktrace();
        ShowFrames(result.frames);
        if (result.failed) {
            QMessageBox(QMessageBox::NoIcon, kApplicationTitle,
                        result.message + QStringLiteral("\r\n失敗しました。"), QMessageBox::Ok,
                        this)
                .exec();
            controller.SelectFrame(0);
            return;
        }
        const QTreeWidgetItem* selected = lstBackTrace_->currentItem();
        controller.SelectFrame(selected ? FrameLevel(selected) : 0);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("frmBackTrace.GetBackTrace"), e);
    }
}

void frmBackTrace::ShowFrames(const QList<StackFrame>& frames) {
    lstBackTrace_->clear();
    rows_ = frames;
    const ProgramUnitTable& units = main_.controller().units();
    for (int depth = 0; depth < frames.size(); ++depth) {
        const StackFrame& frame = frames.at(depth);
        const int unit = units.FindCachedSource(frame.sourceKey);
        auto* row = new QTreeWidgetItem(
            {QString::number(depth),
             ReadableUnitName(frame.sourceKey, unit < 0 ? QStringList() : units.at(unit).lines),
             QString::number(frame.line), frame.entryName});
        row->setData(0, kFrameLevelRole, frame.frame);
        row->setToolTip(1, frame.sourceKey);
        lstBackTrace_->addTopLevelItem(row);
    }
    if (lstBackTrace_->topLevelItemCount() > 0)
        lstBackTrace_->setCurrentItem(lstBackTrace_->topLevelItem(0));
}

void frmBackTrace::lstBackTrace_DblClick(QTreeWidgetItem* row) {
    try {
        const int index = lstBackTrace_->indexOfTopLevelItem(row);
        if (index < 0 || index >= rows_.size()) return;
        const StackFrame frame = rows_.at(index);
        QString key = frame.sourceKey, owner = frame.owner, progName = frame.progName,
                namespaceCd = frame.namespaceCd;
        SourceView& view = main_.sourceView();
        view.EnsureSourceShown(key, owner, progName, namespaceCd);
        view.GoToLine(key, frame.line, false);
        view.SelectLine(frame.line);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("lstBackTrace_DblClick"), e);
    }
}

void frmBackTrace::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (activated_) return;
    activated_ = true;
    QTimer::singleShot(0, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        GetBackTrace();
        QApplication::restoreOverrideCursor();
    });
}

void frmBackTrace::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) StorePosition();
}

void frmBackTrace::StorePosition() {
    Conf& conf = main_.controller().conf();
    StoreToolWindowPosition(this, conf.DISP_BACKTRACE_TOP, conf.DISP_BACKTRACE_LEFT);
    conf.DISP_BACKTRACE_WIDTH = ToTwips(this, width());
    conf.DISP_BACKTRACE_HEIGHT = ToTwips(this, height());
}

void frmBackTrace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutBackTrace();
}

void frmBackTrace::LayoutBackTrace() {
    const int width = ToTwips(this, this->width());
    const int height = ToTwips(this, this->height());
    lstBackTrace_->setGeometry(ToPixels(this, 120), ToPixels(this, 120),
                               ToPixels(this, qMax(0, width - 360)),
                               ToPixels(this, qMax(0, height - 360)));
    Conf& conf = main_.controller().conf();
    conf.DISP_BACKTRACE_HEIGHT = height;
    conf.DISP_BACKTRACE_WIDTH = width;
}

void frmBackTrace::RestoreBackTracePosition() {
    Conf& conf = main_.controller().conf();
    if (const QScreen* screen = main_.screen()) {
        QSize size = this->size();
        if (conf.DISP_BACKTRACE_WIDTH > 0) {
            conf.DISP_BACKTRACE_WIDTH =
                qMin(conf.DISP_BACKTRACE_WIDTH, ToTwips(this, screen->geometry().width()));
            size.setWidth(ToPixels(this, conf.DISP_BACKTRACE_WIDTH));
        }
        if (conf.DISP_BACKTRACE_HEIGHT > 0) {
            conf.DISP_BACKTRACE_HEIGHT =
                qMin(conf.DISP_BACKTRACE_HEIGHT, ToTwips(this, screen->geometry().height()));
            size.setHeight(ToPixels(this, conf.DISP_BACKTRACE_HEIGHT));
        }
        resize(size);
    }
    RestoreToolWindowPosition(this, conf.DISP_BACKTRACE_TOP, conf.DISP_BACKTRACE_LEFT);
}

void frmBackTrace::closeEvent(QCloseEvent* event) {
    // Unload.
    StorePosition();
    main_.controller().SelectFrame(0);
    shown_ = false;
    rows_.clear();
    main_.setBackTraceIsChecked(false);
    QWidget::closeEvent(event);
}

}  // namespace ruvo::frontend
