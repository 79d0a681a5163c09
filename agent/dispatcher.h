// Routes a received command to its handler by the command's name (compared exactly) and logs a
// non-empty result. The table lists every command of the message catalogue; a name outside it is
// ignored without a reply, as the front end never waits for one.
#pragma once

#include "handlers.h"

namespace ruvo::agent {

// The handler for a command name, or nullptr for a name the agent does not handle.
CommandHandler FindHandler(const QString& name);

// Runs the message's handler; writes "<message>:<result>" under the tag "DispatchCmd" when the
// handler returns a non-empty status.
void DispatchCmd(ReplyChannel& channel, const QString& message);

// The message as it may appear in the debug log: SSN_BEGIN carries the password, so its fields
// are replaced by "(parameters are hidden)".
QString LoggableMessage(const QString& message);

}  // namespace ruvo::agent
