// Exec and the process handle it hands out. The child is started with posix_spawn in the
// caller's current directory, with default signal handling and no inherited descriptors beyond
// standard input, output and error (the front end's listening socket must not leak into its
// agents). The handle waits on a pidfd, so a wait with a time-out sleeps in poll(2).
#include "process.h"

#include "command_line.h"
#include "log/log.h"

#include <QDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ruvo {

namespace {

// Children whose handle was closed while they still ran; reaped once they have ended so that
// they do not linger as zombies.
struct Orphans {
    std::mutex mutex;
    std::vector<pid_t> pids;
};

Orphans& orphans() {
    static Orphans list;
    return list;
}

void adoptOrphan(pid_t pid) {
    std::lock_guard lock(orphans().mutex);
    orphans().pids.push_back(pid);
}

void reapEndedOrphans() {
    std::lock_guard lock(orphans().mutex);
    std::erase_if(orphans().pids, [](pid_t pid) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// Owns the spawn attributes for one start and releases them on every path.
class SpawnSetup {
public:
    explicit SpawnSetup(const QByteArray& directory) {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attr_);
        if (!directory.isEmpty())
            ::posix_spawn_file_actions_addchdir_np(&actions_, directory.constData());
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attr_, &all);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    pid_t spawn(const SplitProgram& program) {
        const QByteArray path = QFile::encodeName(program.executable);
        std::vector<QByteArray> args;
        for (const QString& arg : program.argv) args.push_back(arg.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, path.constData(), &actions_, &attr_, argv.data(), environ) != 0)
            return 0;
        return pid;
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// The new process's current directory: the caller's, without a trailing "/". The root folder
// thereby becomes empty, which means "stay where the caller is" - the same folder.
QByteArray childDirectory() { return QFile::encodeName(RemoveTrailing(QDir::currentPath(), u'/')); }

// Through syscall(2): this C library's header declares pidfd_open without C linkage for C++.
int openPidfd(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

ProcessHandle::ProcessHandle(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      exitCode_(std::exchange(other.exitCode_, std::nullopt)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        Close();
        pid_ = std::exchange(other.pid_, 0);
        pidfd_ = std::exchange(other.pidfd_, -1);
        exitCode_ = std::exchange(other.exitCode_, std::nullopt);
    }
    return *this;
}

ProcessHandle::~ProcessHandle() { Close(); }

void ProcessHandle::collect(int waitStatus) {
    exitCode_ = WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = -1;
}

bool ProcessHandle::Wait(int timeoutMs) {
    if (!IsOpen()) return false;
    if (exitCode_) return true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            collect(status);
            return true;
        }
        if (r < 0 && errno != EINTR) {
            // Someone else reaped it (ECHILD): it has ended, with an unknown result.
            collect(W_EXITCODE(255, 0));
            return true;
        }
        int sliceMs = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            sliceMs = int(left);
        }
        if (pidfd_ >= 0) {
            pollfd pfd{pidfd_, POLLIN, 0};
            ::poll(&pfd, 1, sliceMs);
        } else {
            // Kernels without pidfd: look again in short sleeps.
            std::this_thread::sleep_for(
                std::chrono::milliseconds(sliceMs < 0 ? 10 : std::min(sliceMs, 10)));
        }
    }
}

bool ProcessHandle::Terminate() {
    if (!IsOpen()) return false;
    // The child is not reaped before Wait has seen its end, so its id cannot have been reused.
    return exitCode_ || ::kill(pid_, SIGKILL) == 0 || errno == ESRCH;
}

void ProcessHandle::Close() {
    if (!IsOpen()) return;
    if (!exitCode_ && ::waitpid(pid_, nullptr, WNOHANG) == 0) adoptOrphan(pid_);
    if (pidfd_ >= 0) ::close(pidfd_);
    pid_ = 0;
    pidfd_ = -1;
    exitCode_.reset();
}

qint32 Exec(const QString& commandLine, qint32& processId, qint32& threadId,
            ProcessHandle& processHandle, qint32& threadHandle) {
    reapEndedOrphans();
    processId = threadId = threadHandle = 0;
    processHandle = ProcessHandle();

    pid_t pid = 0;
    if (const auto program = SplitCommandLine(commandLine, ResolveExecutable)) {
        SpawnSetup setup(childDirectory());
        pid = setup.spawn(*program);
    }
    if (pid > 0) {
        processId = pid;
        processHandle = ProcessHandle(pid, openPidfd(pid));
    }
    WriteLog(QStringLiteral("Exec"), commandLine + QStringLiteral(" ret:") + QString::number(pid));
    return pid;
}

}  // namespace ruvo
