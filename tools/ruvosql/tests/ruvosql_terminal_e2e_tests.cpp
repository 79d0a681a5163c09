// End-to-end: the real ruvosql on a pseudo-terminal of its own, against a real ruvodb, as a person
// at a terminal runs it: line editing with a history that outlives the session, a block recalled
// and edited whole, Ctrl+C at the prompt and while a statement runs. And scripts whose statements
// the classic tool reports in its own way (blank lines kept in statements, units created in another
// schema with errors, a CREATE the database refuses).
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kLogon = "system/manager@ORCL";

// ruvosql started on the terminal side of a new pseudo-terminal; the test types into the other
// side and reads what the terminal shows.
class TerminalSession {
public:
    TerminalSession(const std::vector<std::string>& args, const std::string& stateHome) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("XDG_STATE_HOME=") && !entry.starts_with("TERM=") &&
                !entry.starts_with("EDITRC="))
                env.push_back(entry);
        }
        // The history in the test's folder, and no key bindings from the user's ~/.editrc.
        env.push_back("XDG_STATE_HOME=" + stateHome);
        env.push_back("EDITRC=" + stateHome + "/no-editrc");
        env.push_back("TERM=xterm");
        std::vector<std::string> all{RUVOSQL_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        winsize size{24, 100, 0, 0};
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            ::execve(RUVOSQL_PATH, argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~TerminalSession() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) ::close(terminal_);
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool started() const { return pid_ > 0 && terminal_ >= 0; }

    // Whether the terminal echoes what is typed (read from this side of the pair).
    bool echoes() const {
        termios settings{};
        return ::tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

    void type(std::string_view keys) {
        while (!keys.empty()) {
            const ssize_t n = ::write(terminal_, keys.data(), keys.size());
            if (n <= 0) return;
            keys.remove_prefix(std::size_t(n));
        }
    }

    // Waits until what the terminal showed since the last text expected holds `text`; the next
    // search starts after it. Line ends read as "\n".
    bool expect(const std::string& text, std::chrono::milliseconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t at = shown().find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() >= end || !readSome(end)) return false;
        }
    }

    // Everything shown so far, line ends as "\n".
    std::string shown() const {
        std::string text;
        for (std::size_t i = 0; i < raw_.size(); ++i)
            if (!(raw_[i] == '\r' && i + 1 < raw_.size() && raw_[i + 1] == '\n')) text += raw_[i];
        return text;
    }

    // The exit code once the program has ended (-1 when it did not within the time).
    int exitCode(std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (readSome(end)) {
        }
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(10ms);
        }
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // Reads what has come by `end`; false once the terminal has no writer left or time is up.
    bool readSome(std::chrono::steady_clock::time_point end) {
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{terminal_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(terminal_, chunk, sizeof chunk);
            if (n <= 0) return false;
            raw_.append(chunk, std::size_t(n));
            return true;
        }
        return false;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    bool ended_ = false;
    std::string raw_;
    std::size_t mark_ = 0;
};

class RuvosqlTerminal : public ruvo::servertest::RuvodbTest {
protected:
    void SetUp() override {
        RuvodbTest::SetUp();
        ASSERT_EQ(init(), 0);
        server_ = serve();
        stateHome_ = root_ + "/state";
    }

    std::string historyFile() const { return stateHome_ + "/ruvo/ruvosql_history"; }

    std::unique_ptr<ruvo::servertest::RuvodbProcess> server_;
    std::string stateHome_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(RuvosqlTerminal, EditsRecallsAndCancelsAtTheTerminal) {
    TerminalSession session({kLogon}, stateHome_);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.expect("Connected.\nSQL> ")) << session.shown();
    session.type("set serveroutput on\r");
    ASSERT_TRUE(session.expect("SQL> ")) << session.shown();

    // A block typed over lines runs once, then comes back whole with Ctrl+P and runs again.
    session.type("begin\r");
    ASSERT_TRUE(session.expect("  2  ")) << session.shown();
    session.type("  dbms_output.put_line('ran ' || 'block');\r");
    ASSERT_TRUE(session.expect("  3  ")) << session.shown();
    session.type("end;\r/\r");
    ASSERT_TRUE(session.expect("\nran block\n\nPL/SQL procedure successfully completed.\n\nSQL> "))
        << session.shown();
    session.type("\x10\r");
    ASSERT_TRUE(session.expect("\nran block\n\nPL/SQL procedure successfully completed.\n\nSQL> "))
        << session.shown();
    // Recalled again and edited: six characters back from the end is the start of "end;".
    session.type(
        "\x10\x02\x02\x02\x02\x02\x02"
        "dbms_output.put_line('edited'); \r");
    ASSERT_TRUE(
        session.expect("\nran block\nedited\n\nPL/SQL procedure successfully completed.\n\nSQL> "))
        << session.shown();

    // Ctrl+C at the prompt drops the line, and a statement begun over lines, without running them.
    session.type("select 1 from du\x03");
    ASSERT_TRUE(session.expect("^C\nSQL> ")) << session.shown();
    session.type("begin\r");
    ASSERT_TRUE(session.expect("  2  ")) << session.shown();
    session.type("\x03");
    ASSERT_TRUE(session.expect("^C\nSQL> ")) << session.shown();
    session.type("prompt after interrupt\r");
    ASSERT_TRUE(session.expect("\nafter interrupt\nSQL> ")) << session.shown();

