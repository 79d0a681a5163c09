// The database access interface: sessions, databases, forward-only query results and statement
// objects, as the agents, the front end's version dialog and the stub use them. Drivers implement
// it (the embedded ruvodb client, Oracle through its client library, the stub's D-Bus proxy), so
// callers never see which one runs. Every failing operation throws DatabaseError with the
// database's number and message.
#pragma once

#include "oracle/database_error.h"
#include "oracle/oracle_codes.h"
#include "oracle/parameters.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace ruvo::oracle {

// Rows of a query, read forward once. (Eof stands for the interface's EOF, a macro name in C.)
class Dynaset {
public:
    virtual ~Dynaset() = default;
    virtual bool Eof() const = 0;
    virtual void MoveNext() = 0;
    // The current row's value of a column, by name without regard to case.
    virtual QVariant Fields(const QString& name) const = 0;
    virtual QStringList FieldNames() const = 0;
};

// A statement that ran once when created and runs again, with the parameters' current values, on
// each Refresh.
class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    virtual void Refresh() = 0;
};

class Database {
public:
    virtual ~Database() = default;

    Parameters& parameters() { return parameters_; }

    // Runs one SQL statement or anonymous PL/SQL block with the current parameters and returns
    // when it has ended; the number of rows it processed. Outside BeginTrans each statement is
    // committed on success.
    virtual qint64 ExecuteSQL(const QString& sql) = 0;
    // The logged-on user name.
    virtual QString Connect() const = 0;
    virtual std::unique_ptr<Dynaset> CreateDynaset(const QString& sql, int options = 0) = 0;
    virtual std::unique_ptr<SqlStatement> CreateSQL(const QString& sql, int options = 0) = 0;
    // Ends the session (its open transaction is rolled back). Never throws; later calls fail.
    virtual void Close() = 0;
    // The one member that may be called from another thread while a call runs: asks the database
    // to stop that call, which then fails with ORA-01013. Does nothing when no call runs; never
    // throws. A driver that cannot interrupt its calls lets them run to their end.
    virtual void Cancel() {}

    // The number and position of the last error the database reported, kept until reset.
    virtual qint32 LastServerErr() const { return lastServerErr_; }
    virtual qint32 LastServerErrPos() const { return lastServerErrPos_; }
    virtual void LastServerErrReset() { lastServerErr_ = lastServerErrPos_ = 0; }

protected:
    void recordServerError(qint32 number, qint32 position) {
        lastServerErr_ = number;
        lastServerErrPos_ = position;
    }

private:
    Parameters parameters_;
    qint32 lastServerErr_ = 0;
    qint32 lastServerErrPos_ = 0;
};

class Session {
public:
    virtual ~Session() = default;

    // name: the connect identifier (service); connect: user name, "/", password.
    virtual std::shared_ptr<Database> OpenDatabase(const QString& name, const QString& connect,
                                                   int options = 0) = 0;

    // Transactions span every database opened from this session and still open. BeginTrans in a
    // transaction keeps it; CommitTrans and Rollback without one commit or roll back what the
    // session has; ResetTrans rolls back and never throws.
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;
    virtual void ResetTrans() = 0;
};

// A session of the named driver: "embedded" (the default, also for an empty name) or "oci" (a
// real Oracle database). The environment variable RUVO_ORACLE_DRIVER overrides the default. An
// unknown name throws DatabaseError number 5.
std::unique_ptr<Session> CreateSession(const QString& driver = QString());

}  // namespace ruvo::oracle
