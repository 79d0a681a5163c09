// End-to-end: the real ruvosql against a real ruvodb serving a fresh data directory through a
// private socket directory (RUVODB_RUNTIME_DIR), one server for the suite. The demo schema must
// load from the clean directory without an error; small scripts check the printed text and the
// exit codes exactly.
#include "ruvodb_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kPassword = "Demo#Pass1";
constexpr const char* kService = "RUVOSQLTEST";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Finished {
    int exitCode = -1;  // -1: killed after the time limit
    std::string out;
};

// Starts a program in a session of its own (no controlling terminal, so password prompts read
// standard input), its standard streams as `actions` sets them up; -1 when it could not start.
pid_t spawnInOwnSession(const std::string& path, const std::vector<std::string>& args,
                        const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    return pid;
}

// One program run in a session of its own (no controlling terminal, so password prompts read
// standard input), standard input from a file, output captured.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& args,
            const std::string& workDir, const std::string& input = std::string()) {
        static int runs = 0;
        files_ = workDir + "/run-" + std::to_string(++runs);
        std::ofstream(files_ + ".in") << input;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, (files_ + ".in").c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (files_ + ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (files_ + ".out").c_str(),
                                         O_WRONLY | O_APPEND, 0600);
        pid_ = spawnInOwnSession(path, args, actions);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() {
        if (pid_ <= 0 || done_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    Finished wait(std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            done_ = true;
        }
        return {code_, readFile(files_ + ".out")};
    }

private:
    std::string files_;
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = -1;
};

// ruvosql with pipes on standard input and output, as a program that drives it would run it: the
// test writes lines and reads what has come out so far while the input stays open.
class PipedRuvosql {
public:
    PipedRuvosql(const std::vector<std::string>& args, const char* passwordVariable = nullptr) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        if (passwordVariable) ::setenv("RUVOSQL_PASSWORD", passwordVariable, 1);
        pid_ = spawnInOwnSession(RUVOSQL_PATH, args, actions);
        ::unsetenv("RUVOSQL_PASSWORD");
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~PipedRuvosql() {
        closeInput();
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    void write(const std::string& text) {
        ASSERT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size()));
    }
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    // Everything read so far once it contains `expected`, or at the end of output or the limit.
    std::string readUntil(const std::string& expected, std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (read_.find(expected) == std::string::npos &&
               std::chrono::steady_clock::now() < end) {
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) break;
            read_.append(chunk, std::size_t(n));
        }
        return read_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string read_;
};

class RuvosqlEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new ruvo::servertest::PrivateRuvodb("ruvosql", kPassword, kService);
        root_ = server_->folder().root();
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    static std::string logon(const char* user = "system") {
        return std::string(user) + "/" + kPassword + "@" + kService;
    }

    static Finished ruvosql(const std::vector<std::string>& args,
                            const std::string& input = std::string()) {
        return Program(RUVOSQL_PATH, args, root_, input).wait();
    }

    // Runs a script given as text through @file.
    static Finished script(const std::string& text, std::vector<std::string> options = {}) {
        static int scripts = 0;
        const std::string path = root_ + "/script-" + std::to_string(++scripts) + ".sql";
        std::ofstream(path) << text;
        options.push_back(logon());
        options.push_back("@" + path);
        return ruvosql(options);
    }

    static inline std::string root_;
    static inline ruvo::servertest::PrivateRuvodb* server_ = nullptr;
};

TEST_F(RuvosqlEndToEnd, DemoSchemaLoadsFromACleanDirectoryWithoutAnError) {
    const Finished load = ruvosql({logon(), std::string("@") + DEMO_DIR + "/demo_schema.sql"});
    EXPECT_EQ(load.exitCode, 0) << load.out;
    // An error stack starts a line; the package prints a handled ORA-20001 inside a line of its
    // own.
    for (const char* bad : {"ERROR", "\nORA-", "SP2-", "Warning"})
        EXPECT_EQ(load.out.find(bad), std::string::npos) << load.out;
    for (const char* good :
         {"Table created.", "1 row created.", "Commit complete.", "Package created.",
          "Package Body created.", "No errors.", "Takahashi Ren",
          "Handled ORA-20001: No employee with id 999", "Handled invalid_raise for 40%", "3! = 6",
          "PL/SQL procedure successfully completed."})
        EXPECT_NE(load.out.find(good), std::string::npos) << good << "\n" << load.out;

    // The debugger's script runs on the loaded schema as a plain block.
    const Finished debug =
        ruvosql({logon()}, "set serveroutput on\n" +
                               readFile(std::string(DEMO_DIR) + "/debug_script.sql") + "\n/\n");
    EXPECT_EQ(debug.exitCode, 0) << debug.out;
    EXPECT_NE(debug.out.find("Takahashi Ren: 9\n"), std::string::npos) << debug.out;
    EXPECT_NE(debug.out.find("demo_pkg.run(3), call 1 in this session"), std::string::npos)
        << debug.out;
    EXPECT_EQ(debug.out.find("ERROR"), std::string::npos) << debug.out;
}