    // Ctrl+C while a statement runs cancels it with the database's message; ruvosql goes on. The
    // key is pressed once the "/" has been read (the terminal drops input not yet read when it
    // sends the interrupt), and again until the statement has met it: pressed before the call
    // reached the database, it finds nothing to cancel.
    session.type("begin loop null; end loop; end;\r");
    ASSERT_TRUE(session.expect("  2  ")) << session.shown();
    session.type("/\r");
    ASSERT_TRUE(session.expect("/\n")) << session.shown();
    bool cancelled = false;
    for (auto end = std::chrono::steady_clock::now() + 60s;
         !cancelled && std::chrono::steady_clock::now() < end;) {
        session.type("\x03");
        cancelled = session.expect("ORA-01013: user requested cancel of current operation\n", 1s);
    }
    ASSERT_TRUE(cancelled) << session.shown();
    ASSERT_TRUE(session.expect("SQL> ")) << session.shown();
    session.type("select 'still ' || 'here' as s from dual;\r");
    ASSERT_TRUE(session.expect("still here\n")) << session.shown();
    ASSERT_TRUE(session.expect("SQL> ")) << session.shown();
    session.type("exit\r");
    EXPECT_EQ(session.exitCode(), 0) << session.shown();

    // The history file is the user's alone and holds each block as one entry; what was abandoned
    // is not in it.
    struct stat st {};
    ASSERT_EQ(::stat(historyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string history = readFile(historyFile());
    EXPECT_NE(history.find("\nbegin\\n  dbms_output.put_line('ran ' || 'block');\\nend;\\n/\n"),
              std::string::npos)
        << history;
    EXPECT_NE(history.find("\\ndbms_output.put_line('edited'); end;\\n/\n"), std::string::npos)
        << history;
    EXPECT_EQ(history.find("from du\n"), std::string::npos) << history;

    // A new session starts with that history: four entries back is the prompt command.
    TerminalSession next({kLogon}, stateHome_);
    ASSERT_TRUE(next.expect("SQL> ")) << next.shown();
    next.type("\x10\x10\x10\x10\r");
    ASSERT_TRUE(next.expect("\nafter interrupt\nSQL> ")) << next.shown();
    next.type("exit\r");
    EXPECT_EQ(next.exitCode(), 0) << next.shown();
}

// Ctrl+C at the password prompt abandons the logon: at start ruvosql ends with the terminal's echo
// back on; at CONNECT the session in use stays.
TEST_F(RuvosqlTerminal, CtrlCAtThePasswordPromptAbandonsTheLogon) {
    TerminalSession first({"system@ORCL"}, stateHome_);
    ASSERT_TRUE(first.expect("Enter password: ")) << first.shown();
    first.type("man\x03");
    EXPECT_EQ(first.exitCode(), 1) << first.shown();
    EXPECT_TRUE(first.echoes());
    EXPECT_EQ(first.shown().find("Connected."), std::string::npos) << first.shown();

    TerminalSession session({kLogon}, stateHome_);
    ASSERT_TRUE(session.expect("Connected.\nSQL> ")) << session.shown();
    session.type("connect scott@ORCL\r");
    ASSERT_TRUE(session.expect("Enter password: ")) << session.shown();
    session.type("\x03");
    ASSERT_TRUE(session.expect("\nSQL> ")) << session.shown();
    session.type("show user\r");
    ASSERT_TRUE(session.expect("USER is \"SYSTEM\"\nSQL> ")) << session.shown();
    session.type("exit\r");
    EXPECT_EQ(session.exitCode(), 0) << session.shown();
}

// Faults met in real scripts, each reported as the classic tool reports it: blank lines kept in a
// statement under SET SQLBLANKLINES ON, a package body created with errors in another schema, and
// a CREATE without a unit name, which the database refuses.
TEST_F(RuvosqlTerminal, ScriptStatementsReportedAsTheClassicTool) {
    const std::string script = root_ + "/faults.sql";
    std::ofstream(script)
        << "create user ruvo_other identified by \"Other#Pass1\";\n"
           "create or replace package ruvo_other.pkg as\n  procedure p;\nend;\n/\n"
           "create or replace package body ruvo_other.pkg as\n  procedure p is\n  begin\n"
           "    undefined_thing;\n  end;\nend;\n/\n"
           "show errors\n"
           "set sqlblanklines on\n"
           "select 'kept' as blank_lines\n\nfrom dual;\n"
           "set sqlblanklines off\n"
           "create or replace procedure (x number) is\nbegin\n  null;\nend;\n/\n";
    TerminalSession run({kLogon, "@" + script}, stateHome_);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.exitCode(), 0) << run.shown();
    const std::string out = run.shown();
    EXPECT_NE(
        out.find(
            "\nPackage created.\n\n\nWarning: Package Body created with compilation errors.\n\n"
            "Errors for PACKAGE BODY RUVO_OTHER.PKG:\n\nLINE/COL ERROR\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("PLS-00201: identifier 'UNDEFINED_THING' must be declared"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nBLANK_LINES\n-----------\nkept\n"), std::string::npos) << out;
    EXPECT_NE(
        out.find(
            "ERROR at line 1:\nORA-04050: invalid or missing procedure, function, or package name\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("successfully completed"), std::string::npos) << out;
}

}  // namespace
