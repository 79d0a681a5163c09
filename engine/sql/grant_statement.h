// GRANT and REVOKE of system privileges, roles and object privileges:
//   GRANT priv|role [, …] TO grantee [, …] [WITH ADMIN OPTION]
//   GRANT objpriv [, …] | ALL [PRIVILEGES] ON [owner.]object TO grantee [, …] [WITH GRANT OPTION]
//   REVOKE … FROM grantee [, …]
// The grantor needs GRANT ANY PRIVILEGE for system privileges, GRANT ANY ROLE for roles, and
// must own the object (or hold GRANT ANY OBJECT PRIVILEGE) for object privileges.
#pragma once

#include "syntax/token.h"

#include <vector>

namespace ruvo::engine {

class Database;

// `tokens` is the whole statement without its final ";". Runs inside the caller's transaction;
// throws OraError.
void runGrantStatement(Database& db, const std::vector<Token>& tokens);

}  // namespace ruvo::engine
