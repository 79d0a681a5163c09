// Notices, while a session thread is busy running a statement, that its client sent something
// (a Cancel frame) or went away, and raises that session's cancel flag so the engine stops the
// statement. One thread serves the whole server: it only polls the sockets registered here and
// never reads from them, so the session thread still receives every frame in order afterwards.
// The signal is raised under the watcher's lock, so a session cannot finish and free it meanwhile.
//
// Most statements end in microseconds, and waking the watcher to add and then remove their socket
// would cost two thread hand-offs each. So a registration is armed (its socket polled) only once
// its statement has run for `armDelay`: registering and unregistering an unarmed statement only
// takes the lock, and the watcher wakes at most once per delay while statements keep arriving.
// A cancel is therefore seen at most `armDelay` after its statement began, or at once later on.
#pragma once

#include "cancel_signal.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace ruvo::server {

class CancelWatcher {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kDefaultArmDelay{2000};

    explicit CancelWatcher(std::chrono::microseconds armDelay = kDefaultArmDelay);
    ~CancelWatcher();
    CancelWatcher(const CancelWatcher&) = delete;
    CancelWatcher& operator=(const CancelWatcher&) = delete;

    // Watching lasts as long as the returned object.
    class Watch {
    public:
        Watch(CancelWatcher& owner, int fd, unsigned long long number)
            : owner_(owner), fd_(fd), number_(number) {}
        ~Watch() { owner_.unregister(fd_, number_); }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        CancelWatcher& owner_;
        int fd_;
        unsigned long long number_;
    };

    [[nodiscard]] Watch watch(int fd, CancelSignal& cancel);

    // How often the watcher thread has gone round its loop (woken, timed out, polled).
    unsigned long long rounds() const;

private:
    void unregister(int fd, unsigned long long number);
    void wake();
    void run();

    // Each registration has its own number, so readiness polled for an earlier statement on the
    // same socket (its next request arriving) never cancels the statement registered after it.
    struct Registration {
        CancelSignal* cancel;
        unsigned long long number;
        Clock::time_point armAt;
        bool armed;
    };

    const std::chrono::microseconds armDelay_;
    mutable std::mutex mutex_;
    std::map<int, Registration> watched_;
    unsigned long long nextRegistration_ = 0;
    unsigned long long rounds_ = 0;
    // The watcher will look at the registrations again by the earliest unarmed one's arm time
    // (registrations only ever arm later than those before them), so a new one needs no wake-up.
    bool timerSet_ = false;
    bool stopping_ = false;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace ruvo::server
