// The install-folder setting; see install_setting.h.
#include "install_setting.h"

#include "log/log.h"

#include <QSettings>

namespace ruvo::stub {

namespace {
const QString kInstallDirKey = QStringLiteral("Install/Dir");
}

QString ReadInstallDirSetting() {
    return QSettings(QStringLiteral("RUVO"), QStringLiteral("RUVO"))
        .value(kInstallDirKey, QString())
        .toString();
}

void WriteInstallDirSetting(const QString& folder) {
    QSettings settings(QStringLiteral("RUVO"), QStringLiteral("RUVO"));
    settings.setValue(kInstallDirKey, folder);
    settings.sync();
}

QString GetInstallDir(const QString& stubFolder) {
    QString folder = ReadInstallDirSetting();
    if (folder.isEmpty()) folder = stubFolder;
    return AppendIfMissing(folder, u'/');
}

}  // namespace ruvo::stub
