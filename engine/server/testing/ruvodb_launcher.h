// Starting the ruvodb program for tests and benchmarks, the one way they all use: a private
// temporary folder per server holding its data directory and its socket folder (so a run never
// meets another server or the user's own), the data directory made by `ruvodb --init` with a given
// password, the server started on a service name, awaited until its socket accepts connections,
// and stopped again. No test framework and no Qt here, so benchmarks and every kind of test link
// it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ruvo::servertest {

// The ruvodb program started from now on: the one of this build unless a benchmark names another.
void useRuvodbProgram(const std::string& path);

// /tmp/ruvodb-<tag>-XXXXXX, removed with its contents when the object goes. Making it points
// RUVODB_RUNTIME_DIR of this process at `runtime()`, so the embedded driver and every program
// started afterwards reach the servers of this folder. The socket folder itself is not created:
// the server makes it, with mode 0700.
class TestFolder {
public:
    explicit TestFolder(const std::string& tag);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& root() const { return root_; }
    std::string runtime() const { return root_ + "/run"; }
    std::string data() const { return root_ + "/data"; }

private:
    std::string root_;
};

// A connected Unix-domain socket, or -1.
int connectTo(const std::string& socketPath);

// One run of the ruvodb program with this process's environment changed by `env`; standard input
// from `stdinText`, standard output and error to files in logDir.
class RuvodbProcess {
public:
    RuvodbProcess(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, const std::string& logDir,
                  const std::string& stdinText = std::string(), bool detachTerminal = false);
    // Kills the program if it still runs.
    ~RuvodbProcess();
    RuvodbProcess(const RuvodbProcess&) = delete;
    RuvodbProcess& operator=(const RuvodbProcess&) = delete;

    // Exit status (128 + signal when killed), or -1 when it has not ended within the time.
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void signal(int sig);
    std::string out() const;
    std::string err() const;
    pid_t pid() const { return pid_; }

    // An environment value that removes the variable instead of setting it.
    static inline const std::string kUnset = "\x01unset";

private:
    static inline int runs_ = 0;
    std::string log_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
};

// Waits until `socketPath` accepts a connection: true then, false when `server` ended first or
// the time ran out. Generous by default, as a loaded machine may take long to start a program.
bool awaitServing(RuvodbProcess& server, const std::string& socketPath,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));

// A server of its own for a test suite or a benchmark, in a TestFolder tagged `tag`: initialised
// with `password`, serving `service` once start() succeeded, and stopped with SIGTERM when the
// object goes.
class PrivateRuvodb {
public:
    explicit PrivateRuvodb(const std::string& tag, std::string password = "manager",
                           std::string service = "ORCL");
    ~PrivateRuvodb();
    PrivateRuvodb(const PrivateRuvodb&) = delete;
    PrivateRuvodb& operator=(const PrivateRuvodb&) = delete;

    // Initialises the data directory and starts serving; false with `error` holding the step that
    // failed and the program's own output.
    bool start(std::string& error);
    // SIGTERM, then the exit status once the server has ended (-1 when it did not within the time).
    int stop();

    const TestFolder& folder() const { return folder_; }
    std::string socketPath() const;
    // The serving process, -1 before start() succeeded.
    pid_t pid() const { return server_ ? server_->pid() : -1; }

private:
    std::string password_;
    std::string service_;
    TestFolder folder_;
    std::unique_ptr<RuvodbProcess> server_;
};

}  // namespace ruvo::servertest
