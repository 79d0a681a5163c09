// Who may do what: Oracle's system privileges, object privileges and roles, kept in the database
// file. A user holds a privilege granted to it directly, to PUBLIC, or to a role it holds (roles
// nest). The roles CONNECT, RESOURCE and DBA are predefined; DBA holds every system privilege.
// An owner may do everything with its own objects; others need the object privilege or the
// privilege's ANY form (SELECT ANY TABLE, EXECUTE ANY PROCEDURE …).
#pragma once

#include <string>
#include <vector>

namespace ruvo::engine {

class Database;

// Creates the privilege tables and the predefined roles. The schemas that exist then keep working
// as before privileges were checked: SYSTEM gets DBA, every other one what grantDeveloper gives.
// Runs inside the caller's transaction.
void createPrivilegeLayout(Database& db);
bool privilegeLayoutExists(Database& db);

// Every system privilege GRANT accepts, in the spelling the dictionary shows.
const std::vector<std::string>& systemPrivileges();

class Privileges {
public:
    explicit Privileges(Database& db) : db_(db) {}

    bool hasSystem(const std::string& user, const std::string& privilege);
    // `privilege` on OWNER.NAME (SELECT, INSERT, UPDATE, DELETE, EXECUTE, DEBUG): by ownership,
    // by a grant, or by the ANY privilege that covers the object's type.
    bool hasObject(const std::string& user, const std::string& owner, const std::string& name,
                   const std::string& privilege);
    // Whether the user may know that OWNER.NAME exists: it owns it, holds a privilege on it, or
    // an ANY privilege that reaches it.
    bool sees(const std::string& user, const std::string& owner, const std::string& name);

    // Throw ORA-01031, or `missingCode` (ORA-00942 for tables) when the user may not even see
    // the object.
    void requireSystem(const std::string& user, const std::string& privilege);
    // A logon needs CREATE SESSION: ORA-01045 otherwise.
    void requireLogon(const std::string& user);
    void requireObject(const std::string& user, const std::string& owner, const std::string& name,
                       const std::string& privilege, int missingCode,
                       const std::string& missingText);

    bool isRole(const std::string& name);
    bool userOrRoleExists(const std::string& name);

    // What a developer's account needs to log on, create its objects and debug them: CONNECT,
    // RESOURCE, CREATE VIEW and DEBUG CONNECT SESSION.
    void grantDeveloper(const std::string& user);

    // Grants and revokes, without checking the grantor (GRANT's statement does that).
    void grantSystem(const std::string& grantee, const std::string& privilege);
    void revokeSystem(const std::string& grantee, const std::string& privilege);
    void grantRole(const std::string& grantee, const std::string& role);
    void revokeRole(const std::string& grantee, const std::string& role);
    void grantObject(const std::string& grantee, const std::string& owner, const std::string& name,
                     const std::string& grantor, const std::string& privilege);
    // False when no such grant existed.
    bool revokeObject(const std::string& grantee, const std::string& owner, const std::string& name,
                      const std::string& privilege);

private:
    Database& db_;
    std::string objectType(const std::string& owner, const std::string& name);
};

}  // namespace ruvo::engine
