// The settings dialogs. Values are read from the boxes as the platform's Val reads them (the
// leading number, 0 for none), which is what makes an empty box read 0 and fail the check.
#include "windows/settings_dialogs.h"

#include "controller/run_position.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace ruvo::frontend {
namespace {

// What an invalid edit falls back to when no valid value was seen yet.
constexpr qint32 kPortFallback = kDefaultPort;
// Used only by DigitBoxText, when the timeout box has not yet held a value above 0.
constexpr qint32 kTimeOutFallback = 5;

}  // namespace

// Returns the text to keep after an edit, and updates `lastValid` only from an accepted all-digit
// edit. With `lastValid` 80, typing "8x0" gives back "80". Setting "80" fires textChanged again,
// and that second call accepts it unchanged, so the reset does not loop.
QString DigitBoxText(const QString& text, qint32& lastValid, qint32 fallback) {
    // An empty box is kept, and `lastValid` is left as it was. Clearing a box is allowed; Save
    // then refuses it.
    if (text.isEmpty()) return text;
    bool digits = true;
    // Only ASCII digits are accepted, so a sign or a space puts the last valid value back.
    for (const QChar c : text) digits = digits && c >= u'0' && c <= u'9';
    bool fits = false;
    // toInt sets `fits` to false when the digits overflow 32 bits, and such an edit is treated
    // like a non-digit one.
    const qint32 value = digits ? text.toInt(&fits) : 0;
    if (digits && fits) {
        lastValid = value;
        return text;
    }
    // `lastValid` starts at the loaded setting. If that was 0 or less, the first bad edit shows
    // `fallback` and from then on remembers it.
    if (lastValid <= 0) lastValid = fallback;
    return QString::number(lastValid);
}

// ---- The common frame ---------------------------------------------------------------------------

SettingsDialog::SettingsDialog(const QString& objectName, const QString& caption, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    auto* grid = new QGridLayout(this);
    // SetFixedSize locks the window to the layout's size hint, which keeps the dialog from being
    // resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    cmdSave_ = new QPushButton(QStringLiteral("設定"), this);
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    // With auto-default off, Enter does not press a button just because it has focus. Only
    // frmConfConn makes "設定" the default button.
    cmdSave_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    // The dialog is accepted only when the subclass's Save returns true. A refused value leaves
    // the dialog open with the box focused.
    connect(cmdSave_, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::AddRow(const QString& label, QWidget* control) {
    // Relies on the constructor having installed a QGridLayout as this dialog's layout.
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(new QLabel(label, this), rows_, 0);
    // `rows_` goes up with each row, so rows appear in the order they are added.
    grid->addWidget(control, rows_++, 1);
}

void SettingsDialog::AddRow(QWidget* control) {
    // The control spans both columns, as a check box does.
    static_cast<QGridLayout*>(layout())->addWidget(control, rows_++, 0, 1, 2);
}

void SettingsDialog::FinishLayout() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel_);
    // The button row takes the next free row, so it must be added after every AddRow.
    static_cast<QGridLayout*>(layout())->addLayout(buttons, rows_++, 0, 1, 2);
}

// A default-constructed QPalette drops the yellow that RefuseValue set.
void SettingsDialog::ResetBackground(QLineEdit* box) { box->setPalette(QPalette()); }

void SettingsDialog::RefuseValue(QLineEdit* box, const QString& title, const QString& message) {
    QPalette palette = box->palette();
    // Only the Base role is changed, so the box's other colours stay as they were.
    palette.setColor(QPalette::Base, Qt::yellow);
    box->setPalette(palette);
    QMessageBox::information(this, title, message);
    box->setFocus();
}

// ---- Connection
// -----------------------------------------------------------------------------------