constexpr const char* kBlocksScript =
    "set serveroutput on\n"
    "begin\n"
    "  dbms_output.put_line('hello');\n"
    "  dbms_output.put_line(null);\n"
    "end;\n"
    "/\n"
    "begin\n"
    "  dbms_output.put_line('before');\n"
    "  raise_application_error(-20002, 'boom');\n"
    "end;\n"
    "/\n"
    "prompt after\n"
    "declare\n"
    "  n number;\n"
    "begin\n"
    "  x := 1;\n"
    "end;\n"
    "/\n"
    "set serveroutput off\n"
    "exec dbms_output.put_line('not shown')\n";

constexpr const char* kBlocksOutput =
    "hello\n"
    "\n"
    "\n"
    "PL/SQL procedure successfully completed.\n"
    "\n"
    "begin\n"
    "*\n"
    "ERROR at line 1:\n"
    "ORA-20002: boom\n"
    "ORA-06512: at line 3\n"
    "\n"
    "\n"
    "before\n"
    "after\n"
    "  x := 1;\n"
    "  *\n"
    "ERROR at line 4:\n"
    "ORA-06550: line 4, column 3:\n"
    "PLS-00201: identifier 'X' must be declared\n"
    "ORA-06550: line 4, column 3:\n"
    "PL/SQL: Statement ignored\n"
    "\n"
    "\n"
    "\n"
    "PL/SQL procedure successfully completed.\n"
    "\n";

TEST_F(RuvosqlEndToEnd, BlocksOutputAndErrorsAsTheClassicTool) {
    const Finished run = script(kBlocksScript);
    EXPECT_EQ(run.out, kBlocksOutput);
    EXPECT_EQ(run.exitCode, 0);  // failed statements alone do not change the exit code
    EXPECT_EQ(script(kBlocksScript, {"--strict"}).exitCode, 1);
}

TEST_F(RuvosqlEndToEnd, QueryResultsAsAlignedColumns) {
    const Finished run = script(
        "select 1 as n, 'x' as s, null as z from dual;\n"
        "select 1 from dual where 1 = 0;\n"
        "select * from no_such_table;\n");
    // Where the "*" goes depends on the error position the server gives (error_format's tests).
    EXPECT_EQ(run.out.substr(0, 64),
              "\n"
              "         N S Z\n"
              "---------- - -\n"
              "         1 x\n"
              "\n"
              "\n"
              "no rows selected\n"
              "\n");
    EXPECT_NE(run.out.find("*\nERROR at line 1:\nORA-00942: table or view does not exist\n\n\n"),
              std::string::npos)
        << run.out;
}

TEST_F(RuvosqlEndToEnd, WheneverSqlErrorEndsTheScript) {
    Finished run = script(
        "whenever sqlerror exit failure\nbegin raise no_data_found; end;\n/\nprompt not reached\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.out,
        "begin raise no_data_found; end;\n*\nERROR at line 1:\nORA-01403: no data found\nORA-06512: at line 1\n\n\n");

    run = script(
        "whenever sqlerror exit sql.sqlcode\nbegin raise_application_error(-20002, 'x'); end;\n/\n");
    EXPECT_EQ(run.exitCode, 20002 % 256);
    EXPECT_EQ(
        script(
            "whenever sqlerror exit 3\nwhenever sqlerror continue\nexec null + \nprompt a\nexit 7\nprompt b\n")
            .exitCode,
        7);
}

