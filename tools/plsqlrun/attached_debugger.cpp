// The debugger side of --attached-debugger; see attached_debugger.h.
#include "attached_debugger.h"

#include "debug/dbms_debug.h"
#include "debugcalls/debug_calls.h"
#include "runtime/convert.h"
#include "runtime/session_state.h"

using namespace ruvo::engine;

namespace {

// The procedure holding the breakpoint, on its second statement (line 4). The workloads have no
// statement on a line 4, so the interpreter never even asks the hook about one of their lines.
const char* const kElsewhere =
    "CREATE OR REPLACE PROCEDURE plsqlrun_breakpoint_elsewhere IS\nBEGIN\n  NULL;\n  NULL;\nEND;";
constexpr int kElsewhereLine = 4;

std::string textOf(const Value& v) { return v.isNull() ? std::string() : strOf(v); }

const Value& bindValue(const std::vector<Bind>& binds, const std::string& name) {
    for (const Bind& b : binds)
        if (b.name == name) return b.value;
    throw OraError(6502, "PL/SQL: numeric or value error: no bind " + name);
}

// Runs one DBMS_DEBUG call; its failure ends the set-up with the database's own message.
void call(SqlSession& s, const std::string& text, std::vector<Bind>* binds = nullptr) {
    RunResult r = s.run(text, binds);
    if (!r.ok) throw OraError(20000, "attaching the debugger failed: " + r.error);
    s.commit();
}

}  // namespace

AttachedDebugger::AttachedDebugger(const std::string& path, SqlSession& target) : target_(target) {
    call(target_, kElsewhere);
    std::vector<Bind> init{{"PMAJOR", Value()}, {"PMINOR", Value()}, {"PRET", Value()}};
    call(target_, ruvo::debugcalls::kInitialize, &init);
    const std::string id = textOf(bindValue(init, "PRET"));

    debugger_ = std::make_unique<SqlSession>(path, target_.session().state().user);
    std::vector<Bind> attach{{"PDBGSID", Value::ofStr(id)}};
    call(*debugger_, ruvo::debugcalls::kAttachSession, &attach);
    std::vector<Bind> breakpoint{{"PNS", Value::ofInt(1)},
                                 {"PNAME", Value::ofStr("PLSQLRUN_BREAKPOINT_ELSEWHERE")},
                                 {"POWNER", Value::ofStr(target_.session().state().user)},
                                 {"PLINE", Value::ofInt(kElsewhereLine)},
                                 {"PBRKPID", Value()},
                                 {"PRET", Value()}};
    call(*debugger_, ruvo::debugcalls::kSetBreakpoint, &breakpoint);
    if (textOf(bindValue(breakpoint, "PRET")) != "0")
        throw OraError(20000, "attaching the debugger failed: SET_BREAKPOINT returned " +
                                  textOf(bindValue(breakpoint, "PRET")));
    call(target_, ruvo::debugcalls::kDebugOn);
    thread_ = std::thread([this] { runPrograms(); });
}

AttachedDebugger::~AttachedDebugger() {
    stopping_ = true;
    if (thread_.joinable()) {
        interruptDebugWaits(debugger_->session().state());
        thread_.join();
    }
}

// Each program stops once as it starts; the debugger lets it run on to its end with no flags.
void AttachedDebugger::runPrograms() {
    const std::string resume = ruvo::debugcalls::continueWith(0);
    while (!stopping_) {
        std::vector<Bind> pos{{"PRET", Value()},  {"PLINE", Value()},  {"PTERM", Value()},
                              {"PBRKN", Value()}, {"PSTCK", Value()},  {"PRSN", Value()},
                              {"PNAME", Value()}, {"POWNER", Value()}, {"PNS", Value()}};
        RunResult r = debugger_->run(resume, &pos);
        if (!r.ok && stopping_) break;
        debugger_->commit();
    }
}
