// The request loop of one session. Statements outside an explicit transaction are committed when
// they succeed and rolled back when they fail, as the interface's auto-commit mode promises;
// between BeginTrans and CommitTrans/Rollback nothing is committed until asked.
#include "session.h"

#include "memory_budget.h"

#include "wire/frame_io.h"
#include "wire/limits.h"
#include "wire/ora_failure.h"

#include <cstdio>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace ruvo::server {
namespace {

void setReceiveTimeout(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// Closing a socket with unread input resets the connection, which can destroy the error reply
// before the client reads it. So: end our side, then swallow what the client still sends, for a
// short while at most.
void drainInput(int fd) {
    ::shutdown(fd, SHUT_WR);
    setReceiveTimeout(fd, std::chrono::milliseconds(200));
    char buf[4096];
    for (int k = 0; k < 256 && ::recv(fd, buf, sizeof buf, 0) > 0; ++k) {
    }
}

dbwire::OraFailure internalError(const std::exception& e) {
    return dbwire::oraFailure(600,
                              std::string("internal error code, arguments: [") + e.what() + "]");
}

}  // namespace

std::optional<uint32_t> peerUserOf(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
    return credentials.uid;
}

Session::Session(int fd, uint64_t id, ServerContext& context)
    : fd_(fd), id_(id), peerUser_(peerUserOf(fd)), context_(context) {}

Session::~Session() { closeSocket(); }

void Session::stop() noexcept {
    stopping_ = true;
    {
        // Shut the socket first, so a statement cut short here cannot still deliver its reply.
        std::lock_guard lock(fdMutex_);
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }
    context_.throttle.wakeAll();
    cancel_.request();
}

void Session::closeSocket() noexcept {
    std::lock_guard lock(fdMutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Session::reply(const dbwire::Message& message) { dbwire::writeMessage(fd_, message); }

void Session::replyError(const dbwire::OraFailure& failure) {
    reply(dbwire::ErrorReply{failure.code, failure.message.substr(0, dbwire::kMaxMessageBytes),
                             failure.position});
}

void Session::run() noexcept {
    try {
        if (logon()) {
            while (!stopping_) {
                std::optional<dbwire::Message> request = dbwire::readMessage(fd_);
                if (!request || !handle(*request)) break;
            }
        }
    } catch (const dbwire::OraFailure& failure) {
        // A broken connection cannot take a reply; a malformed request gets one, then the session
        // ends because the byte stream can no longer be trusted.
        if (failure.code != 3113 && !stopping_) {
            std::fprintf(stderr, "ruvodb: session %llu: %s\n", static_cast<unsigned long long>(id_),
                         failure.message.c_str());
            try {
                replyError(failure);
                drainInput(fd_);
            } catch (...) {
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruvodb: session %llu ended: %s\n",
                     static_cast<unsigned long long>(id_), e.what());
    }
    cursors_.clear();
    if (executor_) executor_->rollback();
    executor_.reset();
    closeSocket();
    // The allocator keeps what this session's engine freed for reuse, in this thread's arena;
    // hand the unused pages back, or a server that once had many sessions stays at that size.
    ::malloc_trim(0);
}

bool Session::logon() {
    // One deadline for everything before the reply; only the small Connect frame is accepted.
    const auto deadline = LogonThrottle::Clock::now() + context_.logonTimeout;
    std::optional<dbwire::Message> first;
    try {
        first = dbwire::readMessage(fd_, dbwire::ReadLimits{dbwire::kMaxLogonFrameBytes, deadline});
    } catch (const dbwire::OraFailure& failure) {
        if (failure.code != 3136) throw;
        replyError(failure);
        return false;
    }
    if (!first) return false;
    auto* connect = std::get_if<dbwire::Connect>(&*first);
    if (!connect) throw dbwire::protocolError("the first message must be Connect");
    if (connect->version != dbwire::kProtocolVersion)
        throw dbwire::protocolError("client protocol version " + std::to_string(connect->version) +
                                    " is not supported; this server speaks version " +
                                    std::to_string(dbwire::kProtocolVersion));
    try {
        if (connect->service != context_.service) throw dbwire::unknownService();
        std::optional<std::string> user = checkPassword(*connect, deadline);
        if (!user) return false;
        executor_ = context_.executors.openSession(*user, id_);
        reply(dbwire::Connected{dbwire::kProtocolVersion, *user, id_});
        loggedOn_ = true;
        return true;
    } catch (const dbwire::OraFailure& refused) {
        replyError(refused);
        return false;
    }
}

std::optional<std::string> Session::checkPassword(const dbwire::Connect& connect,
                                                  LogonThrottle::Clock::time_point deadline) {
    // Failures are counted per account name as typed in its canonical form and per local user.
    const std::string account = canonicalUserName(connect.user).value_or(connect.user);
    const uint32_t client = peerUser_.value_or(uint32_t(-1));
    auto outOfTime = [&]() -> std::optional<std::string> {
        if (!stopping_) replyError(dbwire::inboundTimeout());
        return std::nullopt;
    };
    if (!context_.throttle.awaitTurn(account, client, deadline, stopping_)) return outOfTime();
    std::optional<std::string> user = context_.accounts.recall(connect.user, connect.password);
    if (!user) {
        LogonThrottle::Check check = context_.throttle.awaitCheck(deadline, stopping_);
        if (!check) return outOfTime();
        user = context_.accounts.authenticate(connect.user, connect.password);
    }
    if (!user) {
        context_.throttle.failed(account, client);
        throw dbwire::invalidLogon();
    }
    context_.throttle.succeeded(account, client);
    return user;
}

bool Session::handle(dbwire::Message& request) {
    if (auto* executeRequest = std::get_if<dbwire::Execute>(&request)) {
        execute(*executeRequest);
    } else if (auto* fetchRequest = std::get_if<dbwire::Fetch>(&request)) {
        fetch(*fetchRequest);
    } else if (auto* closeRequest = std::get_if<dbwire::CloseCursor>(&request)) {
        cursors_.erase(closeRequest->cursor);
        reply(dbwire::Done{});
    } else if (auto* transactionRequest = std::get_if<dbwire::Transaction>(&request)) {
        transaction(*transactionRequest);
    } else if (std::holds_alternative<dbwire::Cancel>(request)) {
        // It arrived after its statement had finished: nothing left to cancel, and no reply.
    } else if (std::holds_alternative<dbwire::Logoff>(request)) {
        executor_->rollback();
        reply(dbwire::Done{});
        return false;
    } else {
        throw dbwire::protocolError("message out of turn");
    }
    return true;
}

void Session::execute(dbwire::Execute& request) {
    try {
        if (cursors_.size() >= kMaxOpenCursors) throw dbwire::tooManyCursors();
        ExecutionResult result;
        cancel_.reset(stopping_.load());
        try {
            auto watch = context_.watcher.watch(fd_, cancel_);
            MemoryBudget budget(context_.sessionMemoryBytes);
            result = executor_->execute(request.text, request.binds, cancel_);
            if (!inTransaction_) executor_->commit();
        } catch (...) {
            if (!inTransaction_) executor_->rollback();
            throw;
        }
        dbwire::Executed done;
        done.rowCount = result.rowCount;
        for (dbwire::Bind& b : request.binds)
            if (b.direction != dbwire::Direction::In) done.outBinds.push_back(std::move(b));
        if (result.cursor) {
            done.hasCursor = true;
            done.cursor = nextCursor_++;
            done.columns = result.cursor->columns();
        }
        // Registered only once the client has its number: a reply that cannot be sent must not
        // leave an open cursor behind.
        reply(done);
        if (result.cursor) cursors_[done.cursor] = std::move(result.cursor);
    } catch (const dbwire::OraFailure& failure) {
        if (failure.code == 3113) throw;
        replyError(failure);
    } catch (const std::bad_alloc&) {
        replyError(dbwire::oraFailure(4030, "out of process memory"));
    } catch (const std::exception& e) {
        replyError(internalError(e));
    }
}

void Session::fetch(const dbwire::Fetch& request) {
    auto it = cursors_.find(request.cursor);
    if (it == cursors_.end()) return replyError(dbwire::invalidCursor());
    dbwire::Rows rows;
    try {
        // Row by row, so a batch of wide rows stops before it outgrows one frame.
        std::size_t bytes = 0;
        while (rows.rows.size() < request.maxRows && !it->second->atEnd() &&
               bytes < dbwire::kMaxFrameBytes / 2) {
            auto one = it->second->fetch(1);
            if (one.empty()) break;
            for (const dbwire::Text& t : one.front()) bytes += 5 + (t ? t->size() : 0);
            rows.rows.push_back(std::move(one.front()));
        }
        rows.endOfData = it->second->atEnd();
    } catch (const dbwire::OraFailure& failure) {
        cursors_.erase(it);
        return replyError(failure);
    }
    if (rows.endOfData) cursors_.erase(it);
    reply(rows);
}

void Session::transaction(const dbwire::Transaction& request) {
    try {
        switch (request.op) {
        case dbwire::TransactionOp::Begin: inTransaction_ = true; break;
        case dbwire::TransactionOp::Commit:
            inTransaction_ = false;
            executor_->commit();
            break;
        case dbwire::TransactionOp::Rollback:
            inTransaction_ = false;
            executor_->rollback();
            break;
        }
        reply(dbwire::Done{});
    } catch (const dbwire::OraFailure& failure) {
        if (failure.code == 3113) throw;
        replyError(failure);
    }
}

}  // namespace ruvo::server
