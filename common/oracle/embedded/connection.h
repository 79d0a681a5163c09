// One client connection to ruvodb: connect to the service's socket, log on, then strictly one
// request and its reply at a time (the interface blocks until the database answers). Errors come
// out as dbwire::OraFailure; once the connection broke, every later request fails with ORA-03114.
#pragma once

#include "wire/messages.h"

#include <memory>
#include <mutex>
#include <string>

namespace ruvo::oracle::embedded {

class Connection {
public:
    // service: already resolved from the connect identifier. Throws ORA-12541 when no server
    // listens for it, ORA-01017 on a wrong user or password, or whatever else the server answers.
    Connection(const std::string& service, const std::string& user, const std::string& password);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request and returns the server's reply; an ErrorReply is thrown as OraFailure.
    dbwire::Message request(const dbwire::Message& message);
    // Logs off (best effort) and closes. Never throws.
    void close() noexcept;
    // Safe from another thread: asks the server to stop the request this connection waits on,
    // which then fails with ORA-01013. Does nothing while no request waits. Never throws.
    void cancel() noexcept;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& user() const { return user_; }

private:
    void drop() noexcept;
    int fd_ = -1;
    std::string user_;
    // Guards the descriptor and the waiting flag against a cancel from another thread, so a Cancel
    // frame never lands inside a request frame or on a closed (or reused) descriptor.
    std::mutex cancelMutex_;
    bool awaitingReply_ = false;
};

}  // namespace ruvo::oracle::embedded
