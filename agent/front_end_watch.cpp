// The front-end watch (see front_end_watch.h).
#include "front_end_watch.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace ruvo::agent {

namespace {

// How often a call is cancelled again once the front end has gone: a call that began just after
// a cancel (the abort on the way out, a command already received) is stopped by the next one.
constexpr int kCancelAgainMs = 200;

}  // namespace

FrontEndWatch::FrontEndWatch(std::function<void()> cancelCall)
    : cancelCall_(std::move(cancelCall)) {}

FrontEndWatch::~FrontEndWatch() { Stop(); }

bool FrontEndWatch::Start(int socketDescriptor) {
    Stop();
    const int watched = ::fcntl(socketDescriptor, F_DUPFD_CLOEXEC, 0);
    if (watched < 0) return false;
    wakeDescriptor_ = ::eventfd(0, EFD_CLOEXEC);
    if (wakeDescriptor_ < 0) {
        ::close(watched);
        return false;
    }
    lost_ = false;
    try {
        thread_ = std::thread([this, watched] {
            Run(watched);
            ::close(watched);
        });
    } catch (const std::system_error&) {
        ::close(watched);
        ::close(wakeDescriptor_);
        wakeDescriptor_ = -1;
        return false;
    }
    return true;
}

void FrontEndWatch::Stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    while (::write(wakeDescriptor_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(wakeDescriptor_);
    wakeDescriptor_ = -1;
}

bool FrontEndWatch::HungUp(int socketDescriptor, int waitMs, int wakeDescriptor) {
    pollfd watched[2] = {{socketDescriptor, POLLRDHUP, 0}, {wakeDescriptor, POLLIN, 0}};
    int ready;
    do ready = ::poll(watched, wakeDescriptor >= 0 ? 2 : 1, waitMs);
    while (ready < 0 && errno == EINTR);
    // Only the peer's close or reset counts: data waiting to be read is the event loop's business.
    return ready > 0 && (watched[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool FrontEndWatch::StopRequested(int waitMs) const {
    pollfd wake{wakeDescriptor_, POLLIN, 0};
    int ready;
    do ready = ::poll(&wake, 1, waitMs);
    while (ready < 0 && errno == EINTR);
    return ready != 0;
}

void FrontEndWatch::Run(int socketDescriptor) {
    // Returns without a hang-up only when Stop wakes it (or the descriptor is unusable).
    if (!HungUp(socketDescriptor, -1, wakeDescriptor_)) return;
    lost_ = true;
    do cancelCall_();
    while (!StopRequested(kCancelAgainMs));
}

}  // namespace ruvo::agent
