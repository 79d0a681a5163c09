// ruvosql as a host tool of the RUVO stub: the DEBUG command hands a statement to BRISEL
// (org.ruvo.RUVOStub on the session bus, started by the bus when needed), which debugs it in this
// client's own session. For the length of the call the client's database object is exported on the
// bus (org.ruvo.OraDatabase) and the client keeps serving the stub's calls on it while it waits;
// the wait has no time-out, as the developer may step through the statement for as long as they
// like.
#pragma once

#include "log/error.h"

#include <QString>
#include <memory>

namespace ruvo::oracle {
class Database;
}

namespace ruvo::ruvosql {

struct StubOutcome {
    bool succeeded = false;
    qint32 result = 0;  // DbgExecuteSQL's value when it succeeded
    QString statement;  // the statement as the stub left it (rewritten when it was debugged)
    Error error{0, QString(), QString()};  // number, source and description when it failed
};

// user, password and service go to TOVRA so that its debug agent can log on.
StubOutcome DebugThroughStub(const std::shared_ptr<oracle::Database>& database,
                             const QString& statement, const QString& user, const QString& password,
                             const QString& service);

}  // namespace ruvo::ruvosql
