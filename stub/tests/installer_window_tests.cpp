// The installer window frmRUVOStub offscreen: what it proposes, what "設定" stores (also an empty
// folder), that closing it otherwise stores nothing, and the folder dialog of its folder button
// (cancel keeps the text, a pick replaces it).
#include "install_setting.h"
#include "installer_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace ruvo::stub {
namespace {

// Fixture in which every test gets two fresh temporary folders: one takes the user-scope settings
// file, the other holds real folders for the folder dialog to pick.
class InstallerWindowTest : public ::testing::Test {
protected:
    // Only one QApplication may exist per process, so it is built once for the whole suite. Being
    // static, it lives until the process ends.
    static void SetUpTestSuite() {
        // The variable must be set before QApplication is constructed so that the offscreen
        // platform is chosen and no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // These are static because QApplication keeps references to argc and argv for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "installer_window_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
    void SetUp() override {
        ASSERT_TRUE(config.isValid() && folders.isValid());
        // User-scope native settings are redirected into this test's own temporary folder, so each
        // test starts with nothing stored and never touches the real user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    }

    // Acts on the next modal window once it is shown.
    static void whenModal(std::function<void(QWidget*)> act) {
        // A zero-delay timer fires only once an event loop is running, which here is the one
        // inside the modal window. If no modal window is up yet, the timer schedules itself again
        // on the next pass.
        QTimer::singleShot(0, [act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal) act(modal);
            else whenModal(act);
        });
    }

    // The named child is read as a line edit first and as a label otherwise, so a test need not
    // know which kind of widget shows the value.
    static QString text(frmRUVOStub& form, const char* name) {
        if (auto* edit = form.findChild<QLineEdit*>(QLatin1String(name))) return edit->text();
        return form.findChild<QLabel*>(QLatin1String(name))->text();
    }

    QTemporaryDir config;
    QTemporaryDir folders;
};

TEST_F(InstallerWindowTest, FirstStartProposesTheStubFolderAndStoresWhatIsConfirmed) {
    // With nothing stored yet, the folder passed to the constructor is the one proposed.
    frmRUVOStub form(QStringLiteral("/opt/ruvo"));
    EXPECT_EQ(text(form, "txtInstallDir"), QStringLiteral("/opt/ruvo"));
    EXPECT_EQ(text(form, "lblStatus"), QStringLiteral("インストールされていません。"));
    whenModal([](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("cmdInstall"))->click();
    });
    // Install blocks in the window's modal loop until the scripted click on 設定 ends it.
    form.Install();
    EXPECT_EQ(ReadInstallDirSetting(), QStringLiteral("/opt/ruvo"));

    // Once a folder is stored, it is shown in place of the folder passed to the constructor.
    frmRUVOStub again(QStringLiteral("/elsewhere"));
    EXPECT_EQ(text(again, "txtInstallDir"), QStringLiteral("/opt/ruvo"));
    EXPECT_EQ(text(again, "lblStatus"), QStringLiteral("インストール済みです。"));
}

TEST_F(InstallerWindowTest, AnEmptyFolderLeavesTheStubNotInstalledAndClosingStoresNothing) {
    WriteInstallDirSetting(QStringLiteral("/opt/ruvo"));
    frmRUVOStub closed(QStringLiteral("/stub"));
    whenModal([](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("txtInstallDir"))
            ->setText(QStringLiteral("/typed"));
        // Closing the window instead of pressing 設定 discards the typed "/typed", so the stored
        // "/opt/ruvo" stays.
        window->close();
    });
    closed.Install();
    EXPECT_EQ(ReadInstallDirSetting(), QStringLiteral("/opt/ruvo"));

    frmRUVOStub emptied(QStringLiteral("/stub"));
    whenModal([](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("txtInstallDir"))->clear();
        window->findChild<QPushButton*>(QStringLiteral("cmdInstall"))->click();
    });
    emptied.Install();
    // Confirming an empty field stores an empty string. GetInstallDir then falls back to the given
    // folder with a slash added, so "/stub" becomes "/stub/".
    EXPECT_EQ(ReadInstallDirSetting(), QString());
    EXPECT_EQ(GetInstallDir(QStringLiteral("/stub")), QStringLiteral("/stub/"));
}

TEST_F(InstallerWindowTest, FolderButtonCancelKeepsTheTextAPickReplacesIt) {
    frmRUVOStub form(folders.path());
    form.show();
    auto* browse = form.findChild<QPushButton*>(QStringLiteral("cmdDir"));
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("RUVO インストールディレクトリ"));
        // Rejecting the dialog acts as Cancel, so the field keeps folders.path().
        qobject_cast<QDialog*>(dialog)->reject();
    });
    browse->click();
    EXPECT_EQ(text(form, "txtInstallDir"), folders.path());

    ASSERT_TRUE(QDir(folders.path()).mkdir(QStringLiteral("picked")));
    const QString picked = folders.path() + QStringLiteral("/picked");
    whenModal([picked](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        // The new folder is selected so that accepting returns it as the dialog's result.
        files->selectFile(picked);
        static_cast<QDialog*>(files)
            ->accept();  // QFileDialog::accept is protected; the dialog's own runs
    });
    browse->click();
    EXPECT_EQ(text(form, "txtInstallDir"), picked);
    EXPECT_EQ(ReadInstallDirSetting(), QString()) << "only 設定 stores";
}

}  // namespace
}  // namespace ruvo::stub
