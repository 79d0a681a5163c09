// The execute-in-context dialog, placed in twips like the other windows of the front end; the
// Close button stands left of Execute.
#include "windows/execute_dialog.h"

#include "controller/debugger_controller.h"
#include "log/log.h"
#include "windows/document_viewer.h"
#include "windows/main_window.h"
#include "windows/twips.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace ruvo::frontend {
namespace {

// The two texts outlive the dialog: the plain one and the bind one.
struct RememberedTexts {
    bool loaded = false;
    QString plain;
    QString bind;
};

RememberedTexts& Remembered() {
    static RememberedTexts texts;
    return texts;
}

constexpr int kDesignWidth = 7200;
constexpr int kDesignHeight = 5400;

}  // namespace

QString ExecuteTemplate() {
    return QStringList{
        QStringLiteral("declare"),
        QStringLiteral("  vc sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll();"),
        QStringLiteral("begin"),
        QStringLiteral("  --"),
        QStringLiteral("  --// ↓以下に実行したい文を入れてください。"),
        QStringLiteral("  --"),
        QStringLiteral("  --  ・vcに返したい値を入れてください。"),
        QStringLiteral("  --    vcはコレクション型(TABLE OF VARCHAR2(1000))です。"),
        QStringLiteral(
            "  --  ・表をコレクションに落とすようなサーバープログラムを作っておくと便利です。"),
        QStringLiteral("  --  ・以下はサンプルです。"),
        QStringLiteral("  --"),
        QStringLiteral("  vc.extend(1);"),
        QStringLiteral("  select sysdate into vc(1) from dual;"),
        QStringLiteral("  --"),
        QStringLiteral("  --// ↑以上に実行したい文を入れてください。"),
        QStringLiteral("  --"),
        QStringLiteral("  :1:=vc; -- 必ずバインド変数:1にコレクションを返します。"),
        QStringLiteral("end;"),
    }
        .join(QStringLiteral("\r\n"));
}

frmExecute::frmExecute(DebuggerController& controller, QWidget* owner)
    : QDialog(owner),
      controller_(controller),
      txtExecute_(new QPlainTextEdit(this)),
      chkUseBind_(new QCheckBox(QStringLiteral("バインドを使用する"), this)),
      cmdExecute_(new QPushButton(QStringLiteral("Execute"), this)),
      cmdClose_(new QPushButton(QStringLiteral("閉じる"), this)),
      statusBar_(new QStatusBar(this)) {
    setObjectName(QStringLiteral("frmExecute"));
    setWindowTitle(QStringLiteral("コンテキスト内実行"));
    setModal(true);
    txtExecute_->setObjectName(QStringLiteral("txtExecute"));
    txtExecute_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtExecute_->setFont(SourceFont());
    chkUseBind_->setObjectName(QStringLiteral("chkUseBind"));
    cmdExecute_->setObjectName(QStringLiteral("cmdExecute"));
    cmdExecute_->setAutoDefault(false);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setAutoDefault(false);
    statusBar_->hide();
    RestoreGeometry();

    // Load.
    RememberedTexts& texts = Remembered();
    if (!texts.loaded) {
        texts.loaded = true;
        texts.plain.clear();
        texts.bind = ExecuteTemplate();
    }
    txtExecute_->setPlainText(texts.plain);
    chkUseBind_->setChecked(false);

    connect(chkUseBind_, &QCheckBox::toggled, this, [this] { chkUseBind_Click(); });
    connect(cmdExecute_, &QPushButton::clicked, this, [this] { cmdExecute_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void frmExecute::RestoreGeometry() {
    Conf& conf = controller_.conf();
    QSize size(ToPixels(this, kDesignWidth), ToPixels(this, kDesignHeight));
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    if (const QScreen* screen = owner->screen()) {
        const QSize free = screen->availableGeometry().size();
        if (conf.DISP_EXECUTE_WIDTH > 0)
            size.setWidth(qMin(ToPixels(this, conf.DISP_EXECUTE_WIDTH), free.width()));
        if (conf.DISP_EXECUTE_HEIGHT > 0)
            size.setHeight(qMin(ToPixels(this, conf.DISP_EXECUTE_HEIGHT), free.height()));
    }
    resize(size);
    RestoreToolWindowPosition(this, conf.DISP_EXECUTE_TOP, conf.DISP_EXECUTE_LEFT);
}

void frmExecute::chkUseBind_Click() {
    RememberedTexts& texts = Remembered();
    if (chkUseBind_->isChecked()) {
        texts.plain = txtExecute_->toPlainText();
        txtExecute_->setPlainText(texts.bind);
    } else {
        texts.bind = txtExecute_->toPlainText();
        txtExecute_->setPlainText(texts.plain);
    }
}

void frmExecute::cmdExecute_Click() {
    CSection section;
    static CSectionGate gate;
    if (!section.TryEnter(&gate)) return;
    try {
        const bool bind = chkUseBind_->isChecked();
        const ExecuteResult result =
            controller_.ExecuteInContext(txtExecute_->toPlainText(), bind, kResultFilePath);
        if (result.failed) {
            QMessageBox(QMessageBox::NoIcon, kApplicationTitle,
                        result.message + QStringLiteral("\r\n失敗しました。"), QMessageBox::Ok,
                        this)
                .exec();
            return;
        }
        QMessageBox(QMessageBox::NoIcon, kApplicationTitle, QStringLiteral("実行しました。"),
                    QMessageBox::Ok, this)
            .exec();
        // Shown modeless as the dialog's own window, so it can be read while the dialog stays open.
        if (bind) OpenDocument(this, kResultFilePath);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("frmExecute.cmdExecute_Click"), e);
    }
}

void frmExecute::done(int result) {
    // The box's edits belong to the text of its current state, so reopening shows them.
    (chkUseBind_->isChecked() ? Remembered().bind : Remembered().plain) =
        txtExecute_->toPlainText();
    Conf& conf = controller_.conf();
    StoreToolWindowPosition(this, conf.DISP_EXECUTE_TOP, conf.DISP_EXECUTE_LEFT);
    conf.DISP_EXECUTE_WIDTH = ToTwips(this, width());
    conf.DISP_EXECUTE_HEIGHT = ToTwips(this, height());
    QDialog::done(result);
}

void frmExecute::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int width = ToTwips(this, this->width());
    const int height = ToTwips(this, this->height());
    const auto px = [this](int twips) { return ToPixels(this, qMax(0, twips)); };
    txtExecute_->setGeometry(px(120), px(120), px(width - 360), px(height - 960));
    chkUseBind_->setGeometry(px(120), px(height - 690), chkUseBind_->sizeHint().width(),
                             chkUseBind_->sizeHint().height());
    cmdExecute_->setGeometry(px(width - 1680), px(height - 480), px(1440),
                             cmdExecute_->sizeHint().height());
    cmdClose_->setGeometry(px(width - 3240), px(height - 480), px(1440),
                           cmdClose_->sizeHint().height());
}

}  // namespace ruvo::frontend
