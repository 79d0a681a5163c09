// What keeps logons from being used against the server or its passwords: the slow password check
// (Argon2id, tens of MiB each) runs for only a few clients at a time, and an account that keeps
// receiving wrong passwords from one local user answers that user ever more slowly, up to a cap,
// as Oracle delays logons after repeated failures. A success clears the record. The two waits are
// separate, because a password the server recognises without the slow check needs only its turn.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace ruvo::server {

class LogonThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit LogonThrottle(int concurrentChecks = 2) : freeChecks_(concurrentChecks) {}

    // Failures of one account from one client before logons slow down, and the longest delay.
    static constexpr int kFreeFailures = 3;
    static constexpr std::chrono::seconds kMaxDelay{5};

    // A password check in progress; ends with the object.
    class Check {
    public:
        explicit Check(LogonThrottle* owner) : owner_(owner) {}
        Check(Check&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Check& operator=(Check&&) = delete;
        ~Check();
        explicit operator bool() const { return owner_ != nullptr; }

    private:
        LogonThrottle* owner_;
    };

    // Waits for the client's turn to try `account`, which comes at once until it has failed
    // kFreeFailures times; false when the deadline passes first or `stopping` turns true.
    bool awaitTurn(const std::string& account, uint32_t client, Clock::time_point deadline,
                   const std::atomic<bool>& stopping);
    // Waits for a free slow check; an empty Check when the deadline passes first or `stopping`
    // turns true.
    Check awaitCheck(Clock::time_point deadline, const std::atomic<bool>& stopping);
    // Wakes the waiters of awaitTurn() and awaitCheck() so they see their `stopping` flag.
    void wakeAll();

    void failed(const std::string& account, uint32_t client);
    void succeeded(const std::string& account, uint32_t client);

private:
    struct Record {
        int failures = 0;
        Clock::time_point notBefore{};
        Clock::time_point lastSeen{};
    };
    using Key = std::pair<std::string, uint32_t>;
    void forgetOld(Clock::time_point now);

    std::mutex mutex_;
    std::condition_variable changed_;
    int freeChecks_;
    std::map<Key, Record> records_;
};

}  // namespace ruvo::server
