// The installer window and its folder dialog; see installer_window.h.
#include "installer_window.h"

#include "install_setting.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace ruvo::stub {

bool BrowseForFolder(QWidget* form, const QString& initialFolder, const QString& title,
                     QString& chosen) {
    for (;;) {
        QFileDialog dialog(form, title, initialFolder);
        dialog.setObjectName(QStringLiteral("BrowseForFolder"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QString path = dialog.selectedFiles().value(0);
        if (!path.isEmpty()) {
            chosen = QDir::toNativeSeparators(path);
            return true;
        }
    }
}

frmRUVOStub::frmRUVOStub(const QString& stubFolder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRUVOStub"));
    setWindowTitle(QStringLiteral("RUVOStub"));
    lblInstallDir_ = new QLabel(QStringLiteral("インストールディレクトリ："), this);
    lblInstallDir_->setObjectName(QStringLiteral("lblInstallDir"));
    txtInstallDir_ = new QLineEdit(QStringLiteral("Text1"), this);
    txtInstallDir_->setObjectName(QStringLiteral("txtInstallDir"));
    txtInstallDir_->setMinimumWidth(360);
    cmdDir_ = new QPushButton(this);
    cmdDir_->setObjectName(QStringLiteral("cmdDir"));
    cmdDir_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    lblStatus_ = new QLabel(QStringLiteral("Label1"), this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    cmdInstall_ = new QPushButton(QStringLiteral("設定"), this);
    cmdInstall_->setObjectName(QStringLiteral("cmdInstall"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblInstallDir_, 0, 0, 1, 2);
    layout->addWidget(txtInstallDir_, 1, 0);
    layout->addWidget(cmdDir_, 1, 1);
    layout->addWidget(lblStatus_, 2, 0);
    layout->addWidget(cmdInstall_, 2, 1);

    connect(cmdDir_, &QPushButton::clicked, this, &frmRUVOStub::cmdDir_Click);
    connect(cmdInstall_, &QPushButton::clicked, this, &frmRUVOStub::cmdInstall_Click);

    // Form load.
    QString folder = ReadInstallDirSetting();
    if (folder.isEmpty()) {
        folder = stubFolder;
        lblStatus_->setText(QStringLiteral("インストールされていません。"));
    } else {
        lblStatus_->setText(QStringLiteral("インストール済みです。"));
    }
    txtInstallDir_->setText(folder);
}

void frmRUVOStub::Install() { exec(); }

void frmRUVOStub::cmdDir_Click() {
    QString chosen;
    if (BrowseForFolder(this, txtInstallDir_->text(),
                        QStringLiteral("RUVO インストールディレクトリ"), chosen))
        txtInstallDir_->setText(chosen);
}

void frmRUVOStub::cmdInstall_Click() {
    WriteInstallDirSetting(txtInstallDir_->text());
    accept();
}

}  // namespace ruvo::stub
