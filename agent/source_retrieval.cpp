// Source retrieval: fetch a program unit's source into the local source store for the front end.
// The database work arrives with the database access layer; until then the handler answers nothing
// and reports no status.
#include "handlers.h"

namespace ruvo::agent::handler {

QString DBG_SHOW_SOURCE(ReplyChannel&, const QString&) { return {}; }

}  // namespace ruvo::agent::handler
