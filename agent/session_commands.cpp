// Session commands: open, prepare, attach, detach and close the agent's one database session.
// SSN_BEGIN keeps an open connection rather than replacing it ("ALREADY_SET"), so a front end that
// retries never loses the session its other commands run on; the password reaches the database
// and nothing else (the log shows one star per character). A refused logon leaves the database's
// message in the error file.
#include "database_session.h"
#include "handler_support.h"

namespace ruvo::agent::handler {

namespace msg = protocol::msg;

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
        WriteLog(msg::SSN_BEGIN, user + u'/' + QString(password.size(), u'*') + u'@' + database);
        try {
            current.database = current.session->OpenDatabase(database, user + u'/' + password, oracle::kDbOracleMode);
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
    return ExecuteAndReply(channel, msg::SSN_ALT, QStringLiteral("alter session set plsql_debug=true"));
}

QString SSN_ATTACH(ReplyChannel& channel, const QString& message) {
    const QString debugSessionId = protocol::SplitFields(message, 1)[1];
    // The identifier goes in as received: it is the database's own text from DBG_INIT.
    return ExecuteAndReply(channel, msg::SSN_ATTACH,
                           QStringLiteral(" begin dbms_debug.attach_session('") + debugSessionId +
                               QStringLiteral("'); end;"));
}

QString SSN_DETACH(ReplyChannel& channel, const QString&) {
    return ExecuteAndReply(channel, msg::SSN_DETACH, QStringLiteral(" begin dbms_debug.detach_session; end;"));
}

QString SSN_END(ReplyChannel& channel, const QString&) {
    DatabaseSession& current = CurrentSession();
    if (current.database) current.database->Close();
    current.database.reset();
    current.session.reset();
    SendReply(channel, {msg::RE_RESULT, msg::SSN_END, QString()});
    return {};
}

}  // namespace ruvo::agent::handler
