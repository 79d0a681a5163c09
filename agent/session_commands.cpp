// Session commands: open, prepare, attach, detach and close the agent's one database session.
// The database work arrives with the database access layer; until then each handler answers nothing
// and reports no status, so nothing claims a session it does not have.
#include "handlers.h"

namespace ruvo::agent::handler {

QString SSN_BEGIN(ReplyChannel&, const QString&) { return {}; }
QString SSN_ALT(ReplyChannel&, const QString&) { return {}; }
QString SSN_ATTACH(ReplyChannel&, const QString&) { return {}; }
QString SSN_DETACH(ReplyChannel&, const QString&) { return {}; }
QString SSN_END(ReplyChannel&, const QString&) { return {}; }

}  // namespace ruvo::agent::handler
