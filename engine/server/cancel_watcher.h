// Notices, while a session thread is busy running a statement, that its client sent something
// (a Cancel frame) or went away, and raises that session's cancel flag so the engine stops the
// statement. One thread serves the whole server: it only polls the sockets registered here and
// never reads from them, so the session thread still receives every frame in order afterwards.
// The signal is raised under the watcher's lock, so a session cannot finish and free it meanwhile.
#pragma once

#include "cancel_signal.h"

#include <map>
#include <mutex>
#include <thread>

namespace ruvo::server {

class CancelWatcher {
public:
    CancelWatcher();
    ~CancelWatcher();
    CancelWatcher(const CancelWatcher&) = delete;
    CancelWatcher& operator=(const CancelWatcher&) = delete;

    // Watching lasts as long as the returned object.
    class Watch {
    public:
        Watch(CancelWatcher& owner, int fd) : owner_(owner), fd_(fd) {}
        ~Watch() { owner_.unregister(fd_); }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        CancelWatcher& owner_;
        int fd_;
    };

    [[nodiscard]] Watch watch(int fd, CancelSignal& cancel);

private:
    void unregister(int fd);
    void wake();
    void run();

    // Each registration has its own number, so readiness polled for an earlier statement on the
    // same socket (its next request arriving) never cancels the statement registered after it.
    struct Registration {
        CancelSignal* cancel;
        unsigned long long number;
    };

    std::mutex mutex_;
    std::map<int, Registration> watched_;
    unsigned long long nextRegistration_ = 0;
    bool stopping_ = false;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace ruvo::server
