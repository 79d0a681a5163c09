// The stub's side of the bus: a host's exported database object (org.ruvo.OraDatabase) behind the
// database access interface, so the stub's sequence runs on it like on any database. Bind
// parameters stay in this proxy's own collection and travel with each statement; the host's
// answers, errors included, come back as they were raised there. Calls wait without a time-out:
// a debugged statement runs as long as the developer steps through it, and meanwhile the stub's own
// object keeps answering on the bus (the wait runs the event loop).
#pragma once

#include "bus_types.h"
#include "oracle/database.h"

#include <QDBusConnection>

namespace ruvo::busdb {

class DatabaseProxy final : public oracle::Database {
public:
    DatabaseProxy(QDBusConnection bus, ObjectRef object);

    const ObjectRef& object() const { return object_; }

    qint64 ExecuteSQL(const QString& sql) override;
    QString Connect() const override;
    // Queries stay with the host: a host never hands its object over for one.
    std::unique_ptr<oracle::Dynaset> CreateDynaset(const QString& sql, int options = 0) override;
    std::unique_ptr<oracle::SqlStatement> CreateSQL(const QString& sql, int options = 0) override;
    // The host owns its session; nothing to end from here.
    void Close() override {}

    qint32 LastServerErr() const override;
    qint32 LastServerErrPos() const override;
    void LastServerErrReset() override;

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments) const;

    QDBusConnection bus_;
    ObjectRef object_;
};

// A statement object the host exported (from its own CreateSQL or through the stub's).
class StatementProxy final : public oracle::SqlStatement {
public:
    StatementProxy(QDBusConnection bus, ObjectRef object);
    const ObjectRef& object() const { return object_; }
    void Refresh() override;

private:
    QDBusConnection bus_;
    ObjectRef object_;
};

// Sends a method call and waits for its reply without a time-out, serving the event loop; an error
// reply is thrown as the error it carries (DatabaseError when it came from the host's database).
QDBusMessage CallWithoutTimeout(const QDBusConnection& bus, const ObjectRef& object,
                                const QString& interfaceName, const QString& method,
                                const QVariantList& arguments);

}  // namespace ruvo::busdb