frmConfConn::frmConfConn(Conf& conf, QWidget* owner)
    : SettingsDialog(QStringLiteral("frmConfConn"), QStringLiteral("接続設定"), owner),
      conf_(conf),
      txtDbUser_(new QLineEdit(conf.DBUSER, this)),
      txtDbPwd_(new QLineEdit(conf.DBPWD, this)),
      txtDbId_(new QLineEdit(conf.DBID, this)),
      cmbDbDriver_(new QComboBox(this)),
      txtDbClientDir_(new QLineEdit(conf.DB_CLIENTDIR, this)) {
    txtDbUser_->setObjectName(QStringLiteral("txtDbUser"));
    txtDbPwd_->setObjectName(QStringLiteral("txtDbPwd"));
    txtDbPwd_->setEchoMode(QLineEdit::Password);
    txtDbId_->setObjectName(QStringLiteral("txtDbId"));
    AddRow(QStringLiteral("ユーザー"), txtDbUser_);
    AddRow(QStringLiteral("パスワード"), txtDbPwd_);
    AddRow(QStringLiteral("接続文字列"), txtDbId_);
    // The first entry leaves the choice to RUVO_ORACLE_DRIVER (the embedded database by default).
    cmbDbDriver_->setObjectName(QStringLiteral("cmbDbDriver"));
    // The "既定" entry carries an empty string as its data. Saving with it selected stores an empty
    // DB_DRIVER.
    cmbDbDriver_->addItem(QStringLiteral("既定"), QString());
    cmbDbDriver_->addItem(QStringLiteral("組み込みデータベース (embedded)"),
                          QStringLiteral("embedded"));
    cmbDbDriver_->addItem(QStringLiteral("Oracle クライアント (oci)"), QStringLiteral("oci"));
    // findData returns -1 for a stored driver that is not in the list, and std::max turns that
    // into the first entry.
    cmbDbDriver_->setCurrentIndex(std::max(0, cmbDbDriver_->findData(conf.DB_DRIVER)));
    txtDbClientDir_->setObjectName(QStringLiteral("txtDbClientDir"));
    AddRow(QStringLiteral("ドライバー"), cmbDbDriver_);
    AddRow(QStringLiteral("クライアントライブラリのフォルダー"), txtDbClientDir_);
    FinishLayout();
    // Makes Enter in any of this dialog's boxes press "設定".
    cmdSave_->setDefault(true);
}

bool frmConfConn::Save() {
    conf_.DBUSER = txtDbUser_->text();
    conf_.DBPWD = txtDbPwd_->text();
    conf_.DBID = txtDbId_->text();
    conf_.DB_DRIVER = cmbDbDriver_->currentData().toString();
    conf_.DB_CLIENTDIR = txtDbClientDir_->text();
    // Nothing is checked here, so this dialog always saves and closes.
    SaveConf(conf_);
    return true;
}

// ---- Port
// -----------------------------------------------------------------------------------------

frmConfPort::frmConfPort(Conf& conf, QWidget* owner)
    : SettingsDialog(QStringLiteral("frmConfPort"), QStringLiteral("ポート設定"), owner),
      conf_(conf),
      txtPort_(new QLineEdit(this)) {
    txtPort_->setObjectName(QStringLiteral("txtPort"));
    // Nine digits stay inside 32 bits and hold every port.
    txtPort_->setMaxLength(9);
    // The last valid value is set before setText, so the textChanged handler starts from the
    // loaded port.
    lastValidPort_ = conf.PORT;
    txtPort_->setText(QString::number(conf.PORT));
    connect(txtPort_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = DigitBoxText(text, lastValidPort_, kPortFallback);
        if (kept != text) txtPort_->setText(kept);
    });
    AddRow(QStringLiteral("ポート"), txtPort_);
    FinishLayout();
}

bool frmConfPort::Save() {
    const qint32 value = FieldNumber(txtPort_->text());
    // The yellow from an earlier refusal is cleared before the new checks.
    ResetBackground(txtPort_);
    // An empty box reads as 0 here and gets the same message as a zero.
    if (value <= 0) {
        RefuseValue(txtPort_, windowTitle(), kPositiveValueMessage);
        return false;
    }
    // This upper bound applies to the port only; the timeout has only the check for 0 or less.
    if (value > kMaxPort) {
        RefuseValue(txtPort_, windowTitle(), kPortRangeMessage);
        return false;
    }
    conf_.PORT = value;
    SaveConf(conf_);
    return true;
}

// ---- Other settings
// -------------------------------------------------------------------------------

