// The agent's dispatch table and DispatchCmd (see dispatcher.h).
#include "dispatcher.h"

#include "log/log.h"
#include "protocol/protocol.h"

#include <QHash>

namespace ruvo::agent {

namespace msg = protocol::msg;

namespace {

// INIT is accepted and ignored; STOP is answered by the connection before it reaches the table.
QString NoOperation(ReplyChannel&, const QString&) { return {}; }

const QHash<QString, CommandHandler>& HandlerTable() {
    static const QHash<QString, CommandHandler> table = {
        {msg::INIT, NoOperation},
        {msg::STOP, NoOperation},
        {msg::SSN_BEGIN, handler::SSN_BEGIN},
        {msg::SSN_ALT, handler::SSN_ALT},
        {msg::SSN_ATTACH, handler::SSN_ATTACH},
        {msg::SSN_DETACH, handler::SSN_DETACH},
        {msg::SSN_END, handler::SSN_END},
        {msg::DBG_INIT, handler::DBG_INIT},
        {msg::DBG_ON, handler::DBG_ON},
        {msg::DBG_OFF, handler::DBG_OFF},
        {msg::DBG_SYNC, handler::DBG_SYNC},
        {msg::DBG_CONT, handler::DBG_CONT},
        {msg::DBG_CONT_PARAM, handler::DBG_CONT_PARAM},
        {msg::DBG_CONT_EXCEPTION, handler::DBG_CONT_EXCEPTION},
        {msg::DBG_TARGET_RUNNING, handler::DBG_TARGET_RUNNING},
        {msg::PLSQL_BEGIN, handler::PLSQL_BEGIN},
        {msg::DATA, handler::DATA},
        {msg::PLSQL_END, handler::PLSQL_END},
        {msg::DBG_SHOW_SOURCE, handler::DBG_SHOW_SOURCE},
        {msg::DBG_GET_VALUE, handler::DBG_GET_VALUE},
        {msg::DBG_GET_VALUE_PACK, handler::DBG_GET_VALUE_PACK},
        {msg::DBG_SET_VALUE, handler::DBG_SET_VALUE},
        {msg::DBG_SET_VALUE_PACK, handler::DBG_SET_VALUE_PACK},
        {msg::DBG_SET_BRKP, handler::DBG_SET_BRKP},
        {msg::DBG_DEL_BRKP, handler::DBG_DEL_BRKP},
        {msg::DBG_BACKTRACE, handler::DBG_BACKTRACE},
        {msg::DBG_BACKTRACE2, handler::DBG_BACKTRACE2},
        {msg::DBG_EXECUTE, handler::DBG_EXECUTE},
    };
    return table;
}

}  // namespace

CommandHandler FindHandler(const QString& name) { return HandlerTable().value(name, nullptr); }

void DispatchCmd(ReplyChannel& channel, const QString& message) {
    const CommandHandler handler = FindHandler(protocol::GetFirstField(message));
    if (!handler) return;
    const QString result = handler(channel, message);
    if (!result.isEmpty())
        WriteLog(QStringLiteral("DispatchCmd"), LoggableMessage(message) + u':' + result);
}

QString LoggableMessage(const QString& message) {
    if (protocol::GetFirstField(message) == msg::SSN_BEGIN)
        return msg::SSN_BEGIN + QStringLiteral("(parameters are hidden)");
    return message;
}

}  // namespace ruvo::agent
