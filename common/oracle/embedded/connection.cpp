// Socket connection and logon. The logon reply is awaited with a time limit, so a socket that
// belongs to something other than a live ruvodb cannot hang the caller; statements afterwards
// wait as long as the database needs.
#include "oracle/embedded/connection.h"

#include "oracle/embedded/socket_trust.h"

#include "wire/codec.h"
#include "wire/frame_io.h"
#include "wire/limits.h"
#include "wire/ora_failure.h"
#include "wire/socket_path.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace ruvo::oracle::embedded {
namespace {

constexpr int kLogonTimeoutSeconds = 30;

void setReceiveTimeout(int fd, int seconds) {
    timeval tv{};
    tv.tv_sec = seconds;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

}  // namespace

Connection::Connection(const std::string& service, const std::string& user,
                       const std::string& password) {
    checkPrivateDirectory(dbwire::socketDirectory(), ::geteuid());
    const std::string path = dbwire::socketPath(service);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw dbwire::noListener();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw dbwire::noListener();
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        drop();
        throw dbwire::noListener();
    }
    try {
        checkPeerUser(fd_, ::geteuid());
    } catch (...) {
        drop();
        throw;
    }
    setReceiveTimeout(fd_, kLogonTimeoutSeconds);
    const dbwire::Message reply =
        request(dbwire::Connect{dbwire::kProtocolVersion, service, user, password});
    const auto* connected = std::get_if<dbwire::Connected>(&reply);
    if (!connected) {
        drop();
        throw dbwire::protocolError("the server did not answer the logon");
    }
    user_ = connected->user;
    setReceiveTimeout(fd_, 0);
}

Connection::~Connection() { close(); }

void Connection::drop() noexcept {
    std::lock_guard lock(cancelMutex_);
    awaitingReply_ = false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

dbwire::Message Connection::request(const dbwire::Message& message) {
    if (fd_ < 0) throw dbwire::notConnected();
    // An oversized request is refused before anything is sent, so the connection stays usable.
    dbwire::checkLimits(message);
    std::optional<dbwire::Message> reply;
    try {
        {
            std::lock_guard lock(cancelMutex_);
            dbwire::writeMessage(fd_, message);
            awaitingReply_ = true;
        }
        reply = dbwire::readMessage(fd_);
    } catch (const dbwire::OraFailure&) {
        drop();
        throw;
    }
    {
        std::lock_guard lock(cancelMutex_);
        awaitingReply_ = false;
    }
    if (!reply) {
        drop();
        throw dbwire::endOfFile();
    }
    if (const auto* error = std::get_if<dbwire::ErrorReply>(&*reply)) {
        // The server closes the connection after refusing a logon or a malformed request.
        if (std::holds_alternative<dbwire::Connect>(message) || error->code == 3106) drop();
        throw dbwire::OraFailure(error->code, error->message, error->position);
    }
    return std::move(*reply);
}

void Connection::cancel() noexcept {
    std::lock_guard lock(cancelMutex_);
    if (fd_ < 0 || !awaitingReply_) return;
    try {
        dbwire::writeMessage(fd_, dbwire::Cancel{});
    } catch (...) {
        // A connection that broke ends the waiting request by itself.
    }
}

void Connection::close() noexcept {
    if (fd_ < 0) return;
    try {
        request(dbwire::Logoff{});
    } catch (...) {
    }
    drop();
}

}  // namespace ruvo::oracle::embedded