frmConfOther::frmConfOther(Conf& conf, Mode mode, std::function<void(bool)> lineColour,
                           QWidget* owner)
    : SettingsDialog(QStringLiteral("frmConfOther"), QStringLiteral("その他の環境設定"), owner),
      conf_(conf),
      lineColour_(std::move(lineColour)),
      txtTimeOut_(new QLineEdit(this)),
      chkLineColor_(new QCheckBox(QStringLiteral("ブレーク行に色をつける"), this)),
      chkGetDbmsOutput_(new QCheckBox(QStringLiteral("DBMS_OUTPUTを取得する"), this)),
      chkCommitAfterDebug_(new QCheckBox(QStringLiteral("デバッグ終了後にコミットする"), this)),
      chkNotStopOnTrappedException_(new QCheckBox(QStringLiteral("エラーで中断しない"), this)) {
    txtTimeOut_->setObjectName(QStringLiteral("txtTimeOut"));
    // Three digits cap the timeout at 999 seconds, so DigitBoxText's 32-bit overflow case cannot
    // happen for this box.
    txtTimeOut_->setMaxLength(3);
    txtTimeOut_->setAlignment(Qt::AlignRight);
    chkLineColor_->setObjectName(QStringLiteral("chkLineColor"));
    chkGetDbmsOutput_->setObjectName(QStringLiteral("chkGetDbmsOutput"));
    chkCommitAfterDebug_->setObjectName(QStringLiteral("chkCommitAfterDebug"));
    chkNotStopOnTrappedException_->setObjectName(QStringLiteral("chkNotStopOnTrappedException"));

    // The last valid value is set before setText, so the textChanged handler starts from the
    // loaded timeout.
    lastValidTimeOut_ = conf.SESS_TIMEOUT;
    txtTimeOut_->setText(QString::number(conf.SESS_TIMEOUT));
    chkLineColor_->setChecked(conf.GUI_LINECOLOR == 1);
    chkGetDbmsOutput_->setChecked(conf.DBG_GETDBMSOUTPUT == 1);
    chkCommitAfterDebug_->setChecked(conf.DBG_COMMITAFTERDEBUG == 1);
    chkNotStopOnTrappedException_->setChecked(conf.DBG_NOTSTOPONTRAPPEDEXCEPTION == 1);
    // These two take effect at the next start; during a run they cannot change.
    if (mode != Mode::Idle) {
        chkGetDbmsOutput_->setEnabled(false);
        chkCommitAfterDebug_->setEnabled(false);
    }
    connect(txtTimeOut_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = DigitBoxText(text, lastValidTimeOut_, kTimeOutFallback);
        if (kept != text) txtTimeOut_->setText(kept);
    });
    AddRow(QStringLiteral("タイムアウト(秒)"), txtTimeOut_);
    for (QCheckBox* box :
         {chkLineColor_, chkGetDbmsOutput_, chkCommitAfterDebug_, chkNotStopOnTrappedException_})
        AddRow(box);
    FinishLayout();
}

bool frmConfOther::Save() {
    const qint32 value = FieldNumber(txtTimeOut_->text());
    // The yellow from an earlier refusal is cleared before the new check.
    ResetBackground(txtTimeOut_);
    if (value <= 0) {
        RefuseValue(txtTimeOut_, QStringLiteral("タイムアウト"), kPositiveValueMessage);
        return false;
    }
    conf_.SESS_TIMEOUT = value;
    conf_.GUI_LINECOLOR = chkLineColor_->isChecked() ? 1 : 0;
    // The callback runs on every save, not only when the check box changed, and before the
    // settings file is written.
    if (lineColour_) lineColour_(conf_.GUI_LINECOLOR == 1);
    // A disabled box still holds the value it was loaded with.
    conf_.DBG_GETDBMSOUTPUT = chkGetDbmsOutput_->isChecked() ? 1 : 0;
    conf_.DBG_COMMITAFTERDEBUG = chkCommitAfterDebug_->isChecked() ? 1 : 0;
    conf_.DBG_NOTSTOPONTRAPPEDEXCEPTION = chkNotStopOnTrappedException_->isChecked() ? 1 : 0;
    SaveConf(conf_);
    return true;
}

}  // namespace ruvo::frontend
