// Where the programs of one copy of RUVO lie. Built, every program, the help and the interface
// files sit in one program folder (the build's bin/). Installed under a prefix, the programs a
// user calls are in <prefix>/bin, the agents and the stub in <prefix>/lib/ruvo and the help in
// <prefix>/share/ruvo. Any program of a copy recognises the copy's shape from its own folder.
#pragma once

#include <QString>

namespace ruvo::paths {

// The folders below an installation prefix; the install rules use the same names.
inline const QString kInstalledProgramDir = QStringLiteral(RUVO_INSTALL_BINDIR);
inline const QString kInstalledHelperDir = QStringLiteral(RUVO_INSTALL_HELPERDIR);
inline const QString kInstalledDataDir = QStringLiteral(RUVO_INSTALL_DATADIR);

struct ProgramLayout {
    QString programFolder;  // TOVRA, ruvosql, ruvodb
    QString helperFolder;   // MIREL, NUBIS, BRISEL
    QString dataFolder;     // help/
    bool installed = false;
};

// The copy whose program runs from `executableFolder`: installed when that folder is the program
// or helper folder of a prefix that has both; otherwise one folder holds everything.
ProgramLayout LayoutOf(const QString& executableFolder);

}  // namespace ruvo::paths
