// The agent's database session and its factory (see database_session.h).
#include "database_session.h"

#include "log/error.h"

namespace ruvo::agent {

namespace {

SessionFactory& Factory() {
    static SessionFactory factory;
    return factory;
}

// What the platform's runtime raised for a member call on an object variable set to nothing.
[[noreturn]] void ThrowNoObject() {
    throw Error(91, QStringLiteral("ruvo.agent"), QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace

DatabaseSession& CurrentSession() {
    static DatabaseSession session;
    return session;
}

void SetSessionFactory(SessionFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<oracle::Session> CreateAgentSession() {
    if (Factory()) return Factory()();
    return oracle::CreateSession();
}

std::shared_ptr<oracle::Database> RequireDatabase() {
    if (!CurrentSession().database) ThrowNoObject();
    return CurrentSession().database;
}

oracle::Session& RequireSession() {
    if (!CurrentSession().session) ThrowNoObject();
    return *CurrentSession().session;
}

}  // namespace ruvo::agent
