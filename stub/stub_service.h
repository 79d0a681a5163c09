// RUVOStub on the session bus: the object /RUVOStub with the interface org.ruvo.RUVOStub, turning
// each call into a call of RUVOStub on proxies of the host's objects and each failure into an
// org.ruvo.Error reply. One call runs at a time (a debug run owns the developer's attention and
// TOVRA's port); a call that arrives while one runs is refused with kBusyErrorName, and a method
// the interface does not have with UnknownMethod.
#pragma once

#include "ruvo_stub.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>

namespace ruvo::stub {

inline const QString kStubServiceName = QStringLiteral("org.ruvo.RUVOStub");
inline const QString kStubObjectPath = QStringLiteral("/RUVOStub");
inline const QString kStubInterface = QStringLiteral("org.ruvo.RUVOStub");
// The error of a call that arrives while another one runs.
inline const QString kBusyErrorName = QStringLiteral("org.ruvo.RUVOStub.Busy");

class StubService final : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit StubService(RUVOStub& stub);

    // Registers the object and claims the bus name; false when either fails.
    bool publish(QDBusConnection bus);
    bool busy() const { return busy_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

signals:
    // A call has ended (replied to); the process may end once no calls come.
    void callFinished();

private:
    QDBusMessage dbgExecuteSQL(const QDBusMessage& message, const QDBusConnection& connection);
    QDBusMessage dbgCreateSQL(const QDBusMessage& message, const QDBusConnection& connection);
    QDBusMessage dbgRefresh(const QDBusMessage& message, const QDBusConnection& connection);

    RUVOStub& stub_;
    bool busy_ = false;
};

}  // namespace ruvo::stub
