// The environment as TOVRA found it is remembered on first use, so clearing a setting brings
// back the value the user started TOVRA with rather than the last one applied.
#include "controller/database_driver.h"

#include <QHash>

namespace ruvo::frontend {
namespace {

// Sets one variable from its setting; an empty setting restores what TOVRA started with, so that
// clearing a setting undoes it.
void applyVariable(const QString& name, const QString& setting) {
    static QHash<QString, QByteArray> initial;
    if (!initial.contains(name)) initial.insert(name, qgetenv(name.toLatin1().constData()));
    const QByteArray key = name.toLatin1();
    const QByteArray value = setting.isEmpty() ? initial.value(name) : setting.toLocal8Bit();
    if (value.isNull()) qunsetenv(key.constData());
    else qputenv(key.constData(), value);
}

}  // namespace

void ApplyDatabaseDriver(const Conf& conf) {
    applyVariable(kDriverVariable, conf.DB_DRIVER.trimmed());
    applyVariable(kClientDirVariable, conf.DB_CLIENTDIR.trimmed());
}

}  // namespace ruvo::frontend
