// The installer window frmRUVOStub: shown when BRISEL is started directly (by TOVRA's install
// command), it records the folder of TOVRA as the per-user install setting. Only "設定" writes;
// closing the window any other way leaves the setting as it was.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QFileDialog;

namespace ruvo::stub {

// Shows the folder dialog until the user cancels (false) or picks a folder with a file-system
// path (true, `chosen` set); a pick without a path opens the dialog again.
bool BrowseForFolder(QWidget* form, const QString& initialFolder, const QString& title,
                     QString& chosen);

class frmRUVOStub final : public QDialog {
    Q_OBJECT
public:
    // stubFolder: proposed when no folder is set yet.
    explicit frmRUVOStub(const QString& stubFolder, QWidget* parent = nullptr);

    // Shows the window modally; returns when it is closed.
    void Install();

private:
    void cmdDir_Click();
    void cmdInstall_Click();

    QLabel* lblInstallDir_;
    QLineEdit* txtInstallDir_;
    QPushButton* cmdDir_;
    QLabel* lblStatus_;
    QPushButton* cmdInstall_;
};

}  // namespace ruvo::stub
