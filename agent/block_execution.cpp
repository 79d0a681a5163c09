// PL/SQL block execution on the target agent: start a block, name the stored block, run it and end
// its transaction. The database work arrives with the database access layer; until then each
// handler answers nothing.
#include "handlers.h"

namespace ruvo::agent::handler {

QString PLSQL_BEGIN(ReplyChannel&, const QString&) { return {}; }
QString DATA(ReplyChannel&, const QString&) { return {}; }
QString PLSQL_END(ReplyChannel&, const QString&) { return {}; }

}  // namespace ruvo::agent::handler