TEST_F(RuvosqlEndToEnd, CompileErrorsAndShowErrors) {
    const Finished run = script(
        "create or replace procedure ruvosql_broken is\n"
        "begin\n"
        "  undefined_thing;\n"
        "end;\n"
        "/\n"
        "show errors\n"
        "begin\n"
        "  x := 1;\n"
        "end;\n"
        "/\n");
    EXPECT_NE(run.out.find("\nWarning: Procedure created with compilation errors.\n\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Errors for PROCEDURE RUVOSQL_BROKEN:\n\nLINE/COL ERROR\n-------- ----"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("3/3      PLS-00201: identifier 'UNDEFINED_THING' must be declared\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  x := 1;\n  *\nERROR at line 2:\nORA-06550: line 2, column 3:\n"),
              std::string::npos)
        << run.out;
}

TEST_F(RuvosqlEndToEnd, PasswordFromStandardInputAndLogonFailures) {
    // No terminal: the password is the first line of standard input, and never printed.
    Finished run =
        ruvosql({std::string("system@") + kService}, std::string(kPassword) + "\nshow user\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "USER is \"SYSTEM\"\n");

    run = ruvosql({std::string("system/wrong@") + kService}, "prompt never\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "ERROR:\nORA-01017: invalid username/password; logon denied\n\n");

    run = ruvosql({std::string("system/") + kPassword + "@NOSUCHSERVICE"}, "prompt never\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("ORA-12541"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(kPassword), std::string::npos);

    run = ruvosql({logon(), "@" + root_ + "/missing.sql"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "SP2-0310: unable to open file \"" + root_ + "/missing.sql\"\n");

    run = ruvosql({"--bogus"});
    EXPECT_EQ(run.exitCode, 2);
}

// Each statement's report is written when the statement ends, not when the input does: a program
// reading the output through a pipe sees it while ruvosql waits for the next line.
TEST_F(RuvosqlEndToEnd, EachStatementsOutputArrivesWhileTheInputStaysOpen) {
    PipedRuvosql client({std::string("-s"), std::string("system@") + kService}, kPassword);
    ASSERT_GT(client.pid(), 0);
    client.write("select 'early' as marker from dual;\n");
    const std::string early = client.readUntil("early\n");
    EXPECT_NE(early.find("MARKER"), std::string::npos) << early;
    EXPECT_NE(early.find("\nearly\n"), std::string::npos) << early;
    client.write("prompt second\n");
    EXPECT_NE(client.readUntil("second\n").find("second\n"), std::string::npos);
    client.closeInput();
}

// Ways to log on that never put the password on the command line, and a password that was put
// there is gone from the process's argument list (what every local user can read) while it runs.
TEST_F(RuvosqlEndToEnd, PasswordFromTheEnvironmentOrAPrivateFileAndNoneLeftInTheArgumentList) {
    ::setenv("RUVOSQL_PASSWORD", kPassword, 1);
    Finished run = ruvosql({std::string("system@") + kService}, "show user\n");
    ::unsetenv("RUVOSQL_PASSWORD");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "USER is \"SYSTEM\"\n");

    const std::string file = root_ + "/password";
    std::ofstream(file) << kPassword << "\n";
    ::chmod(file.c_str(), 0600);
    run = ruvosql({"--password-file", file, std::string("system@") + kService}, "show user\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "USER is \"SYSTEM\"\n");
    ::chmod(file.c_str(), 0644);
    run = ruvosql({"--password-file", file, std::string("system@") + kService}, "show user\n");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_EQ(run.out,
              "ruvosql: the password file " + file +
                  " is open to group or others; make it readable by its owner only (chmod 600)\n");

    PipedRuvosql typed({std::string("-s"), logon()});
    ASSERT_GT(typed.pid(), 0);
    typed.write("show user\n");
    ASSERT_NE(typed.readUntil("USER is").find("USER is \"SYSTEM\""), std::string::npos);
    const std::string arguments = readFile("/proc/" + std::to_string(typed.pid()) + "/cmdline");
    EXPECT_EQ(arguments.find(kPassword), std::string::npos) << arguments;
    EXPECT_EQ(arguments.substr(0, arguments.find_last_not_of('\0') + 1),
              std::string(RUVOSQL_PATH) + '\0' + "-s" + '\0' + "system/@" + kService)
        << "the password's length is gone too";
    typed.closeInput();
}

}  // namespace
