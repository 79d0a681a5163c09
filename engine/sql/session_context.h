// SYS_CONTEXT(namespace, parameter [, length]) as a SQLite function of each connection. The
// USERENV namespace answers the parameters real code asks for (the users and schema, the session
// number, the database and host names, the NLS settings); an unknown USERENV parameter is
// ORA-02003, any other namespace has no values here (NULL).
#pragma once

namespace ruvo::engine {

class Database;

void registerSessionContext(Database& db);

}  // namespace ruvo::engine
