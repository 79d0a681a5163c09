// The connection settings that choose the database driver (DB.DRIVER: "embedded" or "oci") and
// the Oracle client library folder (DB.CLIENTDIR). The agents and the version dialog read them
// from the environment (RUVO_ORACLE_DRIVER, RUVO_ORACLE_CLIENT_DIR), so applying them sets this
// process's environment, which the agents inherit; an empty setting leaves whatever the
// environment held when TOVRA started.
#pragma once

#include "controller/conf.h"

namespace ruvo::frontend {

inline const QString kDriverVariable = QStringLiteral("RUVO_ORACLE_DRIVER");
inline const QString kClientDirVariable = QStringLiteral("RUVO_ORACLE_CLIENT_DIR");

// Called before the agents start, so that they run with the driver the settings name.
void ApplyDatabaseDriver(const Conf& conf);

}  // namespace ruvo::frontend
