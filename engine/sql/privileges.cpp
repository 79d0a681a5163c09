// Privilege tables and checks; see privileges.h.
#include "sql/privileges.h"

#include "sql/database.h"
#include "values/ora_error.h"

#include <initializer_list>

namespace ruvo::engine {

namespace {

const char* const kTables = R"SQL(
CREATE TABLE ruvo_roles (role TEXT PRIMARY KEY);
CREATE TABLE ruvo_sys_privs (grantee TEXT, privilege TEXT, PRIMARY KEY (grantee, privilege)) WITHOUT ROWID;
CREATE TABLE ruvo_role_privs (grantee TEXT, granted_role TEXT, PRIMARY KEY (grantee, granted_role)) WITHOUT ROWID;
CREATE TABLE ruvo_tab_privs (grantee TEXT, owner TEXT, name TEXT, grantor TEXT, privilege TEXT,
  PRIMARY KEY (grantee, owner, name, privilege)) WITHOUT ROWID;
CREATE INDEX ruvo_tab_privs_object ON ruvo_tab_privs (owner, name);
INSERT INTO ruvo_roles VALUES ('CONNECT'), ('RESOURCE'), ('DBA');
INSERT INTO ruvo_sys_privs VALUES ('CONNECT', 'CREATE SESSION'),
  ('RESOURCE', 'CREATE TABLE'), ('RESOURCE', 'CREATE SEQUENCE'), ('RESOURCE', 'CREATE PROCEDURE'),
  ('RESOURCE', 'CREATE TRIGGER'), ('RESOURCE', 'CREATE TYPE');
)SQL";

// The user, PUBLIC and every role reached from them: who "holds" a grant for ?1.
const char* const kHolders =
    "WITH RECURSIVE holders(name) AS (SELECT ?1 UNION SELECT 'PUBLIC' UNION "
    "SELECT granted_role FROM ruvo_role_privs JOIN holders ON grantee = holders.name) ";

// The statement with the texts bound to ?1, ?2 …
Database::Statement prepared(Database& db, const std::string& sql,
                             std::initializer_list<const std::string*> values) {
    auto st = db.prepare(sql);
    int i = 1;
    for (const std::string* v : values) bindText(st.get(), i++, *v);
    return st;
}

bool anyRow(Database& db, const std::string& sql,
            std::initializer_list<const std::string*> values) {
    return sqlite3_step(prepared(db, sql, values).get()) == SQLITE_ROW;
}

// Code compiled before a grant or revoke may resolve names differently after it.
void change(Database& db, const std::string& sql,
            std::initializer_list<const std::string*> values) {
    db.run(prepared(db, sql, values).get());
    db.bumpGeneration();
}

bool isCode(const std::string& type) {
    return type == "PROCEDURE" || type == "FUNCTION" || type == "PACKAGE" ||
           type == "PACKAGE BODY" || type == "TYPE" || type == "TYPE BODY" || type == "TRIGGER";
}

// The ANY privilege that grants `privilege` on every object of the type; empty when none does.
std::string anyForm(const std::string& privilege, const std::string& type) {
    if (type == "TABLE" || type == "VIEW") {
        if (privilege == "SELECT" || privilege == "INSERT" || privilege == "UPDATE" ||
            privilege == "DELETE")
            return privilege + " ANY TABLE";
    } else if (type == "SEQUENCE") {
        if (privilege == "SELECT") return "SELECT ANY SEQUENCE";
    } else if (isCode(type)) {
        if (privilege == "EXECUTE") return "EXECUTE ANY PROCEDURE";
        if (privilege == "DEBUG") return "DEBUG ANY PROCEDURE";
    }
    return {};
}

}  // namespace

