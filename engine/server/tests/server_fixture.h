// What the server tests share: a private temporary folder per test holding the data directory
// and the socket directory (RUVODB_RUNTIME_DIR points into it, so a test never meets another
// server), raw socket connections, the Oracle error number of a failing driver call, and the real
// ruvodb program run in that folder for the end-to-end tests.
#pragma once

#include "oracle/database.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ruvo::servertest {

// /tmp/ruvodb-<tag>-XXXXXX, removed with its contents when the object goes. The socket directory
// `runtime()` is not created: the server makes it itself, with mode 0700.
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

// The database error number a call throws (0 when it does not), with its text and position.
qint32 errorNumber(const std::function<void()>& call, QString* message = nullptr, qint32* position = nullptr);

// The elements of an output collection as its iterator walks them ("<null>" for NULL), the
// iterator deleted again.
QStringList walkCollection(oracle::Collection& collection);

// One run of the ruvodb program with its own environment; stdout and stderr go to files.
class RuvodbProcess {
public:
    RuvodbProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                  const std::string& logDir, const std::string& stdinText = std::string(), bool detachTerminal = false);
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

// `ruvodb --service` on a data directory, with its socket and logs in the folder, returned once
// the socket accepts connections (a failure to start is a test failure). env: as RuvodbProcess
// takes it; extraArgs follow the service on the command line.
std::unique_ptr<RuvodbProcess> serveService(const TestFolder& folder, const std::string& data,
                                            const std::map<std::string, std::string>& env, const std::string& service,
                                            const std::vector<std::string>& extraArgs = {});

// A test with its own folder, a data directory made by `ruvodb --init` and servers started on it,
// reached through the embedded driver.
class RuvodbTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::map<std::string, std::string> env(const std::string& password = "manager") const;
    int init(const std::string& password = "manager");
    // Starts serving (with `extraArgs` on the command line) and waits until the socket accepts
    // connections.
    std::unique_ptr<RuvodbProcess> serve(const std::string& service = "ORCL",
                                         const std::vector<std::string>& extraArgs = {});
    // A raw connection to the ORCL socket, logged on as SYSTEM; -1 when that failed.
    int rawLogon();
    // The reply to one frame on a raw connection, waiting at most `limit`; nullopt when none
    // arrived, the connection closed, or it was broken.
    static std::optional<dbwire::Message> replyWithin(int fd, std::chrono::milliseconds limit);
    std::shared_ptr<oracle::Database> open(const QString& connect = QStringLiteral("system/manager"),
                                           const QString& service = QStringLiteral("ORCL"));

    std::unique_ptr<TestFolder> folder_;
    std::string root_, runtime_, data_;
    std::unique_ptr<oracle::Session> session_ = oracle::CreateSession();
};

}  // namespace ruvo::servertest
