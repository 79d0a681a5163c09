// The backtrace window. Its first showing stands for its first activation (offscreen and under
// some window managers a tool window is never activated), and its position is also stored when it
// is closed, so the geometry is remembered even where deactivation never comes.
#include "windows/backtrace_window.h"

#include "controller/run_position.h"
#include "log/log.h"
#include "protocol/protocol.h"
#include "util/script_files.h"
#include "windows/main_window.h"
#include "windows/source_view.h"
#include "windows/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace ruvo::frontend {
namespace {

const QString kBackTraceFilePath = QStringLiteral("VAR/BKTRC.DAT");
constexpr int kDesignWidth = 7080;
constexpr int kDesignHeight = 3810;

}  // namespace

frmBackTrace::frmBackTrace(frmTOVRA& main)
    : QWidget(&main, Qt::Tool), main_(main), lstBackTrace_(new QTreeWidget(this)), statusBar_(new QStatusBar(this)) {
    setObjectName(QStringLiteral("frmBackTrace"));
    setWindowTitle(QStringLiteral("バックトレース"));
    setAttribute(Qt::WA_DeleteOnClose);
    lstBackTrace_->setObjectName(QStringLiteral("lstBackTrace"));
    lstBackTrace_->setRootIsDecorated(false);
    lstBackTrace_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstBackTrace_->setAllColumnsShowFocus(true);
    lstBackTrace_->setHeaderLabels(
        {QStringLiteral("フレーム"), QStringLiteral("ソース"), QStringLiteral("行番号"), QStringLiteral("エントリポイント名")});
    connect(lstBackTrace_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { main_.controller().selectedFrame = FieldNumber(row->text(0)); });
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
    main_.controller().selectedFrame = 0;
    if (shown_) GetBackTrace();
}

void frmBackTrace::GetBackTrace() {
    DebuggerController& controller = main_.controller();
    try {
        // The stack of an earlier stop must never be shown as the current one.
        QFile::remove(kBackTraceFilePath);
        const QStringList reply = controller.Exchange(AgentRole::Debug, {protocol::msg::DBG_BACKTRACE2},
                                                      controller.conf.SESS_TIMEOUT, 2);
        const QString status = IsNoReply(reply) ? kNoReplyMessage : reply.value(2);
        if (!status.isEmpty()) {
            lstBackTrace_->clear();
            rows_.clear();
            QMessageBox(QMessageBox::NoIcon, kApplicationTitle, status + QStringLiteral("\r\n失敗しました。"),
                        QMessageBox::Ok, this)
                .exec();
            controller.selectedFrame = 0;
            return;
        }
        LoadBackTraceFile();
        const QTreeWidgetItem* selected = lstBackTrace_->currentItem();
        controller.selectedFrame = selected ? FieldNumber(selected->text(0)) : 0;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("frmBackTrace.GetBackTrace"), e);
    }
}

void frmBackTrace::LoadBackTraceFile() {
    lstBackTrace_->clear();
    rows_.clear();
    QFile file(kBackTraceFilePath);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QStringList lines = SplitLines(QString::fromUtf8(file.readAll()));
    file.close();
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;  // the break after the last line
        const QStringList fields = protocol::SplitFields(line, 7);
        auto* row = new QTreeWidgetItem(
            {fields.at(0), fields.at(1), QString::number(FieldNumber(fields.at(2))), fields.at(3)});
        lstBackTrace_->addTopLevelItem(row);
        rows_.append({fields.at(4), fields.at(5), fields.at(6), FieldNumber(fields.at(2))});
    }
    if (lstBackTrace_->topLevelItemCount() > 0) lstBackTrace_->setCurrentItem(lstBackTrace_->topLevelItem(0));
}

void frmBackTrace::lstBackTrace_DblClick(QTreeWidgetItem* row) {
    try {
        const int index = lstBackTrace_->indexOfTopLevelItem(row);
        if (index < 0 || index >= rows_.size()) return;
        const RowRecord record = rows_.at(index);
        QString key = row->text(1), owner = record.owner, progName = record.progName, namespaceCd = record.namespaceCd;
        SourceView& view = main_.sourceView();
        view.EnsureSourceShown(key, owner, progName, namespaceCd);
        view.GoToLine(key, record.line, false);
        view.SelectLine(record.line);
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
    Conf& conf = main_.controller().conf;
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
    lstBackTrace_->setGeometry(ToPixels(this, 120), ToPixels(this, 120), ToPixels(this, qMax(0, width - 360)),
                               ToPixels(this, qMax(0, height - 360)));
    Conf& conf = main_.controller().conf;
    conf.DISP_BACKTRACE_HEIGHT = height;
    conf.DISP_BACKTRACE_WIDTH = width;
}

void frmBackTrace::RestoreBackTracePosition() {
    Conf& conf = main_.controller().conf;
    if (const QScreen* screen = main_.screen()) {
        QSize size = this->size();
        if (conf.DISP_BACKTRACE_WIDTH > 0) {
            conf.DISP_BACKTRACE_WIDTH = qMin(conf.DISP_BACKTRACE_WIDTH, ToTwips(this, screen->geometry().width()));
            size.setWidth(ToPixels(this, conf.DISP_BACKTRACE_WIDTH));
        }
        if (conf.DISP_BACKTRACE_HEIGHT > 0) {
            conf.DISP_BACKTRACE_HEIGHT = qMin(conf.DISP_BACKTRACE_HEIGHT, ToTwips(this, screen->geometry().height()));
            size.setHeight(ToPixels(this, conf.DISP_BACKTRACE_HEIGHT));
        }
        resize(size);
    }
    RestoreToolWindowPosition(this, conf.DISP_BACKTRACE_TOP, conf.DISP_BACKTRACE_LEFT);
}

void frmBackTrace::closeEvent(QCloseEvent* event) {
    // Unload.
    StorePosition();
    main_.controller().selectedFrame = 0;
    shown_ = false;
    rows_.clear();
    main_.setBackTraceIsChecked(false);
    QWidget::closeEvent(event);
}

}  // namespace ruvo::frontend
