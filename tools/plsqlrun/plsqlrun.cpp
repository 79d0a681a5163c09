// plsqlrun: runs a SQL*Plus-style script through one engine session, printing each unit's
// DBMS_OUTPUT and its error text exactly as a client would see them. The session has the whole
// SQL layer over a private in-memory database, so scripts create tables, fill and query them
// from PL/SQL, and nothing outlives the run. The conformance suite and the benchmarks compare
// against this output, so its format is fixed:
//   plsqlrun [--user NAME] [--time] [--idle-debug-hook | --attached-debugger] FILE|-
// `CONNECT name[/password]` in the script ends the session and opens one as that user over the
// same database (kept in a temporary file then); there are no passwords to check, but a user
// needs CREATE SESSION as on the server, and CREATE USER makes one.
// exit 0 when every unit succeeded, 1 when one failed, 2 on a usage or file error.
// --idle-debug-hook installs a debugger hook that never stops and asks for no line events, to
// measure what an installed but idle hook costs; --attached-debugger attaches a real DBMS_DEBUG
// debugger session with a breakpoint outside the script's code (see attached_debugger.h).
#include "attached_debugger.h"

#include "runtime/session.h"
#include "sql/privileges.h"
#include "sql/sql_session.h"
#include "syntax/script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <time.h>

using namespace ruvo::engine;

namespace {

const char* const kUsage =
    "usage: plsqlrun [--user NAME] [--time] [--idle-debug-hook | --attached-debugger] FILE|-\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// A debugger that is attached but never stops, and asks for no line events.
struct IdleHook : DebugHook {
    IdleHook() { everyLine = false; }
    void onLine(Frame&) override {}
    void onCall(Frame&) override {}
    void onReturn(Frame&) override {}
    void onException(Frame&, const RaisedException&) override {}
    void onHandler(Frame&, const RaisedException&) override {}
};

// The user a CONNECT line names: the word after CONNECT, upper-cased unless quoted.
std::string connectUser(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t", line.find_first_of(" \t"));
    if (start == std::string::npos) return {};
    std::string user = line.substr(start, line.find_first_of("/ \t;", start) - start);
    if (user.size() >= 2 && user.front() == '"' && user.back() == '"')
        return user.substr(1, user.size() - 2);
    for (auto& c : user) c = char(std::toupper(static_cast<unsigned char>(c)));
    return user;
}

bool isConnect(const ScriptUnit& unit) {
    std::string word = unit.text.substr(0, unit.text.find_first_of(" \t"));
    for (auto& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    return unit.kind == ScriptUnit::Kind::SqlPlusCommand && (word == "CONNECT" || word == "CONN");
}

// A database file that goes away with the run, for scripts whose sessions must share it.
struct TemporaryDatabase {
    std::string path;
    TemporaryDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plsqlrun-XXXXXX").string();
        int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path = pattern;
        }
    }
    ~TemporaryDatabase() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((path + suffix).c_str());
    }
};

// CPU time of this thread, which runs the units: the figure that compares with other engines'
// CPU time on a machine whose load stretches wall-clock times.
long long threadCpuNanoseconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

std::unique_ptr<SqlSession> openSession(const std::string& path, const std::string& user) {
    auto sql = std::make_unique<SqlSession>(path, user);
    sql->hooks().createUser = [](const std::string&, const std::string&) {};
    sql->session().enableOutput();
    return sql;
}

}  // namespace

int main(int argc, char** argv) {
    std::string user = "SCOTT", file;
    bool timing = false, idleHook = false, attachDebugger = false;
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
        } else if (a == "--attached-debugger") {
            attachDebugger = true;
        } else if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (file.empty() && (a == "-" || a[0] != '-')) {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty() || (idleHook && attachDebugger)) return usage();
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
    const std::vector<ScriptUnit> units = splitScript(script);

    std::optional<TemporaryDatabase> shared;
    if (attachDebugger && std::any_of(units.begin(), units.end(), isConnect)) {
        std::cerr << "plsqlrun: --attached-debugger runs scripts without CONNECT only\n";
        return 2;
    }
    // A debugger session needs the database in a file it can open too.
    if (attachDebugger || std::any_of(units.begin(), units.end(), isConnect)) shared.emplace();
    const std::string path = shared ? shared->path : ":memory:";
    std::unique_ptr<SqlSession> sql;
    try {
        if (path.empty()) throw OraError(1034, "ORACLE not available (no temporary file)");
        sql = openSession(path, user);
    } catch (const OraError& e) {
        std::cerr << "plsqlrun: " << e.formatted() << "\n";
        return 2;
    }
    IdleHook hook;
    if (idleHook) sql->session().setDebugHook(&hook);
    std::unique_ptr<AttachedDebugger> debugger;
    if (attachDebugger) {
        try {
            debugger = std::make_unique<AttachedDebugger>(path, *sql);
        } catch (const OraError& e) {
            std::cerr << "plsqlrun: " << e.formatted() << "\n";
            return 2;
        }
    }
    bool failed = false;
    for (const ScriptUnit& unit : units) {
        if (isConnect(unit)) {
            // As SQL*Plus does: the work of the session ending is committed.
            try {
                sql->commit();
                const std::string next = connectUser(unit.text);
                if (next.empty()) throw OraError(1017, "invalid username/password; logon denied");
                auto candidate = openSession(path, next);
                Privileges(candidate->database()).requireLogon(next);
                sql = std::move(candidate);
                if (idleHook) sql->session().setDebugHook(&hook);
            } catch (const OraError& e) {
                failed = true;
                std::cout << e.formatted() << '\n';
            }
            continue;
        }
        if (unit.kind == ScriptUnit::Kind::SqlPlusCommand) continue;
        Session& session = sql->session();
        auto start = std::chrono::steady_clock::now();
        const long long cpuStart = threadCpuNanoseconds();
        RunResult r = sql->run(unit.text);
        const long long cpu = threadCpuNanoseconds() - cpuStart;
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
        while (auto line = session.nextOutputLine()) std::cout << *line << '\n';
        if (!r.ok) {
            failed = true;
            std::cout << r.error << '\n';
        } else if (!r.compileErrors.empty()) {
            failed = true;
            std::cout << "Warning: " << r.createdKind << " created with compilation errors.\n";
            for (auto& e : r.compileErrors)
                std::cout << e.line << '/' << e.column << ' ' << e.text << '\n';
        }
        std::cout.flush();
        if (timing) std::cerr << "elapsed_ns=" << ns << "\ncpu_ns=" << cpu << std::endl;
    }
    return failed ? 1 : 0;
}
