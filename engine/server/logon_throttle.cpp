// Waiting happens on one condition variable, so a stopping server ends every wait at once.
#include "logon_throttle.h"

#include <algorithm>

namespace ruvo::server {
namespace {

// Records of clients that have gone quiet are dropped once there are this many.
constexpr std::size_t kMaxRecords = 4096;
constexpr std::chrono::minutes kForgetAfter{15};

}  // namespace

LogonThrottle::Check::~Check() {
    if (!owner_) return;
    {
        std::lock_guard lock(owner_->mutex_);
        ++owner_->freeChecks_;
    }
    owner_->changed_.notify_all();
}

bool LogonThrottle::awaitTurn(const std::string& account, uint32_t client,
                              Clock::time_point deadline, const std::atomic<bool>& stopping) {
    std::unique_lock lock(mutex_);
    // After the free failures each attempt moves the next allowed time on, so parallel
    // connections queue behind each other instead of trying at once. An attempt whose turn would
    // come after its deadline is refused at once and takes no turn.
    auto it = records_.find({account, client});
    if (it == records_.end() || it->second.failures < kFreeFailures) return !stopping;
    Record& r = it->second;
    const Clock::time_point turn = std::max(Clock::now(), r.notBefore);
    if (turn > deadline) return false;
    r.notBefore =
        turn +
        std::min<Clock::duration>(std::chrono::seconds(r.failures - kFreeFailures + 1), kMaxDelay);
    changed_.wait_until(lock, turn, [&] { return stopping.load(); });
    return !stopping;
}

LogonThrottle::Check LogonThrottle::awaitCheck(Clock::time_point deadline,
                                               const std::atomic<bool>& stopping) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [&] { return stopping || freeChecks_ > 0; }) ||
        stopping)
        return Check(nullptr);
    --freeChecks_;
    return Check(this);
}

void LogonThrottle::wakeAll() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void LogonThrottle::failed(const std::string& account, uint32_t client) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    forgetOld(now);
    Record& r = records_[{account, client}];
    ++r.failures;
    r.lastSeen = now;
    if (r.failures >= kFreeFailures)
        r.notBefore = std::max(r.notBefore, now + std::chrono::seconds(1));
}

void LogonThrottle::succeeded(const std::string& account, uint32_t client) {
    std::lock_guard lock(mutex_);
    records_.erase({account, client});
}

void LogonThrottle::forgetOld(Clock::time_point now) {
    if (records_.size() < kMaxRecords) return;
    std::erase_if(records_,
                  [&](const auto& entry) { return now - entry.second.lastSeen > kForgetAfter; });
    // Still full: the oldest go, so memory stays bounded whatever the clients do.
    while (records_.size() >= kMaxRecords) {
        auto oldest =
            std::min_element(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
                return a.second.lastSeen < b.second.lastSeen;
            });
        records_.erase(oldest);
    }
}

}  // namespace ruvo::server
