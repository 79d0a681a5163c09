// Sessions that want to change data while another one holds the write lock wait as Oracle
// sessions wait for a row lock: until the holder commits or rolls back, unless NOWAIT or WAIT n
// says otherwise, and a wait can be cancelled. The real ruvodb program with several sessions.
#include "server_fixture.h"
#include "wire/frame_io.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using ruvo::servertest::errorNumber;
namespace dbwire = ruvo::dbwire;
namespace oracle = ruvo::oracle;

class LockWaits : public ruvo::servertest::RuvodbTest {
protected:
    void SetUp() override {
        RuvodbTest::SetUp();
        ASSERT_EQ(init(), 0);
        server_ = serve();
        holder_ = open();
        holder_->ExecuteSQL(QStringLiteral("create table t (n number)"));
        holder_->ExecuteSQL(QStringLiteral("insert into t values (0)"));
    }
    // The holder's session keeps an uncommitted change, so it holds the write lock.
    void holdTheLock() {
        session_->BeginTrans();
        holder_->ExecuteSQL(QStringLiteral("insert into t values (1)"));
    }
    int countRows() {
        auto other = oracle::CreateSession();
        auto rows = other->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/manager"))
                        ->CreateDynaset(QStringLiteral("select count(*) as c from t"));
        return rows->Fields(QStringLiteral("C")).toInt();
    }

    std::unique_ptr<ruvo::servertest::RuvodbProcess> server_;
    std::shared_ptr<oracle::Database> holder_;
};

struct LockRequest {
    const char* name;
    const char* statement;
    int error;
};

class LockRequests : public LockWaits, public ::testing::WithParamInterface<LockRequest> {};

TEST_P(LockRequests, GiveUpAsTheirClauseSays) {
    holdTheLock();
    auto waiterSession = oracle::CreateSession();
    auto waiter =
        waiterSession->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/manager"));
    waiterSession->BeginTrans();
    QString message;
    EXPECT_EQ(errorNumber([&] { waiter->ExecuteSQL(QString::fromLatin1(GetParam().statement)); },
                          &message),
              GetParam().error)
        << message.toStdString();
    // Once the holder ends, the same request gets the lock.
    session_->Rollback();
    EXPECT_EQ(errorNumber([&] { waiter->ExecuteSQL(QString::fromLatin1(GetParam().statement)); }),
              0);
    waiterSession->Rollback();
}

INSTANTIATE_TEST_SUITE_P(
    Clauses, LockRequests,
    ::testing::Values(
        LockRequest{
            "ForUpdateNowait",
            "declare n number; begin select n into n from t where n = 0 for update nowait; end;",
            54},
        LockRequest{
            "ForUpdateWait",
            "declare n number; begin select n into n from t where n = 0 for update wait 1; end;",
            30006},
        LockRequest{"LockTableNowait", "lock table t in exclusive mode nowait", 54}),
    ruvo::testing::CaseName());

TEST_F(LockWaits, AWriterAfterAReadWaitsForTheHolderToCommit) {
    holdTheLock();
    // The waiter has read in its transaction before it writes: its snapshot predates the holder's
    // commit, and still its insert waits and then succeeds.
    std::future<qint32> waiter = std::async(std::launch::async, [] {
        auto session = oracle::CreateSession();
        auto db = session->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/manager"));
        session->BeginTrans();
        return errorNumber([&] {
            db->CreateDynaset(QStringLiteral("select count(*) as c from t"));
            db->ExecuteSQL(QStringLiteral("insert into t values (2)"));
            session->CommitTrans();
        });
    });
    EXPECT_EQ(waiter.wait_for(500ms), std::future_status::timeout);
    session_->CommitTrans();
    EXPECT_EQ(waiter.get(), 0);
    EXPECT_EQ(countRows(), 3);
}

TEST_F(LockWaits, FirstWritesOfNewSessionsWaitBehindABusyWriter) {
    // One session commits insert after insert while fresh sessions make their first change.
    std::future<qint32> busy = std::async(std::launch::async, [] {
        auto session = oracle::CreateSession();
        auto db = session->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/manager"));
        return errorNumber([&] {
            db->ExecuteSQL(QStringLiteral(
                "begin for i in 1 .. 300 loop insert into t values (i); commit; end loop; end;"));
        });
    });
    std::vector<std::future<qint32>> fresh;
    for (int k = 0; k < 8; ++k)
        fresh.push_back(std::async(std::launch::async, [k] {
            auto session = oracle::CreateSession();
            auto db =
                session->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/manager"));
            return errorNumber([&] {
                db->ExecuteSQL(
                    QStringLiteral(
                        "declare c number; begin select count(*) into c from t; insert into t values (-%1); end;")
                        .arg(k + 1));
            });
        }));
    for (auto& f : fresh) EXPECT_EQ(f.get(), 0);
    EXPECT_EQ(busy.get(), 0);
    EXPECT_EQ(countRows(), 1 + 300 + 8);
}

TEST_F(LockWaits, AWaitingWriterCanBeCancelled) {
    holdTheLock();
    const int fd = rawLogon();
    ASSERT_GE(fd, 0);
    dbwire::writeMessage(fd, dbwire::Execute{"insert into t values (3)", {}});
    EXPECT_FALSE(replyWithin(fd, 300ms));  // waiting
    dbwire::writeMessage(fd, dbwire::Cancel{});
    std::optional<dbwire::Message> reply = replyWithin(fd, 60s);
    ASSERT_TRUE(reply && std::holds_alternative<dbwire::ErrorReply>(*reply));
    EXPECT_EQ(std::get<dbwire::ErrorReply>(*reply).code, 1013);
    ::close(fd);
    session_->CommitTrans();
    EXPECT_EQ(countRows(), 2);
}
