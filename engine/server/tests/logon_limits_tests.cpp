// Before a client has logged on it gets little of the server: one deadline for the whole logon
// however it trickles its bytes, only a small first frame, and a bounded number of unfinished
// logons per local user. The real ruvodb program over raw sockets.
#include "server_fixture.h"
#include "wire/frame_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
namespace dbwire = ruvo::dbwire;

class LogonLimits : public ruvo::servertest::RuvodbTest {
protected:
    void SetUp() override {
        RuvodbTest::SetUp();
        ASSERT_EQ(init(), 0);
    }
    int connect() { return ruvo::servertest::connectTo(runtime_ + "/ORCL.sock"); }
    static int errorCode(const std::optional<dbwire::Message>& reply) {
        return reply && std::holds_alternative<dbwire::ErrorReply>(*reply)
                   ? std::get<dbwire::ErrorReply>(*reply).code
                   : 0;
    }

    std::unique_ptr<ruvo::servertest::RuvodbProcess> server_;
};

TEST_F(LogonLimits, ATricklingClientIsDroppedAtTheLogonDeadline) {
    server_ = serve("ORCL", {"--logon-timeout", "2"});
    const int fd = connect();
    ASSERT_GE(fd, 0);
    // A frame header announcing 100 bytes, then one byte at a time; each byte used to restart
    // the clock.
    const unsigned char header[] = {0, 0, 0, 100};
    ASSERT_EQ(::send(fd, header, sizeof header, MSG_NOSIGNAL), ssize_t(sizeof header));
    std::optional<dbwire::Message> reply;
    for (int k = 0; k < 40 && !reply; ++k) {
        if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) break;
        reply = replyWithin(fd, 500ms);
    }
    EXPECT_EQ(errorCode(reply), 3136);
    ::close(fd);
}

TEST_F(LogonLimits, ALargeFirstFrameIsRefusedBeforeItArrives) {
    server_ = serve();
    const int fd = connect();
    ASSERT_GE(fd, 0);
    const unsigned char header[] = {0x01, 0x00, 0x00, 0x00};  // 16 MiB announced, nothing sent
    ASSERT_EQ(::send(fd, header, sizeof header, MSG_NOSIGNAL), ssize_t(sizeof header));
    EXPECT_EQ(errorCode(replyWithin(fd, 30s)), 3106);
    ::close(fd);
}

TEST_F(LogonLimits, OneUserCannotHoldEveryUnfinishedLogon) {
    server_ = serve("ORCL", {"--logon-timeout", "60"});
    // Silent connections of this user, up to the per-user bound; every one waits for its logon.
    std::vector<int> silent;
    int refused = 0;
    for (int k = 0; k < 64 && refused == 0; ++k) {
        const int fd = connect();
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
        refused = errorCode(replyWithin(fd, 100ms));
    }
    EXPECT_EQ(refused, 18);
    EXPECT_LT(silent.size(), 64u);
    for (int fd : silent) ::close(fd);
    // Once the server has seen them go, logons work again; it notices each hang-up on its own
    // thread, so a loaded machine may take a moment.
    int fd = -1;
    for (const auto until = std::chrono::steady_clock::now() + 30s;
         fd < 0 && std::chrono::steady_clock::now() < until;) {
        fd = rawLogon();
        if (fd < 0) std::this_thread::sleep_for(50ms);
    }
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}
