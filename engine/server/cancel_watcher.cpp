// ppoll() over the armed sockets plus a wake-up pipe, with a time-out at the next arm time. The
// pipe restarts the poll when the set of polled sockets changes (an armed statement ends) or the
// watcher slept without a time-out. A socket that becomes readable or hangs up is dropped after its
// flag is raised, since it stays readable until its session thread reads it.
#include "cancel_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace ruvo::server {

CancelWatcher::CancelWatcher(std::chrono::microseconds armDelay) : armDelay_(armDelay) {
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create a pipe");
    thread_ = std::thread([this] { run(); });
}

CancelWatcher::~CancelWatcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

CancelWatcher::Watch CancelWatcher::watch(int fd, CancelSignal& cancel) {
    unsigned long long number;
    bool sleeping;
    {
        std::lock_guard lock(mutex_);
        number = ++nextRegistration_;
        // Read under the lock, so arm times rise in the order the registrations are made.
        watched_[fd] = Registration{&cancel, number, Clock::now() + armDelay_, false};
        sleeping = !timerSet_;
        timerSet_ = true;
    }
    if (sleeping) wake();
    return Watch(*this, fd, number);
}

void CancelWatcher::unregister(int fd, unsigned long long number) {
    bool polled = false;
    {
        std::lock_guard lock(mutex_);
        auto it = watched_.find(fd);
        if (it == watched_.end() || it->second.number != number) return;
        polled = it->second.armed;
        watched_.erase(it);
    }
    // An unarmed socket is in no poll; an armed one must leave it before its next request
    // arrives, or that request would keep the poll returning.
    if (polled) wake();
}

unsigned long long CancelWatcher::rounds() const {
    std::lock_guard lock(mutex_);
    return rounds_;
}

void CancelWatcher::wake() {
    char byte = 1;
    // A full pipe already holds a pending wake-up, which is all that is needed.
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe_[1], &byte, 1);
}

void CancelWatcher::run() {
    std::vector<pollfd> fds;
    std::vector<unsigned long long> polled;  // registration number of each fds entry past the pipe
    for (;;) {
        fds.clear();
        polled.clear();
        fds.push_back({wakePipe_[0], POLLIN, 0});
        timespec timeout{};
        bool timed = false;
        {
            std::lock_guard lock(mutex_);
            ++rounds_;
            if (stopping_) return;
            const Clock::time_point now = Clock::now();
            Clock::time_point nextArm = Clock::time_point::max();
            for (auto& [fd, registration] : watched_) {
                if (!registration.armed && registration.armAt <= now) registration.armed = true;
                if (registration.armed) {
                    fds.push_back({fd, POLLIN | POLLRDHUP, 0});
                    polled.push_back(registration.number);
                } else if (registration.armAt < nextArm) {
                    nextArm = registration.armAt;
                }
            }
            timerSet_ = nextArm != Clock::time_point::max();
            if (timerSet_) {
                const auto wait =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(nextArm - now);
                timeout.tv_sec = static_cast<time_t>(wait.count() / 1000000000);
                timeout.tv_nsec = static_cast<long>(wait.count() % 1000000000);
                timed = true;
            }
        }
        if (::ppoll(fds.data(), fds.size(), timed ? &timeout : nullptr, nullptr) <= 0)
            continue;  // the next arm time, or EINTR
        if (fds[0].revents) {
            char buf[64];
            while (::read(wakePipe_[0], buf, sizeof buf) > 0) {
            }
        }
        std::unique_lock lock(mutex_);
        for (std::size_t k = 1; k < fds.size(); ++k) {
            if (!fds[k].revents) continue;
            auto it = watched_.find(fds[k].fd);
            if (it == watched_.end() || it->second.number != polled[k - 1]) continue;
            CancelSignal* cancel = it->second.cancel;
            watched_.erase(it);
            // The session cannot leave execute() (and drop its signal) before unregistering, and
            // unregistering waits for this lock: keep it until the signal is raised.
            cancel->request();
        }
    }
}

}  // namespace ruvo::server
