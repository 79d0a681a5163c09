// The cancel watcher on its own, over socket pairs: what a client sends or how it goes away
// raises the flag of a statement that outlasts the arm delay, and short statements come and go
// without waking the watcher's thread.
#include "cancel_watcher.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ruvo::server;
using namespace std::chrono_literals;

namespace {

struct SocketPair {
    int server = -1, client = -1;
    SocketPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            server = fds[0];
            client = fds[1];
        }
    }
    ~SocketPair() {
        if (server >= 0) ::close(server);
        if (client >= 0) ::close(client);
    }
    void send() const { ASSERT_EQ(::write(client, "x", 1), 1); }
    void hangUp() {
        ::close(client);
        client = -1;
    }
    void shutDownWriting() const { ::shutdown(client, SHUT_WR); }
};

// Waits for a condition another thread brings about, with a limit far above any real wait.
bool eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

struct ClientAction {
    const char* name;
    bool beforeWatching;  // the client acts before the statement starts being watched
    std::function<void(SocketPair&)> act;
};

class WhatTheClientDoes : public ::testing::TestWithParam<ClientAction> {};

}  // namespace

TEST_P(WhatTheClientDoes, CancelsAStatementThatOutlastsTheDelay) {
    const ClientAction& action = GetParam();
    CancelWatcher watcher(1ms);
    SocketPair pair;
    ASSERT_GE(pair.server, 0);
    CancelSignal cancel;
    std::promise<void> raised;
    cancel.setCallback([&] { raised.set_value(); });
    if (action.beforeWatching) action.act(pair);
    auto watch = watcher.watch(pair.server, cancel);
    if (!action.beforeWatching) action.act(pair);
    EXPECT_EQ(raised.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(cancel.requested());
}

INSTANTIATE_TEST_SUITE_P(
    CancelWatcher, WhatTheClientDoes,
    ::testing::Values(
        ClientAction{"SendsBeforeTheStatement", true, [](SocketPair& p) { p.send(); }},
        ClientAction{"SendsDuringTheStatement", false, [](SocketPair& p) { p.send(); }},
        ClientAction{"HangsUp", false, [](SocketPair& p) { p.hangUp(); }},
        ClientAction{"ShutsDownItsSide", false, [](SocketPair& p) { p.shutDownWriting(); }}),
    ruvo::testing::CaseName());

// Registering and unregistering a statement that ends before its arm time takes the lock only:
// the first one wakes the sleeping watcher to set its timer, none after it does.
TEST(CancelWatcher, ShortStatementsDoNotWakeTheWatcher) {
    CancelWatcher watcher(std::chrono::hours(1));
    ASSERT_TRUE(eventually([&] { return watcher.rounds() >= 1; }));  // asleep, nothing to watch
    const unsigned long long before = watcher.rounds();
    SocketPair pair;
    ASSERT_GE(pair.server, 0);
    CancelSignal cancel;
    for (int k = 0; k < 200; ++k) {
        auto watch = watcher.watch(pair.server, cancel);
    }
    ASSERT_TRUE(eventually([&] { return watcher.rounds() >= before + 1; }));
    EXPECT_EQ(watcher.rounds(), before + 1);
    EXPECT_FALSE(cancel.requested());
}

// Input that arrives after its statement ended belongs to the next request; a statement that
// started before its arm time and ended already leaves nothing for the watcher to raise.
TEST(CancelWatcher, InputAfterTheStatementEndedCancelsNothing) {
    CancelWatcher watcher(0ms);
    SocketPair pair;
    ASSERT_GE(pair.server, 0);
    CancelSignal first;
    {
        auto watch = watcher.watch(pair.server, first);
        // Armed once the watcher has gone round after the registration.
        const unsigned long long seen = watcher.rounds();
        ASSERT_TRUE(eventually([&] { return watcher.rounds() > seen; }));
    }
    pair.send();
    CancelSignal second;
    std::promise<void> raised;
    second.setCallback([&] { raised.set_value(); });
    {
        // The next statement on the same socket is watched afresh and sees the waiting input.
        auto watch = watcher.watch(pair.server, second);
        EXPECT_EQ(raised.get_future().wait_for(60s), std::future_status::ready);
    }
    EXPECT_FALSE(first.requested());
}
