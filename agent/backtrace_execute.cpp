// Backtrace and execute in context: write the stopped program's call stack to VAR/BKTRC.DAT and run
// PL/SQL in its context. The database work arrives with the database access layer; until then each
// handler answers nothing.
#include "handlers.h"

namespace ruvo::agent::handler {

QString DBG_BACKTRACE(ReplyChannel&, const QString&) { return {}; }
QString DBG_BACKTRACE2(ReplyChannel&, const QString&) { return {}; }
QString DBG_EXECUTE(ReplyChannel&, const QString&) { return {}; }

}  // namespace ruvo::agent::handler
