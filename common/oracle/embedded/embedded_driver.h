// The embedded driver: the database access interface as a client of ruvodb over its Unix-domain
// socket (see docs/ruvodb-protocol.md). Each database object is one server session.
#pragma once

#include "oracle/database.h"

#include <memory>
#include <vector>

namespace ruvo::oracle::embedded {

class EmbeddedDatabase;

class EmbeddedSession final : public Session {
public:
    std::shared_ptr<Database> OpenDatabase(const QString& name, const QString& connect, int options = 0) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void Rollback() override;
    void ResetTrans() override;

private:
    std::vector<std::shared_ptr<EmbeddedDatabase>> openDatabases();
    std::vector<std::weak_ptr<EmbeddedDatabase>> databases_;
};

}  // namespace ruvo::oracle::embedded
