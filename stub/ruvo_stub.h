// RUVOStub: what the stub does for a host tool. DbgExecuteSQL asks the developer, prepares the
// host's own session for debugging, starts TOVRA attached to it, runs the statement there while
// TOVRA steps through it, detaches with a second TOVRA start and hands the result or the
// statement's error back. The host's database object arrives as an oracle::Database (over the bus
// it is a proxy of the host's object), so the sequence reads the same whatever carries it.
//
// Errors of the statement that reach the host through the stub carry the source
// "RUVO Stub Module"; errors of the undebugged paths (No, TOVRA not started) pass through as the
// host's database raised them.
#pragma once

#include "log/error.h"
#include "oracle/database.h"
#include "stub_desktop.h"

#include <QString>
#include <memory>

namespace ruvo::stub {

inline const QString kStubErrorSource = QStringLiteral("RUVO Stub Module");

class RUVOStub {
public:
    // stubFolder: where TOVRA is looked for when no install folder is set: the running stub's own
    // folder in a build, the program folder of its copy when installed.
    RUVOStub(StubDesktop& desktop, QString stubFolder);

    // strSQL is in and out: after a debugged run it holds the statement as it ran (FormatSQL).
    qint32 DbgExecuteSQL(oracle::Database& odb, QString& strSQL,
                         const QString& strOraUser = QString(),
                         const QString& strOraPwd = QString(),
                         const QString& strOraService = QString());
    std::unique_ptr<oracle::SqlStatement> DbgCreateSQL(oracle::Database& odb, const QString& strSQL,
                                                       qint32 dwOptions);
    void DbgRefresh(oracle::SqlStatement& ostOraStmtObject);

private:
    static bool SetPlsqlDebug(oracle::Database& db);
    static bool InitDebugSession(oracle::Database& db, QString& debugSessionId);
    static bool DebugOn(oracle::Database& db);
    static bool DebugOff(oracle::Database& db);
    void SaveError(const std::optional<Error>& pending);
    void RaiseSavedError();

    StubDesktop& desktop_;
    QString stubFolder_;
    // The error SaveError kept; `savedThisCall` limits RaiseSavedError to the call that saved it.
    qint32 savedNumber_ = 0;
    QString savedDescription_;
    bool savedThisCall_ = false;
};

}  // namespace ruvo::stub
