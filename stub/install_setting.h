// The per-user setting that tells the stub where TOVRA lies: QSettings("RUVO", "RUVO"), group
// Install, key Dir (~/.config/RUVO/RUVO.conf). The installer window writes it; the stub reads it
// for every debug run; TOVRA's uninstall command deletes the whole RUVO entry.
#pragma once

#include <QString>

namespace ruvo::stub {

// The stored folder as the user typed or picked it; empty when missing.
QString ReadInstallDirSetting();
void WriteInstallDirSetting(const QString& folder);

// The folder of TOVRA with a trailing "/": the setting, or the stub's own folder when the setting
// is empty.
QString GetInstallDir(const QString& stubFolder);

}  // namespace ruvo::stub
