// ruvodb against PostgreSQL 15 in one run on one machine:
//   round trip  the median time a client waits for `begin null; end;` sent through the embedded
//               driver to a real ruvodb, beside the median `select 1` sent with libpq to
//               PostgreSQL over its Unix socket; samples alternate in blocks so both see the same
//               machine state.
//   workload    a shared workload (default sql_select_into): its .plsql file is run through the
//               driver (setup untimed, the last unit timed), its PL/pgSQL twin's function
//               bench_<name>(N) is called with libpq (the caller loads the .plpgsql file first).
// The server runs in a private temporary folder; nothing here is part of the test run.
#include "oracle/database.h"
#include "ruvodb_launcher.h"
#include "syntax/script.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// With the defaults, each round-trip median covers samples × rounds = 10000 trips per server, and
// the workload median covers runs × rounds = 15 runs.
struct Options {
    std::string ruvodb, pg, workloadDir, workload = "sql_select_into";
    int samples = 2000, rounds = 5, runs = 3;
};

[[noreturn]] void usage(const char* why) {
    std::cerr
        << "ruvodb_sql_bench: " << why << "\n"
        << "usage: ruvodb_sql_bench --ruvodb PATH --pg CONNINFO --workloads DIR [--workload NAME]\n"
        << "                        [--samples N] [--rounds N] [--runs N]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) usage(("missing value after " + a).c_str());
        std::string v = argv[++i];
        // atoi gives 0 for text that is not a number, so values like "abc" are rejected here as
        // not positive.
        auto number = [&] {
            int n = std::atoi(v.c_str());
            if (n < 1) usage((a + " needs a positive number").c_str());
            return n;
        };
        if (a == "--ruvodb") o.ruvodb = v;
        else if (a == "--pg") o.pg = v;
        else if (a == "--workloads") o.workloadDir = v;
        else if (a == "--workload") o.workload = v;
        else if (a == "--samples") o.samples = number();
        else if (a == "--rounds") o.rounds = number();
        else if (a == "--runs") o.runs = number();
        else usage(("unknown option " + a).c_str());
    }
    if (o.ruvodb.empty() || o.pg.empty() || o.workloadDir.empty())
        usage("--ruvodb, --pg and --workloads are required");
    return o;
}

// An empty set gives 0. An even count averages the two middle values, for example {4, 1, 3, 2}
// sorts to 1, 2, 3, 4 and gives 2.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double elapsedNs(const std::function<void()>& f) {
    auto t0 = Clock::now();
    f();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// "-- Name: value" header of a workload file.
std::string header(const std::string& text, const std::string& name) {
    std::smatch m;
    // The name goes into the pattern as is, and the first run of non-blanks after the colon is
    // captured, so "-- N: 1000000" with name "N" gives "1000000".
    if (std::regex_search(text, m, std::regex("--\\s*" + name + "\\s*:\\s*(\\S+)"))) return m[1];
    return {};
}

// Both tuple and command results count as success. On failure the result is cleared here before
// the throw, because the caller's PQclear is skipped by the exception.
void pgCheck(PGresult* r, PGconn* pg, const char* what) {
    auto status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        std::string message = PQerrorMessage(pg);
        PQclear(r);
        throw std::runtime_error(std::string(what) + ": " + message);
    }
}

// One line of DBMS_OUTPUT, or an empty string when there is none.
std::string outputLine(ruvo::oracle::Database& db) {
    // The two bind variables live only for this call and are removed afterwards, so later
    // ExecuteSQL calls on db run without them. A status other than 0 means no line was waiting.
    auto& ps = db.parameters();
    ps.Add(QStringLiteral("line"), QVariant(), ruvo::oracle::kIoOutput,
           ruvo::oracle::kServerTypeVarchar2);
    ps.Add(QStringLiteral("status"), QVariant(), ruvo::oracle::kIoOutput,
           ruvo::oracle::kServerTypeNumber);
    db.ExecuteSQL(QStringLiteral("begin dbms_output.get_line(:line, :status); end;"));
    std::string line = ps.item(QStringLiteral("status")).Value().toInt() == 0
                           ? ps.item(QStringLiteral("line")).Value().toString().toStdString()
                           : std::string();
    ps.Remove(QStringLiteral("line"));
    ps.Remove(QStringLiteral("status"));
    return line;
}

