// Shared server test support; see server_fixture.h.
#include "server_fixture.h"

#include "wire/frame_io.h"
#include "wire/ora_failure.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ruvo::servertest {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TestFolder::TestFolder(const std::string& tag) {
    std::string pattern = "/tmp/ruvodb-" + tag + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    ::setenv("RUVODB_RUNTIME_DIR", runtime().c_str(), 1);
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

QStringList walkCollection(oracle::Collection& collection) {
    QStringList walked;
    collection.CreateIterator();
    collection.InitIterator();
    for (collection.IterNext(); !collection.EOC(); collection.IterNext())
        walked << (collection.ElementValue().isNull() ? QStringLiteral("<null>") : collection.ElementValue().toString());
    collection.DeleteIterator();
    return walked;
}

int connectTo(const std::string& socketPath) {
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

qint32 errorNumber(const std::function<void()>& call, QString* message, qint32* position) {
    try {
        call();
    } catch (const oracle::DatabaseError& e) {
        if (message) *message = e.description;
        if (position) *position = e.position;
        return e.number;
    }
    return 0;
}

RuvodbProcess::RuvodbProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                             const std::string& logDir, const std::string& stdinText, bool detachTerminal)
    : log_(logDir + "/ruvodb-" + std::to_string(++runs_)) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
    }
    for (const auto& [key, value] : env)
        if (value != kUnset) envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{RUVODB_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const std::string inPath = log_ + ".in";
    std::ofstream(inPath) << stdinText;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (log_ + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (log_ + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | (detachTerminal ? POSIX_SPAWN_SETSID : 0));
    if (posix_spawn(&pid_, RUVODB_PATH, &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
}

RuvodbProcess::~RuvodbProcess() {
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

int RuvodbProcess::wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (r < 0 || std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void RuvodbProcess::signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

std::string RuvodbProcess::out() const { return readFile(log_ + ".out"); }
std::string RuvodbProcess::err() const { return readFile(log_ + ".err"); }

std::unique_ptr<RuvodbProcess> serveService(const TestFolder& folder, const std::string& data,
                                            const std::map<std::string, std::string>& env, const std::string& service,
                                            const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args{"--data", data, "--service", service};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    auto p = std::make_unique<RuvodbProcess>(args, env, folder.root());
    const std::string socket = folder.runtime() + "/" + service + ".sock";
    for (int k = 0; k < 1000; ++k) {
        if (int fd = connectTo(socket); fd >= 0) {
            ::close(fd);
            return p;
        }
        if (p->wait(std::chrono::milliseconds(0)) >= 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "ruvodb did not start: " << p->err();
    return p;
}

void RuvodbTest::SetUp() {
    folder_ = std::make_unique<TestFolder>("e2e");
    root_ = folder_->root();
    runtime_ = folder_->runtime();
    data_ = folder_->data();
}

std::map<std::string, std::string> RuvodbTest::env(const std::string& password) const {
    return {{"RUVODB_RUNTIME_DIR", runtime_}, {"RUVODB_PASSWORD", password}};
}

int RuvodbTest::init(const std::string& password) {
    RuvodbProcess p({"--data", data_, "--init"}, env(password), root_);
    return p.wait();
}

std::unique_ptr<RuvodbProcess> RuvodbTest::serve(const std::string& service, const std::vector<std::string>& extraArgs) {
    return serveService(*folder_, data_, env(), service, extraArgs);
}

int RuvodbTest::rawLogon() {
    const int fd = connectTo(runtime_ + "/ORCL.sock");
    if (fd < 0) return -1;
    try {
        dbwire::writeMessage(fd, dbwire::Connect{dbwire::kProtocolVersion, "ORCL", "system", "manager"});
        std::optional<dbwire::Message> reply = replyWithin(fd, std::chrono::seconds(30));
        if (reply && std::holds_alternative<dbwire::Connected>(*reply)) return fd;
    } catch (const dbwire::OraFailure&) {
    }
    ::close(fd);
    return -1;
}

std::optional<dbwire::Message> RuvodbTest::replyWithin(int fd, std::chrono::milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
    try {
        return dbwire::readMessage(fd);
    } catch (const dbwire::OraFailure&) {
        return std::nullopt;
    }
}

std::shared_ptr<oracle::Database> RuvodbTest::open(const QString& connect, const QString& service) {
    return session_->OpenDatabase(service, connect, oracle::kDbOracleMode);
}

}  // namespace ruvo::servertest
