// The Oracle client library, reached through ODPI-C: one ODPI-C context per process, made on the
// first logon. ODPI-C loads libclntsh (Instant Client 19 or later) at that moment, from the folder
// named by RUVO_ORACLE_CLIENT_DIR when it is set, otherwise along the library search path
// (LD_LIBRARY_PATH); nothing of Oracle's is linked. Failures of any ODPI-C call become
// DatabaseError with the database's (or ODPI-C's) own number and message.
#pragma once

#include "oracle/database_error.h"

#include <dpi.h>

#include <QString>

namespace ruvo::oracle::oci {

inline constexpr const char* kClientDirVariable = "RUVO_ORACLE_CLIENT_DIR";

// The process's context; throws when the client library cannot be loaded (DPI-1047 and a line
// on how to install it and where it was looked for).
dpiContext* Context();

// The error of the last failed ODPI-C call on this thread, as the interface reports it: ORA-
// errors keep their number, ODPI-C's own (DPI-nnnn) carry that number.
DatabaseError LastError();

// Calls that fail throw LastError().
inline void Check(int status) {
    if (status != DPI_SUCCESS) throw LastError();
}

// What a user reads after DPI-1047: how to install the client library and where it is looked for.
QString ClientLibraryHint(const QString& clientDir);

}  // namespace ruvo::oracle::oci
