// A client's session over the database file; see sql_session.h.
#include "sql/sql_session.h"

#include "debug/dbms_debug.h"
#include "runtime/compilation_packages.h"
#include "runtime/triggers.h"
#include "syntax/lexer.h"

namespace ruvo::engine {

SqlSession::SqlSession(const std::string& databasePath, const std::string& user)
    : db_(databasePath, user),
      schema_(db_),
      catalog_(db_, schema_),
      executor_(db_, schema_, catalog_),
      session_(user, catalog_, &executor_) {
    registerDbmsDebug();
    registerCompilationPackages();
    executor_.fireTrigger = [this](const std::string& owner, const std::string& name,
                                   const TriggerFiring& firing) {
        engine::fireTrigger(session_.state(), owner, name, firing);
    };
    // ALTER … COMPILE: compile the stored text again, as CREATE OR REPLACE would.
    executor_.hooks.recompile = [this](const std::string& owner, const std::string& name,
                                       UnitType type) {
        auto unit = catalog_.find(owner, name, type);
        if (!unit) throw OraError(4043, "object " + name + " does not exist");
        executor_.captureQueries(false);
        session_.run("CREATE OR REPLACE " + unit->source);
    };
}

RunResult SqlSession::run(std::string_view text, std::vector<Bind>* binds) {
    Token first = Lexer(text).next();
    executor_.captureQueries(first.isWord("SELECT") || first.isWord("WITH") || first.isSymbol("("));
    executor_.setClientBinds(binds);
    executor_.beginCall();
    auto endCall = [this](bool failed) {
        executor_.setClientBinds(nullptr);
        executor_.captureQueries(false);
        executor_.endCall(failed);
    };
    RunResult r;
    try {
        r = session_.run(text, binds);
    } catch (...) {
        // The call was cut short (out of memory): it is undone like any failed call.
        try {
            endCall(true);
        } catch (...) {
            // The failure that cut the call short is the one the client must see.
        }
        throw;
    }
    endCall(!r.ok);
    return r;
}

}  // namespace ruvo::engine
