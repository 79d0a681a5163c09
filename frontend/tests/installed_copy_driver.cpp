// TOVRA's window as an installed copy runs it, for the package test
// (scripts/tests/package_test.sh): offscreen, the real program's dialogs cannot be worked from
// outside, so this program enters the copy whose TOVRA lies in the folder given as the first
// argument (its helper and data folders, the user's TOVRA.INI and work folder, exactly as TOVRA's
// main does from there), opens the main window with the rest of the command line, chooses the
// version item, prints every message box it showed as "title: text", and closes the window, which
// saves TOVRA.INI where the copy keeps it.
//   installed_copy_driver /usr/bin DBUSER=system DBID=ORCL     (password in TOVRA_DBPWD)
#include "controller/command_line_args.h"
#include "log/log.h"
#include "paths/user_files.h"
#include "test_support.h"
#include "windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ruvo::SetProgramName(QStringLiteral("TOVRA"));
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: installed_copy_driver TOVRA_FOLDER [TOVRA ARGUMENTS...]\n");
        return 2;
    }
    QString error;
    if (!ruvo::paths::EnterCopy(arguments.at(1), error)) {
        std::fprintf(stderr, "installed_copy_driver: %s\n", qPrintable(error));
        return 1;
    }
    QStringList boxes;
    {
        ruvo::frontend::test::MessageBoxAcceptor acceptor;
        ruvo::frontend::frmTOVRA window(ruvo::frontend::CommandLineText(arguments.mid(2)));
        window.ShowAsConfigured();
        QAction* version = window.findChild<QAction*>(QStringLiteral("itemVersion"));
        if (!version) {
            std::fprintf(stderr, "installed_copy_driver: the window has no version item\n");
            return 1;
        }
        version->trigger();
        window.close();
        boxes = acceptor.boxes;
    }
    std::fputs(qPrintable(boxes.join(u'\n') + u'\n'), stdout);
    return 0;
}
