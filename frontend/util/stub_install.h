// TOVRA's commands around the host-tool stub and the help (module M84 and the logic of the three
// menu handlers): installing copies BRISEL.EX_ to BRISEL in the stub folder and starts it, which
// registers it with the session bus and opens its installer window; uninstalling has BRISEL
// remove its registration, deletes it and deletes the per-user RUVO settings; the help is
// help/index.html beside TOVRA, opened by the desktop or in the program's own viewer. The main
// window wires these to its menu items under its own re-entry gates and shows the messages below.
#pragma once

#include <QString>

class QWidget;

namespace ruvo::frontend {

inline const QString kUninstalledText = QStringLiteral("アンインストールしました。");
inline const QString kUninstallFailedText = QStringLiteral("アンインストールに失敗しました。");
inline const QString kHelpTitle = QStringLiteral("ヘルプ");
inline const QString kHelpMissingText = QStringLiteral(
    "ヘルプがインストールされていません。\r\nTOVRA.EXEのあるフォルダの中に、HELPフォルダがあるか確認してください。");

// BRISEL lies in the copy whose TOVRA is in the per-user install setting (RUVO / Install / Dir),
// or in `programFolder` when that is empty: beside TOVRA in a build, in the helper folder of an
// installed copy.
// Every step runs whatever the previous one did; always true.
bool InstallStub(const QString& programFolder);
// True when BRISEL was deleted and the settings removed; a missing BRISEL fails and keeps them.
// In an installed copy BRISEL stays (the package owns it): true when it unregistered itself.
bool UninstallStub(const QString& programFolder);
// The help's first page: help/index.html below the copy's data folder (TOVRA's folder in a build).
QString HelpIndexPath(const QString& dataFolder);

// The uninstall command's message: information or error icon, the program's default title.
void ShowUninstallResult(QWidget* parent, bool uninstalled);
// The help command's message when the help's first page is missing.
void ShowHelpMissing(QWidget* parent);

}  // namespace ruvo::frontend
