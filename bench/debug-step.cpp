// debug-step: DBMS_DEBUG's cost through the real server and the embedded driver.
//   1. the median round trip of one step (CONTINUE with break_any_call to the next line),
//      between a debugger connection and a target paused in a loop;
//   2. the shared int_loop workload run by a debugged target with its debugger attached and no
//      breakpoint hit, against the same run without debugging (ratio).
// usage: debug-step --ruvodb FILE [--steps N] [--loop N]
#include "agent_texts.h"

#include "oracle/database.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace ruvo;
using Clock = std::chrono::steady_clock;
namespace agent = ruvo::engine::test::agent;

namespace {

pid_t spawn(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    return pid;
}

bool accepting(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A target connection made debuggable, with a debugger connection attached to it.
struct Pair {
    std::shared_ptr<oracle::Database> target, debugger;
};

Pair debugPair(oracle::Session& session) {
    Pair p{session.OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode),
           session.OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode)};
    oracle::Parameters& tp = p.target->parameters();
    tp.Add("pmajor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pminor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pret", QString(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
    p.target->ExecuteSQL(QString::fromStdString(agent::kInit));
    const QString id = tp.item("pret").Value().toString();
    for (const char* name : {"pmajor", "pminor", "pret"}) tp.Remove(name);
    p.debugger->ExecuteSQL(QString::fromStdString(agent::attach(id.toStdString())));
    p.target->ExecuteSQL(QString::fromStdString(agent::kDebugOn));
    return p;
}

void runInfo(oracle::Database& db, const std::string& block) {
    oracle::Parameters& p = db.parameters();
    for (const char* name : {"pret", "pline", "pterm", "pbrkn", "pstck", "prsn", "pns", "pname", "powner"})
        if (!p.find(name)) p.Add(name, QVariant(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
    db.ExecuteSQL(QString::fromStdString(block));
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    std::string ruvodb;
    int steps = 2000;
    long loop = 2000000;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--ruvodb") ruvodb = argv[i + 1];
        else if (a == "--steps") steps = std::atoi(argv[i + 1]);
        else if (a == "--loop") loop = std::atol(argv[i + 1]);
    }
    if (ruvodb.empty() || steps < 1 || loop < 1) {
        std::fprintf(stderr, "usage: debug-step --ruvodb FILE [--steps N] [--loop N]\n");
        return 2;
    }
    char tmpl[] = "/tmp/debug-step-XXXXXX";
    const std::string root = ::mkdtemp(tmpl);
    ::setenv("RUVODB_RUNTIME_DIR", (root + "/run").c_str(), 1);
    ::setenv("RUVODB_PASSWORD", "manager", 1);
    int status = 0;
    ::waitpid(spawn(ruvodb, {"--data", root + "/data", "--init"}), &status, 0);
    pid_t server = spawn(ruvodb, {"--data", root + "/data"});
    for (int k = 0; k < 500 && !accepting(root + "/run/ORCL.sock"); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int rc = 0;
    try {
        auto session = oracle::CreateSession();

        // 1. Step round trips in a loop that never ends before the steps do.
        Pair p = debugPair(*session);
        auto run = std::async(std::launch::async, [&] {
            try {
                p.target->ExecuteSQL("declare\n  x pls_integer := 0;\nbegin\n  loop\n    x := x + 1;\n  end loop;\nend;\n");
            } catch (const oracle::DatabaseError&) {  // the abort at the end
            }
        });
        runInfo(*p.debugger, agent::kSync);
        std::vector<double> samples;
        for (int k = 0; k < steps; ++k) {
            auto t0 = Clock::now();
            runInfo(*p.debugger, agent::cont(12));
            samples.push_back(seconds(Clock::now() - t0) * 1e6);
        }
        runInfo(*p.debugger, agent::cont(8192));
        run.get();
        std::sort(samples.begin(), samples.end());
        std::printf("step round trip: median %.1f us, p90 %.1f us over %d steps (target under 1000 us)\n",
                    samples[samples.size() / 2], samples[samples.size() * 9 / 10], steps);

        // 2. int_loop with and without a debugger attached.
        const std::string block = "declare\n  n constant pls_integer := " + std::to_string(loop) +
                                  ";\n  s pls_integer := 0;\nbegin\n  for i in 1 .. n loop\n    if mod(i, 3) = 0 then\n"
                                  "      s := mod(s + i * 7, 1000003);\n    else\n      s := s + 1;\n    end if;\n"
                                  "  end loop;\nend;\n";
        auto plain = session->OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode);
        auto t0 = Clock::now();
        plain->ExecuteSQL(QString::fromStdString(block));
        const double without = seconds(Clock::now() - t0);
        Pair q = debugPair(*session);
        auto debugged = std::async(std::launch::async, [&] { q.target->ExecuteSQL(QString::fromStdString(block)); });
        runInfo(*q.debugger, agent::kSync);
        t0 = Clock::now();
        runInfo(*q.debugger, agent::cont(0));  // no flags, no breakpoint: runs to its end
        debugged.get();
        const double with = seconds(Clock::now() - t0);
        std::printf("int_loop (%ld iterations): %.1f ns/iteration plain, %.1f debugged, ratio %.2f (target under 3)\n",
                    loop, without * 1e9 / double(loop), with * 1e9 / double(loop), with / without);
    } catch (const oracle::DatabaseError& e) {
        std::fprintf(stderr, "debug-step: %s\n", e.description.toStdString().c_str());
        rc = 1;
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    std::filesystem::remove_all(root);
    return rc;
}
