// TOVRA: the program is its main window. It runs in its own folder, where its agents, the
// settings file and the work folder VAR live, and ends when the window is closed.
#include "controller/command_line_args.h"
#include "log/log.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ruvo::SetProgramName(QStringLiteral("TOVRA"));
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ruvo::SetErrorBoxPresenter([](const QString& description) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("エラー"), description);
    });
    ruvo::frontend::frmTOVRA window(ruvo::frontend::CommandLineText(app.arguments().mid(1)));
    window.ShowAsConfigured();
    return app.exec();
}
