// plsqlrun: runs a SQL*Plus-style script through one engine session, printing each unit's
// DBMS_OUTPUT and its error text exactly as a client would see them. The session has the whole
// SQL layer over a private in-memory database, so scripts create tables, fill and query them
// from PL/SQL, and nothing outlives the run. The conformance suite and the benchmarks compare
// against this output, so its format is fixed:
//   plsqlrun [--user NAME] [--time] [--idle-debug-hook] FILE|-
// exit 0 when every unit succeeded, 1 when one failed, 2 on a usage or file error.
// --idle-debug-hook installs a debugger hook that never stops, to measure what an attached but
// idle debugger costs.
#include "runtime/session.h"
#include "sql/sql_session.h"
#include "syntax/script.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace ruvo::engine;

namespace {

const char* const kUsage = "usage: plsqlrun [--user NAME] [--time] [--idle-debug-hook] FILE|-\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// A debugger that is attached but never stops.
struct IdleHook : DebugHook {
    void onLine(Frame&) override {}
    void onCall(Frame&) override {}
    void onReturn(Frame&) override {}
    void onException(Frame&, const RaisedException&) override {}
    void onHandler(Frame&, const RaisedException&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    std::string user = "SCOTT", file;
    bool timing = false, idleHook = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--user") {
            if (++i >= argc) return usage();
            user = argv[i];
            for (auto& c : user) c = char(std::toupper(static_cast<unsigned char>(c)));
        } else if (a == "--time") {
            timing = true;
        } else if (a == "--idle-debug-hook") {
            idleHook = true;
        } else if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (file.empty() && (a == "-" || a[0] != '-')) {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty()) return usage();
    std::stringstream buf;
    if (file == "-") {
        buf << std::cin.rdbuf();
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << "plsqlrun: cannot open " << file << "\n";
            return 2;
        }
        buf << in.rdbuf();
    }
    std::string script = buf.str();

    std::unique_ptr<SqlSession> sql;
    try {
        sql = std::make_unique<SqlSession>(":memory:", user);
    } catch (const OraError& e) {
        std::cerr << "plsqlrun: " << e.formatted() << "\n";
        return 2;
    }
    Session& session = sql->session();
    session.enableOutput();
    IdleHook hook;
    if (idleHook) session.setDebugHook(&hook);
    bool failed = false;
    for (const ScriptUnit& unit : splitScript(script)) {
        if (unit.kind == ScriptUnit::Kind::SqlPlusCommand) continue;
        auto start = std::chrono::steady_clock::now();
        RunResult r = sql->run(unit.text);
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        while (auto line = session.nextOutputLine()) std::cout << *line << '\n';
        if (!r.ok) {
            failed = true;
            std::cout << r.error << '\n';
        } else if (!r.compileErrors.empty()) {
            failed = true;
            std::cout << "Warning: " << r.createdKind << " created with compilation errors.\n";
            for (auto& e : r.compileErrors) std::cout << e.line << '/' << e.column << ' ' << e.text << '\n';
        }
        std::cout.flush();
        if (timing) std::cerr << "elapsed_ns=" << ns << std::endl;
    }
    return failed ? 1 : 0;
}
