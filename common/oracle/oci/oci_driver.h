// The Oracle driver: the database access interface on a real Oracle database through ODPI-C.
// Each database object is one Oracle connection; the database name is Oracle's connect
// identifier as the client resolves it (a TNS alias with TNS_ADMIN, or Easy Connect
// "host[:port]/service"). Numbers and messages of failures are the database's own.
#pragma once

#include "oracle/session_databases.h"

namespace ruvo::oracle::oci {

class OciDatabase;

}  // namespace ruvo::oracle::oci

// Instantiated where the database class is complete.
extern template class ruvo::oracle::SessionOfDatabases<ruvo::oracle::oci::OciDatabase>;

namespace ruvo::oracle::oci {

class OciSession final : public SessionOfDatabases<OciDatabase> {
public:
    std::shared_ptr<Database> OpenDatabase(const QString& name, const QString& connect,
                                           int options = 0) override;
};

}  // namespace ruvo::oracle::oci
