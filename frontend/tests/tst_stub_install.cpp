// Tests of TOVRA's stub installation and help commands, in a scratch program folder whose
// BRISEL.EX_ is a small script that records how it was started (the real BRISEL is tested with the
// stub). The help test checks the request that reaches the desktop, not a browser.
#include "util/stub_install.h"
#include "windows/document_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace ruvo::frontend {
namespace {

// Receives the desktop's open requests in place of a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // URLs in the order the desktop handed them over.
    QList<QUrl> opened;
public slots:
    // The slot name must match the "open" string given to QDesktopServices::setUrlHandler, which
    // invokes it by name.
    void open(const QUrl& url) { opened.append(url); }
};

class StubInstallTest : public ::testing::Test {
protected:
    // The offscreen platform must be set before the application exists; argc, argv and the
    // application are static because QGuiApplication keeps references to them and one instance
    // must outlive every test in the process.
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tst_stub_install";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }

    // User-scope native settings are redirected into a scratch folder so no test touches the real
    // ones; folder ends in a slash so file names can be appended to it directly.
    void SetUp() override {
        ASSERT_TRUE(program.isValid() && config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        folder = program.path() + u'/';
    }

    // A BRISEL.EX_ in `where` that appends "<its name> <arguments>" to runs.log beside it.
    static void writeRecordingStub(const QString& where) {
        writeRecordingProgram(where + QStringLiteral("BRISEL.EX_"), 0);
    }

    // The same recording program at `path`, ending with `exitCode`.
    static void writeRecordingProgram(const QString& path, int exitCode) {
        // The script logs its own base name followed by its arguments, so a run without arguments
        // logs "BRISEL " with a trailing space, and a BRISEL.EX_ that ran would log under its own
        // name.
        QFile stub(path);
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(
            "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"$(dirname \"$0\")/runs.log\"\nexit " +
            QByteArray::number(exitCode) + "\n");
        stub.close();
        // Owner execute permission lets the shell script be started as a program.
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An installed copy below the scratch folder, its BRISEL a recording program: the helper
    // folder.
    QString makeInstalledCopy(int briselExitCode) {
        // Builds usr/bin and usr/lib/ruvo under the scratch folder and puts the recording BRISEL
        // in the latter; the path returned ends in a slash.
        const QDir prefix(program.path());
        EXPECT_TRUE(prefix.mkpath(QStringLiteral("usr/bin")) &&
                    prefix.mkpath(QStringLiteral("usr/lib/ruvo")));
        const QString helpers = prefix.filePath(QStringLiteral("usr/lib/ruvo")) + u'/';
        writeRecordingProgram(helpers + QStringLiteral("BRISEL"), briselExitCode);
        return helpers;
    }

    static QByteArray content(const QString& path) {
        QFile file(path);
        // An unreadable file gives empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The runs recorded in `where` once `lines` of them exist (a few seconds at most).
    static QStringList runs(const QString& where, int lines) {
        // Polls the log every 20 ms for up to 5000 ms, which allows for a log written after the
        // call under test has returned; it returns what was found even when short of `lines`, so
        // the caller's comparison fails instead of hanging.
        QElapsedTimer clock;
        clock.start();
        QStringList found;
        while (clock.elapsed() < 5000) {
            QFile log(where + QStringLiteral("runs.log"));
            if (log.open(QIODevice::ReadOnly))
                found = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (found.size() >= lines) break;
            QThread::msleep(20);
        }
        return found;
    }

    static QSettings settings() {
        // Resolved under the scratch path set in SetUp, so the keys written here are the ones the
        // tests inspect.
        return QSettings(QStringLiteral("RUVO"), QStringLiteral("RUVO"));
    }

    QTemporaryDir program;
    QTemporaryDir config;
    QString folder;
};

// With no install folder in the settings, BRISEL.EX_ is copied to an executable BRISEL in the
// program folder and started once, without arguments.
TEST_F(StubInstallTest, InstallWithoutSettingCopiesAndStartsBriselInTovrasFolder) {
    writeRecordingStub(folder);
    EXPECT_TRUE(InstallStub(program.path()));
    const QString installed = folder + QStringLiteral("BRISEL");
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_EQ(runs(folder, 1), QStringList{QStringLiteral("BRISEL ")})
        << "started once, without a switch";
}

// Here the install folder is another scratch folder, so the old read-only BRISEL there must be
// replaced and nothing may appear in the program folder.
TEST_F(StubInstallTest, InstallReplacesAReadOnlyBriselInTheSetFolder) {
    QTemporaryDir elsewhere;
    const QString stubFolder = elsewhere.path() + u'/';
    settings().setValue(QStringLiteral("Install/Dir"), elsewhere.path());  // no trailing slash
    writeRecordingStub(stubFolder);
    QFile old(stubFolder + QStringLiteral("BRISEL"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    old.setPermissions(QFile::ReadOwner);

    EXPECT_TRUE(InstallStub(program.path()));
    QFile replaced(stubFolder + QStringLiteral("BRISEL"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_TRUE(replaced.readAll().startsWith("#!/bin/sh"));
    EXPECT_EQ(runs(stubFolder, 1).size(), 1);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("BRISEL")));
}

// A copy source that cannot be copied: the working BRISEL stays as it was and is started as before.
class StubInstallSourceTest : public StubInstallTest,
                              public ::testing::WithParamInterface<const char*> {};

// The working BRISEL is made by renaming the script; "missing" leaves no copy source, while
// "directory" puts a folder named BRISEL.EX_ in its place.
TEST_P(StubInstallSourceTest, FailedCopyKeepsTheWorkingBrisel) {
    writeRecordingStub(folder);
    ASSERT_TRUE(
        QFile::rename(folder + QStringLiteral("BRISEL.EX_"), folder + QStringLiteral("BRISEL")));
    const QString source = QString::fromLatin1(GetParam());
    if (source == u"directory") {
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("BRISEL.EX_")));
    }

    EXPECT_TRUE(InstallStub(program.path()));
    QFile kept(folder + QStringLiteral("BRISEL"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the old stub is gone";
    EXPECT_TRUE(kept.readAll().startsWith("#!/bin/sh"));
    EXPECT_TRUE(QFileInfo(kept).isExecutable());
    EXPECT_EQ(runs(folder, 1), QStringList{QStringLiteral("BRISEL ")});
    QStringList expected{QStringLiteral("BRISEL"), QStringLiteral("runs.log")};
    // Entries are sorted by name, so the BRISEL.EX_ folder falls between BRISEL and runs.log;
    // hidden entries are listed too, so any leftover temporary file would show.
    if (source == u"directory") expected.insert(1, QStringLiteral("BRISEL.EX_"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name),
              expected)
        << "nothing half-copied is left behind";
}

// The parameter strings also serve as the test-name suffixes.
INSTANTIATE_TEST_SUITE_P(Sources, StubInstallSourceTest, ::testing::Values("missing", "directory"),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(StubInstallTest, UninstallUnregistersDeletesAndForgetsTheSettings) {
    writeRecordingStub(folder);
    ASSERT_TRUE(
        QFile::copy(folder + QStringLiteral("BRISEL.EX_"), folder + QStringLiteral("BRISEL")));
    settings().setValue(QStringLiteral("Install/Dir"), program.path());
    // Read and execute only, so deleting it must cope with a read-only file.
    QFile(folder + QStringLiteral("BRISEL"))
        .setPermissions(QFile::ReadOwner | QFile::ExeOwner);  // read-only

    EXPECT_TRUE(UninstallStub(program.path()));
    EXPECT_EQ(runs(folder, 1), QStringList{QStringLiteral("BRISEL /UNREGSERVER")});
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("BRISEL")));
    EXPECT_TRUE(settings().allKeys().isEmpty());
}

TEST_F(StubInstallTest, UninstallWithoutBriselFailsAndKeepsTheSettings) {
    settings().setValue(QStringLiteral("Install/Dir"), program.path());
    // With no BRISEL to run, uninstalling fails and the install folder setting survives.
    EXPECT_FALSE(UninstallStub(program.path()));
    EXPECT_EQ(settings().value(QStringLiteral("Install/Dir")).toString(), program.path());
}

// Installed, the package's BRISEL is the stub: it is started from the helper folder as it is, and
// a BRISEL.EX_ lying there is not copied over it.
TEST_F(StubInstallTest, InstallInAnInstalledCopyStartsThePackagesBrisel) {
    const QString helpers = makeInstalledCopy(0);
    // The BRISEL.EX_ here exits with 7 and would log under its own name, so a log line reading
    // "BRISEL " shows that the package's BRISEL ran.
    writeRecordingProgram(helpers + QStringLiteral("BRISEL.EX_"), 7);
    const QByteArray packaged = content(helpers + QStringLiteral("BRISEL"));

    // The folder passed is usr/bin, with the helpers in usr/lib/ruvo beside it.
    EXPECT_TRUE(InstallStub(program.path() + QStringLiteral("/usr/bin")));
    EXPECT_EQ(runs(helpers, 1), QStringList{QStringLiteral("BRISEL ")});
    EXPECT_EQ(content(helpers + QStringLiteral("BRISEL")), packaged);
}

// Installed, uninstalling is this user's unregistration: the package's file stays, and the result
// is the unregistration's.
class InstalledUninstallTest : public StubInstallTest, public ::testing::WithParamInterface<int> {};

TEST_P(InstalledUninstallTest, UnregistersAndKeepsThePackagesBrisel) {
    const int exitCode = GetParam();
    const QString helpers = makeInstalledCopy(exitCode);
    const QString tovraFolder = program.path() + QStringLiteral("/usr/bin");
    settings().setValue(QStringLiteral("Install/Dir"), tovraFolder);

    // The path passed names no install, so BRISEL must be found through the install folder
    // setting; the result is true only when unregistration exits with 0.
    EXPECT_EQ(UninstallStub(program.path() + QStringLiteral("/elsewhere")), exitCode == 0);
    EXPECT_EQ(runs(helpers, 1), QStringList{QStringLiteral("BRISEL /UNREGSERVER")})
        << "the setting names the copy";
    EXPECT_TRUE(QFileInfo(helpers + QStringLiteral("BRISEL")).isExecutable());
    // The settings are forgotten only after a successful unregistration.
    EXPECT_EQ(settings().allKeys().isEmpty(), exitCode == 0);
}

INSTANTIATE_TEST_SUITE_P(UnregistrationResults, InstalledUninstallTest, ::testing::Values(0, 1),
                         [](const auto& row) {
                             return row.param == 0 ? std::string("Unregistered")
                                                   : std::string("Refused");
                         });

TEST_F(StubInstallTest, HelpOpensIndexHtmlBesideTovraOrFails) {
    UrlRecorder recorder;
    // Routes file URLs passed to QDesktopServices::openUrl to the recorder instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    // Neither failing call reaches the desktop, which the single recorded request at the end
    // proves.
    EXPECT_FALSE(OpenDocument(nullptr, HelpIndexPath(program.path()))) << "no help folder";
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("help")));
    EXPECT_FALSE(OpenDocument(nullptr, HelpIndexPath(program.path())))
        << "a help folder without index.html";
    QFile index(folder + QStringLiteral("help/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    // An empty index.html is enough to succeed.
    EXPECT_TRUE(OpenDocument(nullptr, HelpIndexPath(program.path())));
    // The handler is removed before the assertions, so a failing assertion cannot leave it
    // pointing at the recorder after the recorder is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(QDir::cleanPath(recorder.opened.first().toLocalFile()),
              folder + QStringLiteral("help/index.html"));
}

}  // namespace
}  // namespace ruvo::frontend

#include "tst_stub_install.moc"
