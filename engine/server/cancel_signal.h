// The request to stop a running statement, raised from another thread (the cancel watcher, or the
// server shutting down) and seen by the engine either by polling requested() or through a
// callback the engine registers for the duration of a statement, which lets it interrupt the
// interpreter at its next event instead of checking a flag on every step.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace ruvo::server {

class CancelSignal {
public:
    bool requested() const { return requested_.load(); }

    // Raises the request; runs the registered callback (once per registration) on this thread.
    void request() {
        requested_ = true;
        std::lock_guard lock(mutex_);
        if (onRequest_) std::exchange(onRequest_, nullptr)();
    }

    // Clears the request for a new statement (unless `keep`: the server is stopping).
    void reset(bool keep) {
        std::lock_guard lock(mutex_);
        onRequest_ = nullptr;
        requested_ = keep;
    }

    // Registers the callback; if the request is already raised, runs it at once.
    void setCallback(std::function<void()> callback) {
        std::unique_lock lock(mutex_);
        onRequest_ = std::move(callback);
        if (requested_ && onRequest_) std::exchange(onRequest_, nullptr)();
    }

private:
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::function<void()> onRequest_;
};

}  // namespace ruvo::server
