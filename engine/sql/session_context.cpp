// SYS_CONTEXT('USERENV', …); see session_context.h.
#include "sql/session_context.h"

#include "sql/codec.h"
#include "sql/database.h"
#include "sql/functions.h"
#include "values/functions.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>

namespace ruvo::engine {

namespace {

// The embedded database answers to its default service name.
constexpr const char* kDatabaseName = "ORCL";

struct SessionContext {
    Database* db;
    std::string sid;  // numbers sessions in the order this process opened them, from 1
};

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string osUser() {
    if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
    return {};
}

// The value of a USERENV parameter (upper case); nullopt when there is no such parameter.
// Session settings nobody has set (module, action, client identifier) are NULL.
std::optional<std::string> userenv(const SessionContext& c, const std::string& parameter) {
    const Database& db = *c.db;
    if (parameter == "SESSION_USER" || parameter == "AUTHENTICATED_IDENTITY")
        return db.sessionUser();
    if (parameter == "CURRENT_USER" || parameter == "CURRENT_SCHEMA") return db.user();
    if (parameter == "SID" || parameter == "SESSIONID") return c.sid;
    if (parameter == "DB_NAME" || parameter == "DB_UNIQUE_NAME" || parameter == "INSTANCE_NAME" ||
        parameter == "SERVICE_NAME" || parameter == "CON_NAME")
        return kDatabaseName;
    if (parameter == "HOST" || parameter == "SERVER_HOST" || parameter == "TERMINAL")
        return hostName();
    if (parameter == "OS_USER") return osUser();
    if (parameter == "LANGUAGE") return "AMERICAN_AMERICA.AL32UTF8";
    if (parameter == "LANG") return "US";
    if (parameter == "NLS_TERRITORY") return "AMERICA";
    if (parameter == "NLS_DATE_LANGUAGE") return "AMERICAN";
    if (parameter == "NLS_DATE_FORMAT") return "DD-MON-RR";
    if (parameter == "NLS_CALENDAR") return "GREGORIAN";
    if (parameter == "NLS_SORT") return "BINARY";
    if (parameter == "NLS_CURRENCY") return "$";
    if (parameter == "ISDBA") return "FALSE";
    if (parameter == "AUTHENTICATION_METHOD") return "PASSWORD";
    if (parameter == "CURRENT_EDITION_NAME") return "ORA$BASE";
    if (parameter == "DATABASE_ROLE") return "PRIMARY";
    if (parameter == "MODULE" || parameter == "ACTION" || parameter == "CLIENT_INFO" ||
        parameter == "CLIENT_IDENTIFIER" || parameter == "IP_ADDRESS" ||
        parameter == "PROXY_USER" || parameter == "DB_DOMAIN" || parameter == "BG_JOB_ID" ||
        parameter == "FG_JOB_ID")
        return std::string();
    return std::nullopt;
}

void sysContext(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* c = static_cast<const SessionContext*>(sqlite3_user_data(ctx));
    guardedCallback(ctx, [&] {
        Value ns = sqlcodec::fromSqlite(argv[0]);
        Value parameter = sqlcodec::fromSqlite(argv[1]);
        if (ns.kind() != VKind::Str || parameter.kind() != VKind::Str ||
            upper(ns.asStr()) != "USERENV") {
            sqlite3_result_null(ctx);
            return;
        }
        auto v = userenv(*c, upper(parameter.asStr()));
        if (!v) throw OraError(2003, "invalid USERENV parameter");
        sqlcodec::result(ctx, v->empty() ? Value() : Value::ofStr(*v));
    });
}

}  // namespace

void registerSessionContext(Database& db) {
    static std::atomic<long long> sessions{0};
    const std::string sid = std::to_string(++sessions);
    // Each form owns its context, so SQLite may drop either alone. The length argument only
    // bounds what Oracle returns; these values are all short.
    for (int n = 2; n <= 3; ++n)
        sqlite3_create_function_v2(db.handle(), "SYS_CONTEXT", n, SQLITE_UTF8,
                                   new SessionContext{&db, sid}, sysContext, nullptr, nullptr,
                                   [](void* p) { delete static_cast<SessionContext*>(p); });
}

}  // namespace ruvo::engine
