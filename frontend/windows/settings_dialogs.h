// The three settings dialogs of the menu "設定(&C)": connection (frmConfConn, which also chooses
// the database driver and the Oracle client library folder), port (frmConfPort)
// and other settings (frmConfOther). Each fills its controls from the settings record when it is
// created, and "設定" validates, stores into the record, writes TOVRA.INI and closes; "キャンセル"
// closes without a change. They are fixed-size dialogs centred on their owner.
//
// The number boxes undo a non-digit edit at once (DigitBoxText); a value of 0 or less, and a port
// above 65535, is refused on confirm with a yellow box and a message.
#pragma once

#include "controller/conf.h"
#include "controller/debugger_view.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ruvo::frontend {

inline const QString kPositiveValueMessage = QStringLiteral("0より大きな値を指定してください。");
inline const QString kPortRangeMessage = QStringLiteral("1から65535までの値を指定してください。");

// The text a number box keeps after an edit: the edit itself when it is empty or all digits 0-9
// (lastValid then takes its value), otherwise lastValid (set to fallback first when it is 0 or
// less). A digit string beyond 32 bits counts as not a number.
QString DigitBoxText(const QString& text, qint32& lastValid, qint32 fallback);

// The common frame: fixed size, no minimise/maximise, the buttons "設定" (cmdSave) and
// "キャンセル" (cmdCancel) at the bottom, and the confirm hook.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const QString& objectName, const QString& caption, QWidget* owner);

protected:
    // Adds a labelled control on the next row.
    void AddRow(const QString& label, QWidget* control);
    void AddRow(QWidget* control);
    // Runs when "設定" is pressed; the dialog closes when it answers true.
    virtual bool Save() = 0;
    // Builds the button row and fixes the size; call at the end of the constructor.
    void FinishLayout();
    // Yellow background, the information box with message, focus back on the box.
    void RefuseValue(QLineEdit* box, const QString& title, const QString& message);
    static void ResetBackground(QLineEdit* box);

    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;

private:
    int rows_ = 0;
};

class frmConfConn : public SettingsDialog {
    Q_OBJECT
public:
    frmConfConn(Conf& conf, QWidget* owner);

protected:
    bool Save() override;

private:
    Conf& conf_;
    QLineEdit* txtDbUser_;
    QLineEdit* txtDbPwd_;
    QLineEdit* txtDbId_;
    QComboBox* cmbDbDriver_;
    QLineEdit* txtDbClientDir_;
};

class frmConfPort : public SettingsDialog {
    Q_OBJECT
public:
    frmConfPort(Conf& conf, QWidget* owner);

protected:
    bool Save() override;

private:
    Conf& conf_;
    QLineEdit* txtPort_;
    qint32 lastValidPort_ = 0;
};

class frmConfOther : public SettingsDialog {
    Q_OBJECT
public:
    // mode: the main window's NowMode; lineColour installs (true) or removes the colouring.
    frmConfOther(Conf& conf, Mode mode, std::function<void(bool)> lineColour, QWidget* owner);

protected:
    bool Save() override;

private:
    Conf& conf_;
    std::function<void(bool)> lineColour_;
    QLineEdit* txtTimeOut_;
    QCheckBox* chkLineColor_;
    QCheckBox* chkGetDbmsOutput_;
    QCheckBox* chkCommitAfterDebug_;
    QCheckBox* chkNotStopOnTrappedException_;
    qint32 lastValidTimeOut_ = 0;
};

}  // namespace ruvo::frontend
