// Where one user's settings file TOVRA.INI and work folder VAR/ are. Run from a program folder the
// user may write (a build), they sit in it, as they always have. Run from an installed copy, or
// from a folder the user may not write, they go to the user's XDG folders, so that one shared,
// read-only copy serves every user: VAR/ below $XDG_STATE_HOME/ruvo and TOVRA.INI in
// $XDG_CONFIG_HOME/ruvo (~/.local/state and ~/.config when unset or not absolute). Names and
// formats stay the same. TOVRA, its agents and the stub all find them here.
#pragma once

#include "paths/program_layout.h"

#include <QProcessEnvironment>
#include <QString>

namespace ruvo::paths {

struct UserFiles {
    QString workRoot;      // holds VAR/ and the programs' instance locks
    QString settingsFile;  // TOVRA.INI
};

// `programFolderWritable`: whether this user may write the layout's program folder.
UserFiles UserFilesOf(
    const ProgramLayout& layout, bool programFolderWritable,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The running program's copy and files. EnterCopy finds them from the folder of a program of the
// copy (EnterRunningCopy: the running executable's), creates the user's folders (owner only) and
// makes the work root the current directory; false with `error` set when a folder cannot be made
// or entered. Until then (as in tests that drive a program's code without its main), every folder
// is the current directory and TOVRA.INI lies there.
bool EnterCopy(const QString& executableFolder, QString& error);
bool EnterRunningCopy(QString& error);
ProgramLayout RunningLayout();
QString SettingsFilePath();
QString WorkRoot();

}  // namespace ruvo::paths
