// GRANT / REVOKE; see grant_statement.h.
#include "sql/grant_statement.h"

#include "sql/database.h"
#include "sql/privileges.h"
#include "sql/token_cursor.h"
#include "values/ora_error.h"

#include <algorithm>
#include <string>

namespace ruvo::engine {

namespace {

const char* const kObjectPrivileges[] = {"SELECT", "INSERT",  "UPDATE",
                                         "DELETE", "EXECUTE", "DEBUG"};

// Stored code takes EXECUTE and DEBUG only (ORA-02225); tables and views never EXECUTE.
bool isCodeType(const std::string& type) {
    return type == "PROCEDURE" || type == "FUNCTION" || type == "PACKAGE" || type == "TYPE";
}

// The object privileges ALL stands for on an object of the type.
std::vector<std::string> allPrivilegesOn(const std::string& type) {
    if (isCodeType(type)) return {"EXECUTE", "DEBUG"};
    if (type == "SEQUENCE") return {"SELECT"};
    return {"SELECT", "INSERT", "UPDATE", "DELETE", "DEBUG"};
}

// A keyword out of place is ORA-00905 as in other DDL, but words left after the grantees end
// the statement improperly (ORA-00933). Names report their own errors.
const CursorErrorPolicy kGrantErrors{{905, "missing keyword"},
                                     {933, "SQL command not properly ended"},
                                     {933, "SQL command not properly ended"},
                                     {903, "invalid table name"},
                                     {903, "invalid table name"}};

class GrantParser : TokenCursor {
public:
    GrantParser(Database& db, const std::vector<Token>& tokens)
        : TokenCursor(tokens, 0, tokens.size(), kGrantErrors), db_(db), privileges_(db) {}

    // GRANT|REVOKE privilege, … { ON object TO|FROM … | TO|FROM … }: system privileges and roles
    // take GRANT ANY PRIVILEGE / GRANT ANY ROLE; WITH ADMIN OPTION is read and not kept.
    void run() {
        revoke_ = acceptWord("REVOKE");
        if (!revoke_) expectWord("GRANT");
        std::vector<std::string> items = privilegeList();
        if (acceptWord("ON")) return objectPrivileges(items);
        std::vector<std::string> grantees = granteeClause("ADMIN");
        for (const std::string& item : items) {
            const bool role = privileges_.isRole(item);
            if (!role && std::find(systemPrivileges().begin(), systemPrivileges().end(), item) ==
                             systemPrivileges().end())
                throw OraError(990, "missing or invalid privilege");
            privileges_.requireSystem(db_.user(), role ? "GRANT ANY ROLE" : "GRANT ANY PRIVILEGE");
            for (const std::string& grantee : grantees) {
                if (role && revoke_) privileges_.revokeRole(grantee, item);
                else if (role) privileges_.grantRole(grantee, item);
                else if (revoke_) privileges_.revokeSystem(grantee, item);
                else privileges_.grantSystem(grantee, item);
            }
        }
    }

private:
    Database& db_;
    Privileges privileges_;
    bool revoke_ = false;

    // Items up to ON / TO / FROM, each one or more words ("CREATE ANY TABLE").
    std::vector<std::string> privilegeList() {
        std::vector<std::string> items;
        do {
            std::string item;
            while (cur().kind == TokenKind::Identifier && !word("ON") && !word("TO") &&
                   !word("FROM")) {
                item += (item.empty() ? "" : " ") + cur().text;
                advance();
            }
            if (item.empty()) throw OraError(990, "missing or invalid privilege");
            items.push_back(item);
        } while (acceptSym(","));
        return items;
    }

    // TO | FROM grantee [, …] [WITH ADMIN | GRANT OPTION] to the statement's end.
    std::vector<std::string> granteeClause(const char* option) {
        expectWord(revoke_ ? "FROM" : "TO");
        std::vector<std::string> grantees;
        do {
            std::string g = name({987, "missing or invalid username(s)"});
            if (!privileges_.userOrRoleExists(g))
                throw OraError(1917, "user or role '" + g + "' does not exist");
            grantees.push_back(g);
        } while (acceptSym(","));
        if (!revoke_ && acceptWord("WITH")) {
            expectWord(option);
            expectWord("OPTION");
        }
        finish();
        return grantees;
    }

    // … ON [schema.]object TO|FROM grantees: ALL stands for what the object's type allows; an
    // owner cannot grant to itself, and a REVOKE that takes nothing is ORA-01927.
    void objectPrivileges(const std::vector<std::string>& items) {
        std::string owner = name(), object;
        if (acceptSym(".")) {
            object = name();
        } else {
            object = owner;
            owner = db_.user();
        }
        std::vector<std::string> grantees = granteeClause("GRANT");

        auto st = db_.prepare(
            "SELECT type FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type NOT IN ('PACKAGE BODY', 'TYPE BODY', 'INDEX') LIMIT 1");
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, object);
        if (sqlite3_step(st.get()) != SQLITE_ROW)
            throw OraError(942, "table or view does not exist");
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string& user = db_.user();
        if (owner != user && !privileges_.hasSystem(user, "GRANT ANY OBJECT PRIVILEGE")) {
            if (!privileges_.sees(user, owner, object))
                throw OraError(942, "table or view does not exist");
            throw OraError(1031, "insufficient privileges");
        }

        std::vector<std::string> wanted;
        for (const std::string& item : items) {
            if (item == "ALL" || item == "ALL PRIVILEGES") {
                for (const std::string& p : allPrivilegesOn(type)) wanted.push_back(p);
                continue;
            }
            if (std::find(std::begin(kObjectPrivileges), std::end(kObjectPrivileges), item) ==
                std::end(kObjectPrivileges))
                throw OraError(990, "missing or invalid privilege");
            if (isCodeType(type) && item != "EXECUTE" && item != "DEBUG")
                throw OraError(2225, "only EXECUTE and DEBUG privileges are valid for procedures");
            if (!isCodeType(type) && item == "EXECUTE")
                throw OraError(2224, "EXECUTE privilege not allowed for tables");
            wanted.push_back(item);
        }
        for (const std::string& grantee : grantees) {
            if (grantee == owner)
                throw OraError(1749, "you may not GRANT/REVOKE privileges to/from yourself");
            bool revoked = false;
            for (const std::string& p : wanted) {
                if (revoke_)
                    revoked = privileges_.revokeObject(grantee, owner, object, p) || revoked;
                else privileges_.grantObject(grantee, owner, object, owner, p);
            }
            if (revoke_ && !revoked)
                throw OraError(1927, "cannot REVOKE privileges you did not grant");
        }
    }
};

}  // namespace

void runGrantStatement(Database& db, const std::vector<Token>& tokens) {
    GrantParser(db, tokens).run();
}

}  // namespace ruvo::engine
