// debug-step: DBMS_DEBUG's cost through the real server and the embedded driver.
//   1. the median round trip of one step (CONTINUE with break_any_call to the next line),
//      between a debugger connection and a target paused in a loop;
//   2. the shared int_loop workload run by a debugged target with its debugger attached and no
//      breakpoint hit, against the same run without debugging (ratio).
// usage: debug-step --ruvodb FILE [--steps N] [--loop N]
#include "debugcalls/debug_calls.h"
#include "oracle/database.h"
#include "ruvodb_launcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

using namespace ruvo;
using Clock = std::chrono::steady_clock;

namespace {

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
    p.target->ExecuteSQL(QString::fromStdString(debugcalls::kInitialize));
    const QString id = tp.item("pret").Value().toString();
    for (const char* name : {"pmajor", "pminor", "pret"}) tp.Remove(name);
    p.debugger->parameters().Add("pdbgsid", id, oracle::kIoInput, oracle::kServerTypeVarchar2);
    p.debugger->ExecuteSQL(QString::fromStdString(debugcalls::kAttachSession));
    p.debugger->parameters().Remove("pdbgsid");
    p.target->ExecuteSQL(QString::fromStdString(debugcalls::kDebugOn));
    return p;
}

void runInfo(oracle::Database& db, const std::string& block) {
    oracle::Parameters& p = db.parameters();
    for (const char* name :
         {"pret", "pline", "pterm", "pbrkn", "pstck", "prsn", "pns", "pname", "powner"})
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
    servertest::useRuvodbProgram(ruvodb);
    servertest::PrivateRuvodb server("debug-step");
    if (std::string error; !server.start(error)) {
        std::fprintf(stderr, "debug-step: %s\n", error.c_str());
        return 1;
    }
    int rc = 0;
    try {
        auto session = oracle::CreateSession();

        // 1. Step round trips in a loop that never ends before the steps do.
        Pair p = debugPair(*session);
        auto run = std::async(std::launch::async, [&] {
            try {
                p.target->ExecuteSQL(
                    "declare\n  x pls_integer := 0;\nbegin\n  loop\n    x := x + 1;\n  end loop;\nend;\n");
            } catch (const oracle::DatabaseError&) {  // the abort at the end
            }
        });
        runInfo(*p.debugger, debugcalls::kSynchronize);
        std::vector<double> samples;
        for (int k = 0; k < steps; ++k) {
            auto t0 = Clock::now();
            runInfo(*p.debugger, debugcalls::continueWith(12));
            samples.push_back(seconds(Clock::now() - t0) * 1e6);
        }
        runInfo(*p.debugger, debugcalls::continueWith(8192));
        run.get();
        std::sort(samples.begin(), samples.end());
        std::printf(
            "step round trip: median %.1f us, p90 %.1f us over %d steps (target under 1000 us)\n",
            samples[samples.size() / 2], samples[samples.size() * 9 / 10], steps);

        // 2. int_loop with and without a debugger attached.
        const std::string block =
            "declare\n  n constant pls_integer := " + std::to_string(loop) +
            ";\n  s pls_integer := 0;\nbegin\n  for i in 1 .. n loop\n    if mod(i, 3) = 0 then\n"
            "      s := mod(s + i * 7, 1000003);\n    else\n      s := s + 1;\n    end if;\n"
            "  end loop;\nend;\n";
        auto plain = session->OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode);
        auto t0 = Clock::now();
        plain->ExecuteSQL(QString::fromStdString(block));
        const double without = seconds(Clock::now() - t0);
        Pair q = debugPair(*session);
        auto debugged = std::async(std::launch::async,
                                   [&] { q.target->ExecuteSQL(QString::fromStdString(block)); });
        runInfo(*q.debugger, debugcalls::kSynchronize);
        t0 = Clock::now();
        runInfo(*q.debugger,
                debugcalls::continueWith(0));  // no flags, no breakpoint: runs to its end
        debugged.get();
        const double with = seconds(Clock::now() - t0);
        std::printf(
            "int_loop (%ld iterations): %.1f ns/iteration plain, %.1f debugged, ratio %.2f (target under 3)\n",
            loop, without * 1e9 / double(loop), with * 1e9 / double(loop), with / without);
    } catch (const oracle::DatabaseError& e) {
        std::fprintf(stderr, "debug-step: %s\n", e.description.toStdString().c_str());
        rc = 1;
    }
    return rc;
}
