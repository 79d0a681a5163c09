// The stub's activation file; see service_registration.h.
#include "service_registration.h"

#include "stub_service.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace ruvo::stub {

QString ActivationFilePath() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/dbus-1/services/") + kStubServiceName +
           QStringLiteral(".service");
}

QString ActivationFileText(const QString& executablePath) {
    // The desktop-entry Exec rules: a path with blanks or quotes is quoted, '"', '\' escaped.
    QString exec = executablePath;
    exec.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    if (exec.contains(u' ') || exec != executablePath) exec = u'"' + exec + u'"';
    return QStringLiteral("[D-BUS Service]\nName=") + kStubServiceName + QStringLiteral("\nExec=") +
           exec + u'\n';
}

bool RegisterServer(const QString& executablePath) {
    const QString path = ActivationFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(ActivationFileText(executablePath).toUtf8());
    return file.commit();
}

bool UnregisterServer() {
    const QString path = ActivationFilePath();
    return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace ruvo::stub
