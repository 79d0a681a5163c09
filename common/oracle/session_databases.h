// What every driver's session does the same way: it keeps the databases it opened, and a
// transaction call reaches each of them that is still open. Db provides isOpen(),
// beginTransaction(), commitTransaction() and rollbackTransaction().
#pragma once

#include "oracle/database.h"

#include <memory>
#include <vector>

namespace ruvo::oracle {

template <typename Db> class SessionOfDatabases : public Session {
public:
    void BeginTrans() override {
        for (auto& db : openDatabases()) db->beginTransaction();
    }
    void CommitTrans() override {
        for (auto& db : openDatabases()) db->commitTransaction();
    }
    void Rollback() override {
        for (auto& db : openDatabases()) db->rollbackTransaction();
    }
    void ResetTrans() override {
        for (auto& db : openDatabases()) {
            try {
                db->rollbackTransaction();
            } catch (const DatabaseError&) {
            }
        }
    }

protected:
    std::shared_ptr<Db> track(std::shared_ptr<Db> database) {
        databases_.push_back(database);
        return database;
    }

private:
    std::vector<std::shared_ptr<Db>> openDatabases() {
        std::vector<std::shared_ptr<Db>> open;
        std::erase_if(databases_, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : databases_)
            if (auto db = weak.lock(); db && db->isOpen()) open.push_back(std::move(db));
        return open;
    }

    std::vector<std::weak_ptr<Db>> databases_;
};

// A statement object that runs its text through the database again on each Refresh (and once
// when made), with the parameters as they stand then.
std::unique_ptr<SqlStatement> MakeRefreshingStatement(std::shared_ptr<Database> database,
                                                      QString sql);

}  // namespace ruvo::oracle
