// The agent's command handlers, one family per source file. Every handler has the same shape so the
// dispatch table can hold them all: it gets the whole received message, sends its own reply
// frame(s) through the connection, and returns its status text for the dispatcher's result line
// (empty for success and for the handlers whose replies alone carry the status).
#pragma once

#include <QString>

namespace ruvo::agent {

// The connection as the handlers see it. SetCommand frames and sends one message; false when
// the connection is not up (the message is dropped); throws ruvo::Error -20001 when too long.
class ReplyChannel {
public:
    virtual ~ReplyChannel() = default;
    virtual bool SetCommand(const QString& message) = 0;
    // The front end has closed or lost the connection: nothing it asked for may be made final.
    virtual bool FrontEndLost() = 0;
};

using CommandHandler = QString (*)(ReplyChannel& channel, const QString& message);

namespace handler {

// session_commands.cpp
QString SSN_BEGIN(ReplyChannel& channel, const QString& message);
QString SSN_ALT(ReplyChannel& channel, const QString& message);
QString SSN_ATTACH(ReplyChannel& channel, const QString& message);
QString SSN_DETACH(ReplyChannel& channel, const QString& message);
QString SSN_END(ReplyChannel& channel, const QString& message);

// debug_control.cpp
QString DBG_INIT(ReplyChannel& channel, const QString& message);
QString DBG_ON(ReplyChannel& channel, const QString& message);
QString DBG_OFF(ReplyChannel& channel, const QString& message);
QString DBG_SYNC(ReplyChannel& channel, const QString& message);
QString DBG_CONT(ReplyChannel& channel, const QString& message);
QString DBG_CONT_PARAM(ReplyChannel& channel, const QString& message);
QString DBG_CONT_EXCEPTION(ReplyChannel& channel, const QString& message);
QString DBG_TARGET_RUNNING(ReplyChannel& channel, const QString& message);

// block_execution.cpp
QString PLSQL_BEGIN(ReplyChannel& channel, const QString& message);
QString DATA(ReplyChannel& channel, const QString& message);
QString PLSQL_END(ReplyChannel& channel, const QString& message);

// source_retrieval.cpp
QString DBG_SHOW_SOURCE(ReplyChannel& channel, const QString& message);

// values_breakpoints.cpp
QString DBG_GET_VALUE(ReplyChannel& channel, const QString& message);
QString DBG_GET_VALUE_PACK(ReplyChannel& channel, const QString& message);
QString DBG_SET_VALUE(ReplyChannel& channel, const QString& message);
QString DBG_SET_VALUE_PACK(ReplyChannel& channel, const QString& message);
QString DBG_SET_BRKP(ReplyChannel& channel, const QString& message);
QString DBG_DEL_BRKP(ReplyChannel& channel, const QString& message);

// backtrace_execute.cpp
QString DBG_BACKTRACE(ReplyChannel& channel, const QString& message);
QString DBG_BACKTRACE2(ReplyChannel& channel, const QString& message);
QString DBG_EXECUTE(ReplyChannel& channel, const QString& message);

}  // namespace handler

}  // namespace ruvo::agent
