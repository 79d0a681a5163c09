// The host tool's side of the bus: its own database object exported as org.ruvo.OraDatabase, so
// that the stub runs the statement in the host's session. Calls are served on the host's event
// loop; a statement blocks that loop until it ends, as a host's database object would. Bind
// parameters the stub sends are added to the host's own collection for the one statement and
// removed again; statement objects made by CreateSQL live below the database's path until the
// export is withdrawn.
#pragma once

#include "oracle/database.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <map>
#include <memory>

namespace ruvo::busdb {

class DatabaseExport final : public QDBusVirtualObject {
public:
    // Exports `database` on `bus` at `path`; check exported().
    DatabaseExport(std::shared_ptr<oracle::Database> database, QDBusConnection bus,
                   const QString& path);
    ~DatabaseExport() override;
    DatabaseExport(const DatabaseExport&) = delete;
    DatabaseExport& operator=(const DatabaseExport&) = delete;

    bool exported() const { return exported_; }
    QString path() const { return path_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage serveDatabase(const QDBusMessage& message);
    QDBusMessage serveStatement(const QDBusMessage& message);
    // Runs `statement` with the caller's parameters in the host's collection; the reply carries
    // `first` and the parameters' values afterwards.
    template <typename Statement> QDBusMessage withParameters(const QDBusMessage& message,
                                                              int parametersIndex,
                                                              Statement&& statement);

    std::shared_ptr<oracle::Database> database_;
    QDBusConnection bus_;
    QString path_;
    bool exported_ = false;
    std::map<QString, std::unique_ptr<oracle::SqlStatement>> statements_;  // by object path
    int nextStatement_ = 1;
};

}  // namespace ruvo::busdb
