// The agent's database session and its factory (see database_session.h).
#include "database_session.h"

#include "log/error.h"

#include <mutex>
#include <utility>

namespace ruvo::agent {

namespace {

// Guards the database object against the front-end watch's thread, which cancels calls on it.
std::mutex& DatabaseMutex() {
    static std::mutex mutex;
    return mutex;
}

SessionFactory& Factory() {
    static SessionFactory factory;
    return factory;
}

// What the platform's runtime raised for a member call on an object variable set to nothing.
[[noreturn]] void ThrowNoObject() {
    throw Error(91, QStringLiteral("ruvo.agent"),
                QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace

DatabaseSession& CurrentSession() {
    static DatabaseSession session;
    return session;
}

void ReplaceDatabase(std::shared_ptr<oracle::Database> database) {
    std::shared_ptr<oracle::Database> previous;
    std::lock_guard lock(DatabaseMutex());
    previous = std::exchange(CurrentSession().database, std::move(database));
}

void CancelDatabaseCall() {
    std::shared_ptr<oracle::Database> database;
    {
        std::lock_guard lock(DatabaseMutex());
        database = CurrentSession().database;
    }
    if (database) database->Cancel();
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
