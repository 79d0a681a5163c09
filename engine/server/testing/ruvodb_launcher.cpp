// Starting and stopping ruvodb for tests and benchmarks; see ruvodb_launcher.h.
#include "ruvodb_launcher.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ruvo::servertest {

namespace {

std::string& ruvodbProgram() {
    static std::string program = RUVODB_PATH;
    return program;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void useRuvodbProgram(const std::string& path) { ruvodbProgram() = path; }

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

RuvodbProcess::RuvodbProcess(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env,
                             const std::string& logDir, const std::string& stdinText,
                             bool detachTerminal)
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
    const std::string program = ruvodbProgram();
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const std::string inPath = log_ + ".in";
    std::ofstream(inPath) << stdinText;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (log_ + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (log_ + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The server waits for its signals with a signalfd: a mask inherited from a test thread that
    // blocks them must not reach it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGMASK | (detachTerminal ? POSIX_SPAWN_SETSID : 0));
    if (posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0)
        pid_ = -1;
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
    if (pid_ <= 0) return -1;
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
    if (pid_ > 0 && !exited_) ::kill(pid_, sig);
}

std::string RuvodbProcess::out() const { return readFile(log_ + ".out"); }
std::string RuvodbProcess::err() const { return readFile(log_ + ".err"); }

bool awaitServing(RuvodbProcess& server, const std::string& socketPath,
                  std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (int fd = connectTo(socketPath); fd >= 0) {
            ::close(fd);
            return true;
        }
        if (server.wait(std::chrono::milliseconds(0)) >= 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

PrivateRuvodb::PrivateRuvodb(const std::string& tag, std::string password, std::string service)
    : password_(std::move(password)), service_(std::move(service)), folder_(tag) {}

PrivateRuvodb::~PrivateRuvodb() { stop(); }

bool PrivateRuvodb::start(std::string& error) {
    const std::map<std::string, std::string> env{{"RUVODB_RUNTIME_DIR", folder_.runtime()},
                                                 {"RUVODB_PASSWORD", password_}};
    RuvodbProcess init({"--data", folder_.data(), "--init"}, env, folder_.root());
    if (const int status = init.wait(std::chrono::seconds(120)); status != 0) {
        error = "ruvodb --init ended with " + std::to_string(status) + ": " + init.err();
        return false;
    }
    server_ = std::make_unique<RuvodbProcess>(std::vector<std::string>{"--data", folder_.data(),
                                                                       "--service", service_},
                                              env, folder_.root());
    if (!awaitServing(*server_, socketPath())) {
        error = "ruvodb did not start serving: " + server_->err();
        return false;
    }
    return true;
}

int PrivateRuvodb::stop() {
    if (!server_) return -1;
    server_->signal(SIGTERM);
    const int status = server_->wait(std::chrono::seconds(60));
    server_.reset();
    return status;
}

std::string PrivateRuvodb::socketPath() const {
    return folder_.runtime() + "/" + service_ + ".sock";
}

}  // namespace ruvo::servertest
