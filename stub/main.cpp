// BRISEL, the host-tool stub. Started without a switch it registers itself with the session bus
// (its activation file) and then either shows the installer window (started directly, e.g. by
// TOVRA's install command) or serves host tools (started by the bus, which marks the start in the
// environment). /REGSERVER only registers, /UNREGSERVER only removes the registration; both end
// without a window. The activation file names this BRISEL, wherever it was installed.
//
// A started-by-the-bus stub lives as long as it is used: it ends a few seconds after its last call,
// and the bus starts it again for the next one.
#include "install_setting.h"
#include "installer_window.h"
#include "ruvo_stub.h"
#include "scripted_answers.h"
#include "service_registration.h"
#include "stub_desktop.h"
#include "stub_service.h"

#include "paths/program_layout.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kIdleExitMs = 5000;

bool IsSwitch(const QString& argument, const char* name) {
    return (argument.startsWith(u'/') || argument.startsWith(u'-')) &&
           argument.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

int Serve(const QString& tovraFolder) {
    ruvo::stub::QtStubDesktop desktop;
    ruvo::stub::RUVOStub stub(desktop, tovraFolder);
    ruvo::stub::StubService service(stub);
    if (!service.publish(QDBusConnection::sessionBus())) {
        std::fprintf(stderr, "BRISEL: cannot serve org.ruvo.RUVOStub on the session bus\n");
        return 1;
    }
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kIdleExitMs);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (service.busy()) idle.start();
        else QCoreApplication::quit();
    });
    QObject::connect(&service, &ruvo::stub::StubService::callFinished, &idle,
                     qOverload<>(&QTimer::start));
    idle.start();
    return QApplication::exec();
}

// Registers this BRISEL, wherever it lies, for the user; complains when the file cannot be written.
bool Register() {
    if (ruvo::stub::RegisterServer(QCoreApplication::applicationFilePath())) return true;
    std::fprintf(stderr, "BRISEL: cannot write %s\n", qPrintable(ruvo::stub::ActivationFilePath()));
    return false;
}

// The switches end without a window, so they need no display.
int RunSwitch(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 1 && IsSwitch(arguments.first(), "REGSERVER"))
        return Register() ? 0 : 1;
    if (arguments.size() == 1 && IsSwitch(arguments.first(), "UNREGSERVER"))
        return ruvo::stub::UnregisterServer() ? 0 : 1;
    std::fprintf(stderr, "usage: BRISEL [/REGSERVER | /UNREGSERVER]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return RunSwitch(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BRISEL"));
    QApplication::setQuitOnLastWindowClosed(false);
    const bool startedByBus = qEnvironmentVariableIsSet("DBUS_STARTER_BUS_TYPE");
    // TOVRA, started from here, must not think that the bus started it.
    qunsetenv("DBUS_STARTER_BUS_TYPE");
    qunsetenv("DBUS_STARTER_ADDRESS");

    Register();
    ruvo::stub::ScriptedAnswers::InstallFromEnvironment();
    // TOVRA's folder: beside the stub in a build, the copy's program folder when installed.
    const QString tovraFolder =
        ruvo::paths::LayoutOf(QApplication::applicationDirPath()).programFolder;
    if (startedByBus) return Serve(tovraFolder);
    ruvo::stub::frmRUVOStub(tovraFolder).Install();
    return 0;
}
