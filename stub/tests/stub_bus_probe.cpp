// A host tool that stops answering, for the stub's end-to-end tests: it exports a database object
// that takes every call and never replies, hands a statement to BRISEL, and once the stub is
// waiting on that object it asks the stub, from a second connection, what any other client could:
// its introspection, a second debug call, and a method the interface does not have. Each answer
// goes to standard output as one line, "<question> <error name or OK>", then it exits, which ends
// the stub's wait (the bus answers the stub's call for the vanished host).
#include "busdb/bus_types.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>
#include <climits>
#include <cstdio>

namespace {

const QString kDatabasePath = QStringLiteral("/org/ruvo/probe/Database");
// Long enough for a loaded machine; a stub that does not serve its bus while it waits never
// answers.
constexpr int kAnswerMs = 30000;

class SilentDatabase final : public QDBusVirtualObject {
public:
    int calls = 0;
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        message.setDelayedReply(true);
        ++calls;
        return true;
    }
};

QDBusMessage StubCall(const QString& method,
                      const QString& interfaceName = QStringLiteral("org.ruvo.RUVOStub")) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.ruvo.RUVOStub"),
                                          QStringLiteral("/RUVOStub"), interfaceName, method);
}

QString Outcome(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QStringLiteral("OK");
}

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ruvo::busdb::RegisterBusTypes();
    QDBusConnection host = QDBusConnection::sessionBus();
    SilentDatabase database;
    if (!host.registerVirtualObject(kDatabasePath, &database)) {
        Print(QStringLiteral("cannot export the database"));
        return 1;
    }
    QDBusMessage debugCall = StubCall(QStringLiteral("DbgExecuteSQL"));
    debugCall.setArguments(
        {QVariant::fromValue(
             ruvo::busdb::ObjectRef{host.baseService(), QDBusObjectPath(kDatabasePath)}),
         QStringLiteral("begin null; end;")});
    QDBusPendingCall pending = host.asyncCall(debugCall, INT_MAX);

    // Until the stub has called the silent database (the developer's confirmation comes first).
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(20);
    while (database.calls == 0 && !pending.isFinished() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (database.calls == 0) {
        Print(QStringLiteral("the stub never called the host"));
        return 1;
    }

    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other caller"));
    QDBusMessage introspect = StubCall(QStringLiteral("Introspect"),
                                       QStringLiteral("org.freedesktop.DBus.Introspectable"));
    const QDBusMessage described = other.call(introspect, QDBus::Block, kAnswerMs);
    Print(QStringLiteral("introspect ") + Outcome(described) +
          (described.arguments().value(0).toString().contains(QStringLiteral("DbgExecuteSQL"))
               ? QStringLiteral(" names DbgExecuteSQL")
               : QString()));
    QDBusMessage second = debugCall;
    Print(QStringLiteral("second call ") + Outcome(other.call(second, QDBus::Block, kAnswerMs)));
    Print(QStringLiteral("unknown method ") +
          Outcome(other.call(StubCall(QStringLiteral("NoSuchMethod")), QDBus::Block, kAnswerMs)));
    Print(QStringLiteral("first call still waiting ") +
          QString::fromLatin1(pending.isFinished() ? "no" : "yes"));
    return 0;
}
