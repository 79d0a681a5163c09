// BRISEL, the host-tool stub. Started without a switch it registers itself with the session bus
// (its activation file) and then either shows the installer window (started directly, e.g. by
// TOVRA's install command) or serves host tools (started by the bus, which marks the start in the
// environment). /UNREGSERVER removes the registration and ends without a window.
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

int Serve(const QString& stubFolder) {
    ruvo::stub::QtStubDesktop desktop;
    ruvo::stub::RUVOStub stub(desktop, stubFolder);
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
    QObject::connect(&service, &ruvo::stub::StubService::callFinished, &idle, qOverload<>(&QTimer::start));
    idle.start();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BRISEL"));
    QApplication::setQuitOnLastWindowClosed(false);
    const bool startedByBus = qEnvironmentVariableIsSet("DBUS_STARTER_BUS_TYPE");
    // TOVRA, started from here, must not think that the bus started it.
    qunsetenv("DBUS_STARTER_BUS_TYPE");
    qunsetenv("DBUS_STARTER_ADDRESS");

    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty()) {
        if (arguments.size() == 1 && IsSwitch(arguments.first(), "UNREGSERVER"))
            return ruvo::stub::UnregisterServer() ? 0 : 1;
        std::fprintf(stderr, "usage: BRISEL [/UNREGSERVER]\n");
        return 2;
    }

    if (!ruvo::stub::RegisterServer(QApplication::applicationFilePath()))
        std::fprintf(stderr, "BRISEL: cannot write %s\n", qPrintable(ruvo::stub::ActivationFilePath()));
    ruvo::stub::ScriptedAnswers::InstallFromEnvironment();
    const QString stubFolder = QApplication::applicationDirPath();
    if (startedByBus) return Serve(stubFolder);
    ruvo::stub::frmRUVOStub(stubFolder).Install();
    return 0;
}