int run(const Options& o) {
    ruvo::servertest::useRuvodbProgram(o.ruvodb);
    ruvo::servertest::PrivateRuvodb server("bench", "bench");
    if (std::string error; !server.start(error)) throw std::runtime_error(error);
    auto session = ruvo::oracle::CreateSession();
    auto db = session->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/bench"),
                                    ruvo::oracle::kDbOracleMode);
    PGconn* pg = PQconnectdb(o.pg.c_str());
    if (PQstatus(pg) != CONNECTION_OK)
        throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(pg));
    // The destructor closes the PostgreSQL connection on every later exit from run, including the
    // exceptions thrown further down.
    struct Finish {
        PGconn* pg;
        ~Finish() { PQfinish(pg); }
    } finish{pg};

    // ---- round trip ----
    auto ruvoTrip = [&] { db->ExecuteSQL(QStringLiteral("begin null; end;")); };
    auto pgTrip = [&] {
        PGresult* r = PQexec(pg, "select 1");
        pgCheck(r, pg, "select 1");
        PQclear(r);
    };
    // 200 untimed trips on each side warm both connections up before any sample is kept.
    for (int i = 0; i < 200; ++i) {
        ruvoTrip();
        pgTrip();
    }
    std::vector<double> ruvoNs, pgNs;
    // Within each round, all ruvodb samples run first and then all PostgreSQL samples. Repeating
    // this in rounds interleaves the two servers over the whole run.
    for (int round = 0; round < o.rounds; ++round) {
        for (int i = 0; i < o.samples; ++i) ruvoNs.push_back(elapsedNs(ruvoTrip));
        for (int i = 0; i < o.samples; ++i) pgNs.push_back(elapsedNs(pgTrip));
    }
    const double ruvoTripUs = median(ruvoNs) / 1000, pgTripUs = median(pgNs) / 1000;
    std::printf("%-28s %12s %12s %7s\n", "benchmark", "ruvodb", "PostgreSQL", "ratio");
    std::printf("%-28s %10.1fus %10.1fus %7.2f   (median of %d samples each; target <= 1.5)\n",
                "round trip (null block)", ruvoTripUs, pgTripUs, ruvoTripUs / pgTripUs,
                o.samples * o.rounds);

    // ---- workload ----
    std::ifstream in(o.workloadDir + "/" + o.workload + ".plsql");
    if (!in) throw std::runtime_error("no workload " + o.workloadDir + "/" + o.workload + ".plsql");
    const std::string script((std::istreambuf_iterator<char>(in)), {});
    // An empty checksum header is not rejected here; it only makes the later comparisons fail.
    const std::string n = header(script, "N"), checksum = header(script, "Checksum");
    auto units = ruvo::engine::splitScript(script);
    if (units.empty() || n.empty())
        throw std::runtime_error("workload file without units or N header");
    for (size_t i = 0; i + 1 < units.size(); ++i)
        db->ExecuteSQL(QString::fromStdString(units[i].text));
    const QString timed = QString::fromStdString(units.back().text);
    // For workload sql_select_into with N 1000000 this gives "select
    // bench_sql_select_into(1000000)".
    const std::string pgCall = "select bench_" + o.workload + "(" + n + ")";
    db->ExecuteSQL(QStringLiteral("begin dbms_output.enable(null); end;"));

    std::vector<double> ruvoRun, pgRun;
    bool checksumOk = true;
    // The loop runs rounds + 1 times. Round 0 is timed but discarded, while its checksums are
    // still checked.
    for (int round = 0; round <= o.rounds; ++round) {  // round 0 warms both up
        for (int i = 0; i < o.runs; ++i) {
            double ns = elapsedNs([&] { db->ExecuteSQL(timed); });
            // The timed block is expected to print "checksum=VALUE" as its first DBMS_OUTPUT line.
            // The line is fetched outside the timed lambda, so fetching it is not counted.
            std::string line = outputLine(*db);
            checksumOk = checksumOk && line == "checksum=" + checksum;
            if (round > 0) ruvoRun.push_back(ns);
        }
        for (int i = 0; i < o.runs; ++i) {
            std::string value;
            double ns = elapsedNs([&] {
                PGresult* r = PQexec(pg, pgCall.c_str());
                pgCheck(r, pg, pgCall.c_str());
                // The function's result is read as text from row 0, column 0, and compared with
                // the checksum header as a string.
                value = PQgetvalue(r, 0, 0);
                PQclear(r);
            });
            checksumOk = checksumOk && value == checksum;
            if (round > 0) pgRun.push_back(ns);
        }
    }
    // Per-iteration cost is median run time divided by N: a 50 ms median with N 1000000 gives 50
    // ns.
    const double iterations = std::atof(n.c_str());
    const double ruvoIt = median(ruvoRun) / iterations, pgIt = median(pgRun) / iterations;
    std::printf(
        "%-28s %10.1fns %10.1fns %7.2f   (ns per iteration, median of %d runs each; target <= 1.5)\n",
        o.workload.c_str(), ruvoIt, pgIt, ruvoIt / pgIt, o.runs * o.rounds);
    std::printf("checksum: %s\n",
                checksumOk ? "ok" : ("WRONG (expected " + checksum + ")").c_str());
    // A wrong checksum makes the exit status 1 even though the timings are still printed.
    return checksumOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Parse errors exit with status 2 from usage; errors while running are printed and give status
    // 1.
    Options o = parse(argc, argv);
    try {
        return run(o);
    } catch (const ruvo::oracle::DatabaseError& e) {
        std::cerr << "ruvodb_sql_bench: " << e.description.toStdString() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "ruvodb_sql_bench: " << e.what() << "\n";
    }
    return 1;
}
