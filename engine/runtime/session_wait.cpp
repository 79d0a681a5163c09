// Interruptible sleeps of sessions; see session_wait.h.
#include "runtime/session_wait.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace ruvo::engine {

namespace {

struct Waiter {
    std::mutex mutex;
    std::condition_variable wake;
    bool interrupted = false;
};

std::mutex registryMutex;
std::map<const SessionState*, std::shared_ptr<Waiter>>& waiters() {
    static std::map<const SessionState*, std::shared_ptr<Waiter>> w;
    return w;
}

std::shared_ptr<Waiter> waiterOf(const SessionState& session, bool create) {
    std::lock_guard lock(registryMutex);
    auto it = waiters().find(&session);
    if (it != waiters().end()) return it->second;
    if (!create) return nullptr;
    return waiters()[&session] = std::make_shared<Waiter>();
}

}  // namespace

bool sleepInSession(const SessionState& session, std::chrono::duration<double> span) {
    auto w = waiterOf(session, true);
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(span);
    std::unique_lock lock(w->mutex);
    return !w->wake.wait_until(lock, until, [&w] { return w->interrupted; });
}

void interruptSessionSleeps(const SessionState& session) {
    auto w = waiterOf(session, true);
    {
        std::lock_guard lock(w->mutex);
        w->interrupted = true;
    }
    w->wake.notify_all();
}

void clearSessionSleepInterrupt(const SessionState& session) {
    if (auto w = waiterOf(session, false)) {
        std::lock_guard lock(w->mutex);
        w->interrupted = false;
    }
}

void dropSessionSleeps(const SessionState& session) {
    std::lock_guard lock(registryMutex);
    waiters().erase(&session);
}

}  // namespace ruvo::engine
