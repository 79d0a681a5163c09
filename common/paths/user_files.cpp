// The choice of the user's folders, and the running program's copy, recorded once at start-up.
#include "paths/user_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace ruvo::paths {

namespace {

const QString kSettingsFileName = QStringLiteral("TOVRA.INI");

struct RunningCopy {
    ProgramLayout layout;
    UserFiles files;
};

std::optional<RunningCopy>& Running() {
    static std::optional<RunningCopy> running;
    return running;
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the default below the home folder.
QString BaseFolder(const QProcessEnvironment& environment, const QString& variable,
                   const QString& belowHome) {
    const QString value = environment.value(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty()) home = QDir::homePath();
    return QDir::cleanPath(home + u'/' + belowHome);
}

bool MakeOwnFolder(const QString& folder, QString& error) {
    if (QDir().mkpath(folder)) return true;
    error = QStringLiteral("cannot create the folder ") + folder;
    return false;
}

}  // namespace

UserFiles UserFilesOf(const ProgramLayout& layout, bool programFolderWritable,
                      const QProcessEnvironment& environment) {
    if (!layout.installed && programFolderWritable)
        return {layout.programFolder, layout.programFolder + u'/' + kSettingsFileName};
    const QString subfolder = QStringLiteral("/ruvo");
    return {BaseFolder(environment, QStringLiteral("XDG_STATE_HOME"),
                       QStringLiteral(".local/state")) +
                subfolder,
            BaseFolder(environment, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config")) +
                subfolder + u'/' + kSettingsFileName};
}

bool EnterCopy(const QString& executableFolder, QString& error) {
    RunningCopy copy;
    copy.layout = LayoutOf(executableFolder);
    copy.files = UserFilesOf(copy.layout, QFileInfo(copy.layout.programFolder).isWritable());
    // New folders for this user's files are for this user alone, whatever the umask.
    const mode_t previousMask = ::umask(077);
    const bool made = MakeOwnFolder(copy.files.workRoot, error) &&
                      MakeOwnFolder(QFileInfo(copy.files.settingsFile).absolutePath(), error);
    ::umask(previousMask);
    if (!made) return false;
    if (!QDir::setCurrent(copy.files.workRoot)) {
        error = QStringLiteral("cannot enter the folder ") + copy.files.workRoot;
        return false;
    }
    Running() = copy;
    return true;
}

bool EnterRunningCopy(QString& error) {
    return EnterCopy(QCoreApplication::applicationDirPath(), error);
}

ProgramLayout RunningLayout() {
    if (Running()) return Running()->layout;
    const QString here = QDir::currentPath();
    return {here, here, here, false};
}

QString SettingsFilePath() { return Running() ? Running()->files.settingsFile : kSettingsFileName; }

QString WorkRoot() { return Running() ? Running()->files.workRoot : QDir::currentPath(); }

}  // namespace ruvo::paths
