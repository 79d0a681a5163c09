// The statement object every driver hands out from CreateSQL.
#include "oracle/session_databases.h"

namespace ruvo::oracle {
namespace {

class RefreshingStatement final : public SqlStatement {
public:
    // The statement holds the database by shared_ptr, so the database stays alive for as long as
    // the statement does.
    RefreshingStatement(std::shared_ptr<Database> database, QString sql)
        : database_(std::move(database)), sql_(std::move(sql)) {
        // Running the text in the constructor means an error from ExecuteSQL leaves the
        // construction, and no statement is returned.
        Refresh();
    }
    void Refresh() override { database_->ExecuteSQL(sql_); }

private:
    std::shared_ptr<Database> database_;
    QString sql_;
};

}  // namespace

std::unique_ptr<SqlStatement> MakeRefreshingStatement(std::shared_ptr<Database> database,
                                                      QString sql) {
    return std::make_unique<RefreshingStatement>(std::move(database), std::move(sql));
}

}  // namespace ruvo::oracle
