// The installed shape is recognised by the folder names and the presence of both program
// folders, so a build folder that happens to be called bin/ stays a build folder.
#include "paths/program_layout.h"

#include <QDir>
#include <QFileInfo>

namespace ruvo::paths {

namespace {

// The prefix when `folder` is its `below` folder, else empty.
QString PrefixAbove(const QString& folder, const QString& below) {
    const QString suffix = u'/' + below;
    if (!folder.endsWith(suffix)) return QString();
    const QString prefix = folder.chopped(suffix.size());
    return prefix.isEmpty() ? QStringLiteral("/") : prefix;
}

}  // namespace

ProgramLayout LayoutOf(const QString& executableFolder) {
    const QString folder = QDir::cleanPath(QFileInfo(executableFolder).absoluteFilePath());
    QString prefix = PrefixAbove(folder, kInstalledHelperDir);
    if (prefix.isEmpty()) prefix = PrefixAbove(folder, kInstalledProgramDir);
    const QDir root(prefix);
    if (!prefix.isEmpty() && QFileInfo(root.filePath(kInstalledProgramDir)).isDir() &&
        QFileInfo(root.filePath(kInstalledHelperDir)).isDir())
        return {QDir::cleanPath(root.filePath(kInstalledProgramDir)),
                QDir::cleanPath(root.filePath(kInstalledHelperDir)),
                QDir::cleanPath(root.filePath(kInstalledDataDir)), true};
    return {folder, folder, folder, false};
}

}  // namespace ruvo::paths
