// The embedded driver: the database access interface as a client of ruvodb over its Unix-domain
// socket (see docs/ruvodb-protocol.md). Each database object is one server session.
#pragma once

#include "oracle/session_databases.h"

namespace ruvo::oracle::embedded {

class EmbeddedDatabase;

}  // namespace ruvo::oracle::embedded

// Instantiated where the database class is complete.
extern template class ruvo::oracle::SessionOfDatabases<ruvo::oracle::embedded::EmbeddedDatabase>;

namespace ruvo::oracle::embedded {

class EmbeddedSession final : public SessionOfDatabases<EmbeddedDatabase> {
public:
    std::shared_ptr<Database> OpenDatabase(const QString& name, const QString& connect,
                                           int options = 0) override;
};

}  // namespace ruvo::oracle::embedded
