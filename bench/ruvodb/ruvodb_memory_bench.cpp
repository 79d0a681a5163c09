// ruvodb's resident memory: with 1, 10 and 100 idle sessions (logged on, one statement run, then
// waiting), and while a session runs each workload of the shared benchmark folder (the peak of
// the server's VmRSS sampled during the timed unit, and what stays resident after it).
// The server runs in a private temporary folder; nothing here is part of the test run.
#include "oracle/database.h"
#include "ruvodb_launcher.h"
#include "syntax/script.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Session counts are cumulative targets, not separate runs, and parse keeps them in ascending
// order.
struct Options {
    std::string ruvodb, workloadDir;
    std::vector<int> sessions{1, 10, 100};
    std::vector<std::string> workloads;  // empty: every *.plsql of the folder
};

// Exits with status 2 so a usage error can be told apart from a failed run, which returns 1.
[[noreturn]] void usage(const std::string& why) {
    std::cerr << "ruvodb_memory_bench: " << why << "\n"
              << "usage: ruvodb_memory_bench --ruvodb PATH --workloads DIR\n"
              << "                           [--sessions \"1 10 100\"] [--workload NAME]...\n";
    std::exit(2);
}

// Every option takes a value, so arguments are read in pairs and a trailing option with no value
// is a usage error.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) usage("missing value after " + a);
        const std::string v = argv[++i];
        if (a == "--ruvodb") {
            o.ruvodb = v;
        } else if (a == "--workloads") {
            o.workloadDir = v;
        } else if (a == "--workload") {
            o.workloads.push_back(v);
        } else if (a == "--sessions") {
            o.sessions.clear();
            std::istringstream in(v);
            // Reading stops at the first token that is not an integer, so "1 10 x 100" keeps only
            // 1 and 10.
            for (int n; in >> n;) {
                if (n < 1) usage("--sessions takes positive counts");
                o.sessions.push_back(n);
            }
            // Sorting matters because run only ever adds sessions: an unsorted "100 10" would
            // report its 100 live sessions as "10 idle sessions".
            std::sort(o.sessions.begin(), o.sessions.end());
        } else {
            usage("unknown option " + a);
        }
    }
    if (o.ruvodb.empty() || o.workloadDir.empty()) usage("--ruvodb and --workloads are required");
    if (o.workloads.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(o.workloadDir))
            if (entry.path().extension() == ".plsql")
                o.workloads.push_back(entry.path().stem().string());
        std::sort(o.workloads.begin(), o.workloads.end());
    }
    return o;
}

// VmRSS of a process in KiB, 0 when it cannot be read.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double mib(long kib) { return double(kib) / 1024; }

// The highest resident size seen while it lives, sampled every millisecond.
class PeakSampler {
public:
    // The thread starts while the object is still being built. This only works because done_ and
    // peak_ are declared before thread_, so they are initialised before the thread reads them.
    explicit PeakSampler(pid_t pid)
        : thread_([this, pid] {
              while (!done_) {
                  // The read-max-store is not one atomic step, but this thread is the only writer,
                  // and finish reads the value only after join.
                  peak_ = std::max(peak_.load(), residentKiB(pid));
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    // Call finish exactly once before the sampler is destroyed, because destroying a joinable
    // std::thread ends the program.
    long finish() {
        done_ = true;
        thread_.join();
        return peak_;
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

std::shared_ptr<ruvo::oracle::Database> logOn(ruvo::oracle::Session& session) {
    auto db = session.OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/bench"),
                                   ruvo::oracle::kDbOracleMode);
    // The null block makes each session run one statement before it is counted as idle.
    db->ExecuteSQL(QStringLiteral("begin null; end;"));
    return db;
}

int run(const Options& o) {
    ruvo::servertest::useRuvodbProgram(o.ruvodb);
    ruvo::servertest::PrivateRuvodb server("memory-bench", "bench");
    if (std::string error; !server.start(error)) throw std::runtime_error(error);
    const pid_t pid = server.pid();
    auto session = ruvo::oracle::CreateSession();

    std::printf("%-34s %10s\n", "ruvodb state", "RSS MiB");
    std::printf("%-34s %10.1f\n", "serving, no session", mib(residentKiB(pid)));
    std::vector<std::shared_ptr<ruvo::oracle::Database>> idle;
    // Sessions pile up: with 1, 10 and 100, it logs on 1, then 9 more, then 90 more, so each row
    // measures the running total.
    for (int wanted : o.sessions) {
        while (int(idle.size()) < wanted) idle.push_back(logOn(*session));
        const long now = residentKiB(pid);
        std::printf("%-34s %10.1f\n", (std::to_string(wanted) + " idle sessions").c_str(),
                    mib(now));
    }
    // Dropping the idle connections ends their sessions before the workload rows are measured.
    idle.clear();

    std::printf("\n%-20s %14s %14s %14s\n", "workload", "before MiB", "peak MiB", "after MiB");
    for (const std::string& name : o.workloads) {
        std::ifstream in(o.workloadDir + "/" + name + ".plsql");
        if (!in) throw std::runtime_error("no workload " + name);
        const std::string script((std::istreambuf_iterator<char>(in)), {});
        auto units = ruvo::engine::splitScript(script);
        if (units.empty()) throw std::runtime_error("workload " + name + " has no units");
        auto db = logOn(*session);
        // Every unit except the last is setup and runs before the before sample; only the last
        // unit is measured.
        for (std::size_t i = 0; i + 1 < units.size(); ++i)
            db->ExecuteSQL(QString::fromStdString(units[i].text));
        // DBMS_OUTPUT is enabled before the before sample, so its own cost stays outside the
        // measured window.
        db->ExecuteSQL(QStringLiteral("begin dbms_output.enable(null); end;"));
        const long before = residentKiB(pid);
        PeakSampler sampler(pid);
        db->ExecuteSQL(QString::fromStdString(units.back().text));
        // If the unit finishes before the sampler thread first runs, the loop sees done_ at once
        // and peak stays 0, so before sets the lower bound.
        const long peak = std::max(sampler.finish(), before);
        // The after figure is read once the session has ended, so it shows what the server keeps
        // resident afterwards.
        db.reset();  // the session ends, as a client's would
        std::printf("%-20s %14.1f %14.1f %14.1f\n", name.c_str(), mib(before), mib(peak),
                    mib(residentKiB(pid)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Parsing happens outside the try, so usage errors exit with status 2 and never reach the
    // handlers that return 1.
    const Options o = parse(argc, argv);
    try {
        return run(o);
    } catch (const ruvo::oracle::DatabaseError& e) {
        std::cerr << "ruvodb_memory_bench: " << e.description.toStdString() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "ruvodb_memory_bench: " << e.what() << "\n";
    }
    return 1;
}
