// Socket set-up, the accept loop and shutdown.
#include "server.h"

#include "wire/frame_io.h"
#include "wire/ora_failure.h"
#include "wire/socket_path.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ruvo::server {
namespace {

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path " + path +
                                 " is too long; choose a shorter RUVODB_RUNTIME_DIR");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// True when a server accepts connections on the path.
bool answered(const sockaddr_un& address) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

void prepareSocketDirectory(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw systemError("cannot create " + dir);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) throw systemError("cannot inspect " + dir);
    if (!S_ISDIR(st.st_mode)) throw std::runtime_error(dir + " is not a directory");
    if (st.st_uid != ::geteuid()) throw std::runtime_error(dir + " is owned by another user");
    if ((st.st_mode & 077) != 0)
        throw std::runtime_error(dir + " is open to group or others; it must have mode 0700");
}

Server::Server(ServerContext& context) : context_(context) {
    const std::string dir = dbwire::socketDirectory();
    prepareSocketDirectory(dir);
    socketPath_ = dbwire::socketPath(context.service);
    const sockaddr_un address = socketAddress(socketPath_);
    if (answered(address))
        throw std::runtime_error("service " + context.service + " is already served on " +
                                 socketPath_);
    ::unlink(socketPath_.c_str());  // left by a server that was killed

    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw systemError("socket");
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(listenFd_);
        throw systemError("cannot bind " + socketPath_);
    }
    ::chmod(socketPath_.c_str(), 0600);
    if (::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
        throw systemError("listen");
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    signalFd_ = ::signalfd(-1, &signals, SFD_CLOEXEC);
    if (signalFd_ < 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
        throw systemError("signalfd");
    }
}

Server::~Server() {
    stopAll();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
    ::close(signalFd_);
}

void Server::run() {
    for (;;) {
        pollfd fds[] = {{listenFd_, POLLIN, 0}, {signalFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw systemError("poll");
        }
        if (fds[1].revents) {
            signalfd_siginfo info{};
            [[maybe_unused]] ssize_t consumed = ::read(signalFd_, &info, sizeof info);
            break;
        }
        if (fds[0].revents) accept();
    }
    // No new connections from here on, then end the sessions.
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(socketPath_.c_str());
    stopAll();
}

void Server::accept() {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;  // the client gave up already, or a transient shortage; keep serving
    reapFinished();
    if (sessions_.size() >= kMaxSessions ||
        pendingLogonsOf(peerUserOf(fd)) >= kMaxPendingLogonsPerUser)
        return refuse(fd);
    Running& running = sessions_.emplace_back();
    running.session = std::make_unique<Session>(fd, nextSessionId_++, context_);
    running.thread = std::thread([&running] {
        running.session->run();
        running.done = true;
    });
}

void Server::refuse(int fd) {
    try {
        const dbwire::OraFailure full = dbwire::tooManySessions();
        dbwire::writeMessage(fd, dbwire::ErrorReply{full.code, full.message, 0});
    } catch (...) {
    }
    ::close(fd);
}

std::size_t Server::pendingLogonsOf(std::optional<uint32_t> user) const {
    std::size_t n = 0;
    for (const Running& running : sessions_)
        if (!running.done && !running.session->loggedOn() && running.session->peerUser() == user)
            ++n;
    return n;
}

void Server::reapFinished() {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->done) {
            it->thread.join();
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

void Server::stopAll() {
    for (Running& running : sessions_) running.session->stop();
    for (Running& running : sessions_) running.thread.join();
    sessions_.clear();
}

}  // namespace ruvo::server
