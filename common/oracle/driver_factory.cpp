// Driver selection: the embedded ruvodb client, or Oracle through its client library. (The stub's
// D-Bus proxy is made by the stub itself from the host's object, never by name.)
#include "oracle/database.h"

#include "oracle/embedded/embedded_driver.h"
#include "oracle/oci/oci_driver.h"

namespace ruvo::oracle {

std::unique_ptr<Session> CreateSession(const QString& driver) {
    QString name = driver;
    if (name.isEmpty()) name = qEnvironmentVariable("RUVO_ORACLE_DRIVER");
    if (name.isEmpty() || name == QLatin1String("embedded"))
        return std::make_unique<embedded::EmbeddedSession>();
    if (name == QLatin1String("oci")) return std::make_unique<oci::OciSession>();
    throwInvalidCall(QStringLiteral("unknown database driver ") + name);
}

}  // namespace ruvo::oracle
