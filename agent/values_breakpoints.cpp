// Values and breakpoints: read and assign variables of a stack frame or a package, set and delete
// breakpoints, while the target is stopped. The database work arrives with the database access
// layer; until then each handler answers nothing and reports no status.
#include "handlers.h"

namespace ruvo::agent::handler {

QString DBG_GET_VALUE(ReplyChannel&, const QString&) { return {}; }
QString DBG_GET_VALUE_PACK(ReplyChannel&, const QString&) { return {}; }
QString DBG_SET_VALUE(ReplyChannel&, const QString&) { return {}; }
QString DBG_SET_VALUE_PACK(ReplyChannel&, const QString&) { return {}; }
QString DBG_SET_BRKP(ReplyChannel&, const QString&) { return {}; }
QString DBG_DEL_BRKP(ReplyChannel&, const QString&) { return {}; }

}  // namespace ruvo::agent::handler
