// frmSourceLoader ("ソースのロード"): names a stored program unit and its kind and loads its source
// into the source view before the program reaches it, typically to set a breakpoint there. A
// modeless tool window of the main window that remembers its position (twips) in the settings.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ruvo::frontend {

class frmTOVRA;

// The namespace code sent for a kind code ("01" … "07"); "127" for any other.
QString SourceKindNamespace(const QString& code);

class frmSourceLoader : public QWidget {
    Q_OBJECT
public:
    explicit frmSourceLoader(frmTOVRA& main);

    bool Shown() const { return shown_; }
    void cmdDo_Click();

    QLineEdit* txtSourceName() const { return txtSourceName_; }
    QComboBox* cmbSourceType() const { return cmbSourceType_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StorePosition();

    frmTOVRA& main_;
    QLineEdit* txtSourceName_;
    QComboBox* cmbSourceType_;
    QPushButton* cmdDo_;
    bool shown_ = false;
};

}  // namespace ruvo::frontend
