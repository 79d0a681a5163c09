// The serving loop of ruvodb: the service's Unix-domain socket in the private socket directory,
// one thread per accepted connection, and an orderly end on SIGTERM or SIGINT (no new
// connections, running statements cancelled, every session rolled back and joined, the socket
// removed). The caller blocks SIGTERM and SIGINT in every thread before constructing a Server,
// so they arrive here through a signalfd and never interrupt a session.
#pragma once

#include "session.h"

#include <list>
#include <memory>
#include <string>
#include <thread>

namespace ruvo::server {

// Creates the directory 0700 when missing, then insists that it is a real directory owned by
// this user with no group or other access. Throws std::runtime_error otherwise.
void prepareSocketDirectory(const std::string& dir);

class Server {
public:
    // Binds the socket; throws std::runtime_error when the directory is unsafe, the path too long,
    // or another live server already answers on the service's socket.
    explicit Server(ServerContext& context);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Serves until SIGTERM or SIGINT.
    void run();

    const std::string& socketPath() const { return socketPath_; }
    static constexpr std::size_t kMaxSessions = 256;
    // Connections of one local user that have not logged on yet; past this the user's further
    // connections are refused, so one user cannot take every slot from the others.
    static constexpr std::size_t kMaxPendingLogonsPerUser = 16;

private:
    struct Running {
        std::unique_ptr<Session> session;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void accept();
    void refuse(int fd);
    std::size_t pendingLogonsOf(std::optional<uint32_t> user) const;
    void reapFinished();
    void stopAll();

    ServerContext& context_;
    std::string socketPath_;
    int listenFd_ = -1;
    int signalFd_ = -1;
    uint64_t nextSessionId_ = 1;
    std::list<Running> sessions_;
};

}  // namespace ruvo::server
