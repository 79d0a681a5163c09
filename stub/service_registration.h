// Registration of the stub with the session bus: a D-Bus activation file
// $XDG_DATA_HOME/dbus-1/services/org.ruvo.RUVOStub.service (XDG_DATA_HOME defaulting to
// ~/.local/share) whose Exec line is this executable, so a host's call starts the stub on demand.
// Registering replaces the file; unregistering removes it. The bus re-reads its service folders
// when they change, so no restart of the bus is needed.
#pragma once

#include <QString>

namespace ruvo::stub {

QString ActivationFilePath();

// The file's text for the executable at `executablePath`.
QString ActivationFileText(const QString& executablePath);

// False when the file could not be written or removed (a missing file counts as removed).
bool RegisterServer(const QString& executablePath);
bool UnregisterServer();

}  // namespace ruvo::stub
