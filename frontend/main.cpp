// TOVRA: the program is its main window. It runs in the folder of its work folder VAR: its own
// folder when built, the user's state folder when installed (paths/user_files.h). It ends when
// the window is closed.
#include "controller/command_line_args.h"
#include "log/log.h"
#include "paths/user_files.h"
#include "util/qt_translations.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ruvo::SetProgramName(QStringLiteral("TOVRA"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvo.TOVRA"));
    ruvo::frontend::InstallQtTranslations(app);
    QString error;
    if (!ruvo::paths::EnterRunningCopy(error))
        std::fprintf(stderr, "TOVRA: %s\n", qPrintable(error));
    ruvo::SetErrorBoxPresenter([](const QString& description) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("エラー"), description);
    });
    ruvo::frontend::frmTOVRA window(ruvo::frontend::CommandLineText(app.arguments().mid(1)));
    window.ShowAsConfigured();
    return app.exec();
}
