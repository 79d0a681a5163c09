// Installing and uninstalling the stub, and opening the help; see stub_install.h. The unregistering
// BRISEL is waited for (a few seconds at most) before its file is deleted, so that the bus
// registration is gone by the time the command reports success. In an installed copy the stub
// belongs to the package: installing finds no BRISEL.EX_ to copy and starts the installed BRISEL,
// and uninstalling removes this user's registration and settings but never the package's file.
#include "util/stub_install.h"

#include "log/log.h"
#include "paths/program_layout.h"
#include "process/process.h"
#include "util/file_system.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <cstdio>

namespace ruvo::frontend {

namespace {

constexpr int kUnregisterWaitMs = 5000;

QSettings RuvoSettings() { return QSettings(QStringLiteral("RUVO"), QStringLiteral("RUVO")); }

qint32 Start(const QString& commandLine, ProcessHandle& handle) {
    qint32 processId = 0, threadId = 0, threadHandle = 0;
    return Exec(commandLine, processId, threadId, handle, threadHandle);
}

// The copy that holds TOVRA: the one named by the install setting, else the running one.
paths::ProgramLayout StubCopy(const QString& programFolder) {
    QString folder = RuvoSettings().value(QStringLiteral("Install/Dir"), QString()).toString();
    if (folder.isEmpty()) folder = programFolder;
    return paths::LayoutOf(folder);
}

// The new copy is made beside the old one and then renamed over it, which replaces the file in
// one step: a missing or unreadable BRISEL.EX_ or a full disk leaves the working stub as it was.
void CopyShippedStub(const QString& folder, const QString& installed) {
    SetFileWritable(installed);
    const QString staged = folder + QStringLiteral(".BRISEL.installing");
    QFile::remove(staged);
    const bool copied =
        QFile::copy(folder + QStringLiteral("BRISEL.EX_"), staged) &&
        QFile::setPermissions(staged, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther) &&
        ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(installed).constData()) ==
            0;
    if (!copied) QFile::remove(staged);
}

}  // namespace

bool InstallStub(const QString& programFolder) {
    const paths::ProgramLayout copy = StubCopy(programFolder);
    const QString folder = AppendIfMissing(copy.helperFolder, u'/');
    const QString installed = folder + QStringLiteral("BRISEL");
    if (!copy.installed) CopyShippedStub(folder, installed);
    ProcessHandle handle;  // not waited for: the installer window stays open on its own
    Start(u'"' + installed + u'"', handle);
    return true;
}

bool UninstallStub(const QString& programFolder) {
    const paths::ProgramLayout copy = StubCopy(programFolder);
    const QString installed = AppendIfMissing(copy.helperFolder, u'/') + QStringLiteral("BRISEL");
    if (!copy.installed) SetFileWritable(installed);
    ProcessHandle handle;
    const bool ended = Start(u'"' + installed + QStringLiteral("\" /UNREGSERVER"), handle) != 0 &&
                       handle.Wait(kUnregisterWaitMs);
    if (copy.installed ? !(ended && handle.ExitCode() == 0) : !QFile::remove(installed))
        return false;
    QSettings settings = RuvoSettings();
    settings.clear();
    settings.sync();
    return true;
}

QString HelpIndexPath(const QString& dataFolder) {
    return AppendIfMissing(dataFolder, u'/') + QStringLiteral("help/index.html");
}

void ShowUninstallResult(QWidget* parent, bool uninstalled) {
    QMessageBox box(uninstalled ? QMessageBox::Information : QMessageBox::Critical,
                    QCoreApplication::applicationName(),
                    uninstalled ? kUninstalledText : kUninstallFailedText, QMessageBox::Ok, parent);
    box.exec();
}

void ShowHelpMissing(QWidget* parent) {
    QMessageBox box(QMessageBox::Information, kHelpTitle, kHelpMissingText, QMessageBox::Ok,
                    parent);
    box.exec();
}

}  // namespace ruvo::frontend
