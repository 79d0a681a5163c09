// Debug control commands: switch debugging on and off in the target session and, from the debug
// session, wait for the target to stop and continue it with break flags. The database work arrives
// with the database access layer; until then each handler answers nothing and reports no status.
#include "handlers.h"

namespace ruvo::agent::handler {

QString DBG_INIT(ReplyChannel&, const QString&) { return {}; }
QString DBG_ON(ReplyChannel&, const QString&) { return {}; }
QString DBG_OFF(ReplyChannel&, const QString&) { return {}; }
QString DBG_SYNC(ReplyChannel&, const QString&) { return {}; }
QString DBG_CONT(ReplyChannel&, const QString&) { return {}; }
QString DBG_CONT_PARAM(ReplyChannel&, const QString&) { return {}; }
QString DBG_CONT_EXCEPTION(ReplyChannel&, const QString&) { return {}; }
QString DBG_TARGET_RUNNING(ReplyChannel&, const QString&) { return {}; }

}  // namespace ruvo::agent::handler
