// One client connection, served by one thread from logon to logoff: the handshake and password
// check, then one request at a time handed to the session's StatementExecutor. Anything the
// client does wrong (garbage, a frame out of turn, a vanished peer) ends this session only, and
// whatever it left uncommitted is rolled back.
#pragma once

#include "accounts.h"
#include "cancel_watcher.h"
#include "logon_throttle.h"
#include "statement_executor.h"
#include "wire/messages.h"
#include "wire/ora_failure.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ruvo::server {

// What all sessions of one server share.
struct ServerContext {
    std::string service;
    Accounts& accounts;
    ExecutorFactory& executors;
    CancelWatcher& watcher;
    LogonThrottle& throttle;
    // A client must have logged on within this time of connecting, so idle or trickling
    // connections cannot pile up.
    std::chrono::milliseconds logonTimeout{10000};
    // What one call of a session may allocate (MemoryBudget); 0: no limit.
    std::size_t sessionMemoryBytes = 0;
};

// The user of the process at the other end of a Unix-domain socket; nullopt when it cannot tell.
std::optional<uint32_t> peerUserOf(int fd);

class Session {
public:
    // Takes ownership of the connected socket.
    Session(int fd, uint64_t id, ServerContext& context);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session thread's body; returns when the client is gone or the server stops it.
    void run() noexcept;
    // From another thread: cancel what runs and make the session's pending read return.
    void stop() noexcept;

    // The connecting process's user; nullopt when the socket cannot tell.
    std::optional<uint32_t> peerUser() const { return peerUser_; }
    bool loggedOn() const { return loggedOn_.load(); }

    // Open cursors per session, as Oracle's OPEN_CURSORS default.
    static constexpr std::size_t kMaxOpenCursors = 300;

private:
    bool logon();
    // The account checked, or nullopt: the refusal has been answered.
    std::optional<std::string> checkPassword(const dbwire::Connect& connect,
                                             LogonThrottle::Clock::time_point deadline);
    // Handles one request; false when the session ends.
    bool handle(dbwire::Message& request);
    void execute(dbwire::Execute& request);
    void fetch(const dbwire::Fetch& request);
    void transaction(const dbwire::Transaction& request);
    void reply(const dbwire::Message& message);
    void replyError(const dbwire::OraFailure& failure);
    void closeSocket() noexcept;

    int fd_;
    const uint64_t id_;
    const std::optional<uint32_t> peerUser_;
    std::atomic<bool> loggedOn_{false};
    ServerContext& context_;
    std::mutex fdMutex_;  // stop() against the socket being closed
    std::atomic<bool> stopping_{false};
    CancelSignal cancel_;
    std::unique_ptr<StatementExecutor> executor_;
    bool inTransaction_ = false;  // explicit transaction: statements are not committed one by one
    std::map<uint32_t, std::unique_ptr<QueryCursor>> cursors_;
    uint32_t nextCursor_ = 1;
};

}  // namespace ruvo::server