const std::vector<std::string>& systemPrivileges() {
    static const std::vector<std::string> all = {"CREATE SESSION",
                                                 "ALTER SESSION",
                                                 "CREATE USER",
                                                 "ALTER USER",
                                                 "DROP USER",
                                                 "CREATE TABLE",
                                                 "CREATE ANY TABLE",
                                                 "ALTER ANY TABLE",
                                                 "DROP ANY TABLE",
                                                 "SELECT ANY TABLE",
                                                 "INSERT ANY TABLE",
                                                 "UPDATE ANY TABLE",
                                                 "DELETE ANY TABLE",
                                                 "CREATE ANY INDEX",
                                                 "DROP ANY INDEX",
                                                 "CREATE VIEW",
                                                 "CREATE ANY VIEW",
                                                 "DROP ANY VIEW",
                                                 "CREATE SEQUENCE",
                                                 "CREATE ANY SEQUENCE",
                                                 "DROP ANY SEQUENCE",
                                                 "SELECT ANY SEQUENCE",
                                                 "CREATE PROCEDURE",
                                                 "CREATE ANY PROCEDURE",
                                                 "ALTER ANY PROCEDURE",
                                                 "DROP ANY PROCEDURE",
                                                 "EXECUTE ANY PROCEDURE",
                                                 "CREATE TRIGGER",
                                                 "CREATE ANY TRIGGER",
                                                 "DROP ANY TRIGGER",
                                                 "CREATE TYPE",
                                                 "CREATE ANY TYPE",
                                                 "GRANT ANY PRIVILEGE",
                                                 "GRANT ANY ROLE",
                                                 "GRANT ANY OBJECT PRIVILEGE",
                                                 "SELECT ANY DICTIONARY",
                                                 "DEBUG CONNECT SESSION",
                                                 "DEBUG CONNECT ANY",
                                                 "DEBUG ANY PROCEDURE"};
    return all;
}

bool privilegeLayoutExists(Database& db) {
    return anyRow(db, "SELECT 1 FROM sqlite_master WHERE name = 'ruvo_sys_privs'", {});
}

void createPrivilegeLayout(Database& db) {
    db.exec(kTables);
    for (const std::string& p : systemPrivileges())
        change(db, "INSERT INTO ruvo_sys_privs VALUES ('DBA', ?1)", {&p});
    db.exec("INSERT INTO ruvo_role_privs VALUES ('SYS', 'DBA'), ('SYSTEM', 'DBA')");
    // Accounts of a database made before privileges existed keep working.
    std::vector<std::string> schemas;
    auto st =
        db.prepare("SELECT username FROM ruvo_schemas WHERE username NOT IN ('SYS', 'SYSTEM')");
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        schemas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    Privileges privileges(db);
    for (const std::string& user : schemas) privileges.grantDeveloper(user);
}

void Privileges::grantDeveloper(const std::string& user) {
    grantRole(user, "CONNECT");
    grantRole(user, "RESOURCE");
    grantSystem(user, "CREATE VIEW");
    grantSystem(user, "DEBUG CONNECT SESSION");
}

bool Privileges::hasSystem(const std::string& user, const std::string& privilege) {
    return anyRow(
        db_,
        std::string(kHolders) +
            "SELECT 1 FROM ruvo_sys_privs WHERE privilege = ?2 AND grantee IN (SELECT name FROM holders)",
        {&user, &privilege});
}

std::string Privileges::objectType(const std::string& owner, const std::string& name) {
    auto st = prepared(
        db_,
        "SELECT type FROM ruvo_objects WHERE owner = ?1 AND name = ?2 ORDER BY type = 'PACKAGE BODY' LIMIT 1",
        {&owner, &name});
    if (sqlite3_step(st.get()) != SQLITE_ROW) return {};
    return reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
}

bool Privileges::hasObject(const std::string& user, const std::string& owner,
                           const std::string& name, const std::string& privilege) {
    if (owner == user) return true;
    if (anyRow(db_,
               std::string(kHolders) +
                   "SELECT 1 FROM ruvo_tab_privs WHERE owner = ?2 AND name = ?3 AND privilege = ?4 "
                   "AND grantee IN (SELECT name FROM holders)",
               {&user, &owner, &name, &privilege}))
        return true;
    const std::string any = anyForm(privilege, objectType(owner, name));
    return !any.empty() && hasSystem(user, any);
}

