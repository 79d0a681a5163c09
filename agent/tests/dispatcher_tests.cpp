// The dispatch table: every command of the catalogue has a handler, nothing else has one, and
// the SSN_BEGIN password never reaches a log line through the dispatcher.
#include "dispatcher.h"
#include "log_lines.h"
#include "protocol/protocol.h"
#include "recording_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ruvo::agent {
namespace {

namespace msg = protocol::msg;
using testing::InWorkFolder;
using testing::RecordingChannel;

// Each name the agent takes as a command must find a handler. FindHandler returns nullptr for a
// name it has no entry for, and the name is streamed so a failure shows which one.
TEST(DispatchTable, RoutesEveryCommandOfTheCatalogue) {
    for (const QString& name : {msg::STOP,
                                msg::INIT,
                                msg::SSN_BEGIN,
                                msg::SSN_ALT,
                                msg::SSN_ATTACH,
                                msg::SSN_DETACH,
                                msg::SSN_END,
                                msg::DBG_INIT,
                                msg::DBG_ON,
                                msg::DBG_OFF,
                                msg::DBG_SYNC,
                                msg::DBG_CONT,
                                msg::DBG_CONT_PARAM,
                                msg::DBG_CONT_EXCEPTION,
                                msg::DBG_TARGET_RUNNING,
                                msg::PLSQL_BEGIN,
                                msg::DATA,
                                msg::PLSQL_END,
                                msg::DBG_SHOW_SOURCE,
                                msg::DBG_GET_VALUE,
                                msg::DBG_GET_VALUE_PACK,
                                msg::DBG_SET_VALUE,
                                msg::DBG_SET_VALUE_PACK,
                                msg::DBG_SET_BRKP,
                                msg::DBG_DEL_BRKP,
                                msg::DBG_BACKTRACE,
                                msg::DBG_BACKTRACE2,
                                msg::DBG_EXECUTE})
        EXPECT_NE(FindHandler(name), nullptr) << name.toStdString();
}

// The list holds reply names (RE_*), the reserved catalogue names, a lower-case command, one with
// a trailing space and the empty string, and every one of them must get nullptr.
TEST(DispatchTable, IgnoresNamesNoAgentHandles) {
    // Names are compared exactly; replies and the reserved names of the catalogue are no commands.
    for (const QString& name :
         {msg::DBG_CONT_CUST_STEP_OVER, msg::DBG_CONT_CUST_STEP_OUT, msg::DBG_GET_RI,
          msg::RE_RESULT, msg::RE_TARGET_RUNNING, msg::TARGET, QStringLiteral("stop"),
          QStringLiteral("SSN_BEGIN "), QStringLiteral("")})
        EXPECT_EQ(FindHandler(name), nullptr) << name.toStdString();
}

// A work-folder fixture, so Log() starts empty and shows only what one dispatch wrote.
class Dispatch : public InWorkFolder {};

// An unknown first field is dropped completely: no reply is sent and not even a log line is
// written.
TEST_F(Dispatch, UnknownCommandSendsAndLogsNothing) {
    RecordingChannel channel;
    DispatchCmd(channel, QStringLiteral("NO_SUCH_COMMAND\targ"));
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_TRUE(Log().empty());
}

// Hiding is triggered only when the first field is exactly SSN_BEGIN, with or without fields after
// it. A longer name that starts with SSN_BEGIN and every other command pass through unchanged,
// tabs included.
TEST(LoggableMessage, HidesOnlyTheParametersOfSsnBegin) {
    EXPECT_EQ(LoggableMessage(protocol::JoinFields({msg::SSN_BEGIN, "ORCL", "scott", "tiger"})),
              QStringLiteral("SSN_BEGIN(parameters are hidden)"));
    EXPECT_EQ(LoggableMessage(msg::SSN_BEGIN), QStringLiteral("SSN_BEGIN(parameters are hidden)"));
    EXPECT_EQ(LoggableMessage(QStringLiteral("SSN_BEGINX\tsecret")),
              QStringLiteral("SSN_BEGINX\tsecret"));
    EXPECT_EQ(LoggableMessage(QStringLiteral("DBG_CONT_PARAM\t8192")),
              QStringLiteral("DBG_CONT_PARAM\t8192"));
}

}  // namespace
}  // namespace ruvo::agent
