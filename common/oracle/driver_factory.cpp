// Driver selection. Only the embedded driver exists so far; the real Oracle client and the stub's
// D-Bus proxy register here when they arrive.
#include "oracle/database.h"

#include "oracle/embedded/embedded_driver.h"

#include <cstdlib>

namespace ruvo::oracle {

std::unique_ptr<Session> CreateSession(const QString& driver) {
    QString name = driver;
    if (name.isEmpty()) name = qEnvironmentVariable("RUVO_ORACLE_DRIVER");
    if (name.isEmpty() || name == QLatin1String("embedded")) return std::make_unique<embedded::EmbeddedSession>();
    throwInvalidCall(QStringLiteral("unknown database driver ") + name);
}

}  // namespace ruvo::oracle
