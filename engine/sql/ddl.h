// Oracle DDL and session statements that are not queries or DML: CREATE/DROP TABLE, INDEX,
// SEQUENCE, VIEW; DROP and ALTER … COMPILE of stored units; TRUNCATE; ALTER SESSION; CREATE USER
// through the server's hook. Each DDL commits the open transaction first and runs in its own,
// as Oracle's implicit commit does.
#pragma once

#include "runtime/catalog.h"
#include "syntax/token.h"

#include <functional>
#include <string>
#include <vector>

namespace ruvo::engine {

class Database;
class Schema;

struct DdlHooks {
    // Recompiles a stored unit (ALTER … COMPILE); set by the session that owns the interpreter.
    std::function<void(const std::string& owner, const std::string& name, UnitType type)> recompile;
    // CREATE USER name IDENTIFIED BY password: accounts belong to the server.
    std::function<void(const std::string& user, const std::string& password)> createUser;
};

// Runs one statement given as tokens without its final ";". Throws OraError.
void runDdl(Database& db, Schema& schema, Catalog& catalog, const DdlHooks& hooks,
            const std::vector<Token>& tokens);

}  // namespace ruvo::engine
