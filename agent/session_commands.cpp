// Session commands: open, prepare, attach, detach and close the agent's one database session.
// SSN_BEGIN keeps an open connection rather than replacing it ("ALREADY_SET"), so a front end that
// retries never loses the session its other commands run on; the password reaches the database
// and nothing else (the log masks it with a fixed number of stars, which tells nothing of its
// length). A refused logon leaves the database's message in the error file.
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "handler_support.h"

namespace ruvo::agent::handler {

namespace msg = protocol::msg;

namespace {

const QString kPasswordMask = QStringLiteral("********");

}  // namespace

QString SSN_BEGIN(ReplyChannel& channel, const QString& message) {
    QString status;
    RunTrapped(msg::SSN_BEGIN, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 3);
        const QString& database = fields[1];
        const QString& user = fields[2];
        const QString& password = fields[3];
        DatabaseSession& current = CurrentSession();
        if (!current.session) current.session = CreateAgentSession();
        if (current.database) {
            status = protocol::status::ALREADY_SET;
            return;
        }
        WriteLog(msg::SSN_BEGIN, user + u'/' + kPasswordMask + u'@' + database);
        try {
            ReplaceDatabase(current.session->OpenDatabase(database, user + u'/' + password,
                                                          oracle::kDbOracleMode));
        } catch (const std::exception& error) {
            // The front end shows the database's answer to a refused logon and decides by it
            // whether trying again can help.
            WriteErrMsg(ErrorDescription(error));
            throw;
        }
    });
    SendReply(channel, {msg::RE_RESULT, msg::SSN_BEGIN, status});
    return status;
}

QString SSN_ALT(ReplyChannel& channel, const QString&) {
    return ExecuteAndReply(channel, msg::SSN_ALT,
                           QStringLiteral("alter session set plsql_debug=true"));
}

QString SSN_ATTACH(ReplyChannel& channel, const QString& message) {
    QString status;
    BindScope binds;
    RunTrapped(msg::SSN_ATTACH, status, [&] {
        // A bind value, never statement text: whatever the identifier holds reaches the database
        // as the identifier and nothing else.
        binds.Add(QStringLiteral("pdbgsid"), protocol::SplitFields(message, 1)[1], oracle::kIoInput,
                  oracle::kServerTypeVarchar2);
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kAttachSession));
    });
    SendReply(channel, {msg::RE_RESULT, msg::SSN_ATTACH, status});
    return status;
}

QString SSN_DETACH(ReplyChannel& channel, const QString&) {
    return ExecuteAndReply(channel, msg::SSN_DETACH,
                           QString::fromStdString(debugcalls::kDetachSession));
}

QString SSN_END(ReplyChannel& channel, const QString&) {
    DatabaseSession& current = CurrentSession();
    if (current.database) current.database->Close();
    ReplaceDatabase(nullptr);
    current.session.reset();
    SendReply(channel, {msg::RE_RESULT, msg::SSN_END, QString()});
    return {};
}

}  // namespace ruvo::agent::handler