bool Privileges::sees(const std::string& user, const std::string& owner, const std::string& name) {
    if (owner == user || owner == "SYS")
        return true;  // the dictionary and built-ins are everyone's
    if (anyRow(
            db_,
            std::string(kHolders) +
                "SELECT 1 FROM ruvo_tab_privs WHERE owner = ?2 AND name = ?3 AND grantee IN (SELECT name FROM holders)",
            {&user, &owner, &name}))
        return true;
    const std::string type = objectType(owner, name);
    for (const char* p : {"SELECT", "INSERT", "UPDATE", "DELETE", "EXECUTE", "DEBUG"}) {
        const std::string any = anyForm(p, type);
        if (!any.empty() && hasSystem(user, any)) return true;
    }
    return false;
}

void Privileges::requireSystem(const std::string& user, const std::string& privilege) {
    if (!hasSystem(user, privilege)) throw OraError(1031, "insufficient privileges");
}

void Privileges::requireLogon(const std::string& user) {
    if (!hasSystem(user, "CREATE SESSION"))
        throw OraError(1045, "user " + user + " lacks CREATE SESSION privilege; logon denied");
}

void Privileges::requireObject(const std::string& user, const std::string& owner,
                               const std::string& name, const std::string& privilege,
                               int missingCode, const std::string& missingText) {
    if (hasObject(user, owner, name, privilege)) return;
    if (!sees(user, owner, name)) throw OraError(missingCode, missingText);
    throw OraError(1031, "insufficient privileges");
}

bool Privileges::isRole(const std::string& name) {
    return anyRow(db_, "SELECT 1 FROM ruvo_roles WHERE role = ?1", {&name});
}

bool Privileges::userOrRoleExists(const std::string& name) {
    return name == "PUBLIC" || isRole(name) ||
           anyRow(db_, "SELECT 1 FROM ruvo_schemas WHERE username = ?1", {&name});
}

void Privileges::grantSystem(const std::string& grantee, const std::string& privilege) {
    change(db_, "INSERT OR IGNORE INTO ruvo_sys_privs VALUES (?1, ?2)", {&grantee, &privilege});
}

void Privileges::revokeSystem(const std::string& grantee, const std::string& privilege) {
    if (!anyRow(db_, "SELECT 1 FROM ruvo_sys_privs WHERE grantee = ?1 AND privilege = ?2",
                {&grantee, &privilege}))
        throw OraError(1952, "system privileges not granted to '" + grantee + "'");
    change(db_, "DELETE FROM ruvo_sys_privs WHERE grantee = ?1 AND privilege = ?2",
           {&grantee, &privilege});
}

void Privileges::grantRole(const std::string& grantee, const std::string& role) {
    // A role granted, through others, to the role it is granted would hold itself.
    if (grantee == role ||
        (isRole(grantee) &&
         anyRow(db_, std::string(kHolders) + "SELECT 1 FROM holders WHERE name = ?2",
                {&role, &grantee})))
        throw OraError(1934, "circular role grant detected");
    change(db_, "INSERT OR IGNORE INTO ruvo_role_privs VALUES (?1, ?2)", {&grantee, &role});
}

void Privileges::revokeRole(const std::string& grantee, const std::string& role) {
    if (!anyRow(db_, "SELECT 1 FROM ruvo_role_privs WHERE grantee = ?1 AND granted_role = ?2",
                {&grantee, &role}))
        throw OraError(1951, "ROLE '" + role + "' not granted to '" + grantee + "'");
    change(db_, "DELETE FROM ruvo_role_privs WHERE grantee = ?1 AND granted_role = ?2",
           {&grantee, &role});
}

void Privileges::grantObject(const std::string& grantee, const std::string& owner,
                             const std::string& name, const std::string& grantor,
                             const std::string& privilege) {
    change(db_, "INSERT OR IGNORE INTO ruvo_tab_privs VALUES (?1, ?2, ?3, ?4, ?5)",
           {&grantee, &owner, &name, &grantor, &privilege});
}

bool Privileges::revokeObject(const std::string& grantee, const std::string& owner,
                              const std::string& name, const std::string& privilege) {
    const std::string where =
        " FROM ruvo_tab_privs WHERE grantee = ?1 AND owner = ?2 AND name = ?3 AND privilege = ?4";
    if (!anyRow(db_, "SELECT 1" + where, {&grantee, &owner, &name, &privilege})) return false;
    change(db_, "DELETE" + where, {&grantee, &owner, &name, &privilege});
    return true;
}

}  // namespace ruvo::engine
