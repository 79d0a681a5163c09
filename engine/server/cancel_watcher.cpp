// poll() over the busy sessions' sockets plus a wake-up pipe that restarts the poll whenever the
// set changes. A socket that becomes readable or hangs up is dropped from the set after its flag
// is raised, since it stays readable until its session thread reads it.
#include "cancel_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace ruvo::server {

CancelWatcher::CancelWatcher() {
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
    {
        std::lock_guard lock(mutex_);
        watched_[fd] = Registration{&cancel, ++nextRegistration_};
    }
    wake();
    return Watch(*this, fd);
}

void CancelWatcher::unregister(int fd) {
    {
        std::lock_guard lock(mutex_);
        watched_.erase(fd);
    }
    wake();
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
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            for (const auto& entry : watched_) {
                fds.push_back({entry.first, POLLIN | POLLRDHUP, 0});
                polled.push_back(entry.second.number);
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR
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
