// PL/SQL block execution in the target session. The front end begins a block, stores its lines
// under "ENTRYPOINT" in the shared source store and ends it; PLSQL_END reads the block back, runs
// it in a transaction (blocking while the debug session controls it) and only after its reply
// commits or rolls back, so the front end learns the outcome before the transaction ends; when the
// front end has gone by then, the work is rolled back whatever it asked. A failed run keeps the
// block begun so that it can be run again.
#include "database_session.h"
#include "handler_support.h"
#include "plsqltext/plsqltext.h"
#include "sourcestore/sourcestore.h"

namespace ruvo::agent {

namespace msg = protocol::msg;

namespace {

const QString kBlockBegun = QStringLiteral("DC_PLSQL");
const QString kStorePath = QStringLiteral("VAR/SOURCEDB.MDB");
// End-of-transaction codes of PLSQL_END.
const QString kRollbackCode = QStringLiteral("1");
const QString kCommitCode = QStringLiteral("2");

QString& BlockState() { return CurrentSession().blockState; }

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The stored block, each line followed by a line feed; blockText grows as lines are read.
void ReadStoredBlock(QString& blockText) {
    CTextSourceDB store;
    store.OpenDB(kStorePath);
    store.OpenSourceRecordset(plsqltext::kEntryPointKey);
    while (!store.Eof()) {
        qint32 lineNumber = 0;
        blockText += store.FetchSource(lineNumber) + u'\n';
    }
    store.CloseDB();
}

// Ends the transaction as asked; the outcome goes to the log, errors are not passed on.
void EndTransaction(const QString& label, void (oracle::Session::*end)()) {
    qint32 number = 0;
    QString description;
    try {
        (RequireSession().*end)();
    } catch (const std::exception& error) {
        number = ErrorNumber(error);
        description = ErrorDescription(error);
    }
    WriteLog(msg::PLSQL_END, label + QString::number(number) + u'/' + description);
}

}  // namespace

namespace handler {

QString PLSQL_BEGIN(ReplyChannel& channel, const QString&) {
    BlockState() = kBlockBegun;
    SendReply(channel, {msg::RE_RESULT, msg::PLSQL_BEGIN, QString()});
    return {};
}

QString DATA(ReplyChannel& channel, const QString& message) {
    QString status;
    RunTrapped(msg::DATA, status, [&] {
        protocol::SplitFields(message, 1, protocol::kFieldDelimiter, 2);
        if (BlockState().isEmpty())
            throw Error(-20001, msg::DATA,
                        QStringLiteral("内部エラー: BEGINの前にDATAが呼ばれました。"));
    });
    SendReply(channel, {msg::RE_RESULT, msg::DATA, status});
    return {};
}

QString PLSQL_END(ReplyChannel& channel, const QString& message) {
    QString status;
    QString blockText;
    bool rollback = false;
    bool commit = false;
    try {
        if (BlockState().isEmpty())
            throw Error(-20001, msg::PLSQL_END,
                        QStringLiteral("内部エラー: BEGINの前にENDが呼ばれました。"));
        const QString endCode = protocol::SplitFields(message, 1)[1];
        rollback = endCode == kRollbackCode;
        commit = endCode == kCommitCode;
        WriteLog(msg::PLSQL_END, QStringLiteral("Rollback:") + TrueFalse(rollback));
        WriteLog(msg::PLSQL_END, QStringLiteral("Commit:") + TrueFalse(commit));
        ReadStoredBlock(blockText);
        RequireSession().BeginTrans();
        RequireDatabase()->ExecuteSQL(blockText);
        BlockState().clear();
    } catch (const std::exception& error) {
        const QString description = ErrorDescription(error);
        WriteLog(msg::PLSQL_END, blockText + u':' + description);
        WriteErrMsg(description);
        // A fresh transaction, so a commit or roll-back asked for acts on nothing of the failed
        // run.
        if (oracle::Session* session = CurrentSession().session.get()) {
            session->ResetTrans();
            try {
                session->BeginTrans();
            } catch (const std::exception&) {
                // The session is gone; the reply still says ERR.
            }
        }
        status = protocol::status::ERR;
    }
    SendReply(channel, {msg::RE_RESULT, msg::PLSQL_END, status});
    // A front end that has gone did not see the run end: nothing of it may become final.
    const bool frontEndLost = channel.FrontEndLost();
    if (frontEndLost)
        WriteLog(msg::PLSQL_END, QStringLiteral("Front end lost: the transaction is rolled back"));
    if (rollback || frontEndLost)
        EndTransaction(QStringLiteral("Rollback!:"), &oracle::Session::Rollback);
    else if (commit) EndTransaction(QStringLiteral("Commit!:"), &oracle::Session::CommitTrans);
    return {};
}

}  // namespace handler

}  // namespace ruvo::agent
