// Ctrl+C handling: SIGINT reaches the cancel call on the waiting thread, the process lives on, and
// the former handling comes back when the canceller goes.
#include "interrupt_canceller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace ruvo::ruvosql {
namespace {

TEST(InterruptCanceller, EachInterruptCancelsAndTheFormerHandlingReturns) {
    std::mutex mutex;
    std::condition_variable changed;
    int cancels = 0;
    auto cancelsReach = [&](int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return cancels >= count; });
    };
    {
        InterruptCanceller canceller([&] {
            std::lock_guard lock(mutex);
            ++cancels;
            changed.notify_all();
        });
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_TRUE(cancelsReach(1));
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_TRUE(cancelsReach(2));
    }
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    EXPECT_EQ(cancels, 2);
}

}  // namespace
}  // namespace ruvo::ruvosql
