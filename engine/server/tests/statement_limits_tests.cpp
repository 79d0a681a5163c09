// One statement must not hurt the server or the other sessions: deep nesting, runaway recursion,
// endless SQL, oversized strings and memory hogs each end that statement with Oracle's error,
// and the session (and server) go on. The real ruvodb program, through the driver and raw frames.
#include "server_fixture.h"
#include "wire/frame_io.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;
using ruvo::servertest::errorNumber;
namespace dbwire = ruvo::dbwire;

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * std::size_t(times));
    for (int k = 0; k < times; ++k) out += piece;
    return out;
}

// Three 1000-row tables whose join has a billion rows: long enough to need a cancel.
constexpr const char* kFillTables =
    "begin\n"
    "  for i in 1 .. 1000 loop insert into t1 values (i); insert into t2 values (i); insert into t3 values (i); end loop;\n"
    "end;";
constexpr const char* kEndlessJoin = "select count(*) from t1, t2, t3 where t1.n + t2.n + t3.n < 0";

}  // namespace

class StatementLimits : public ruvo::servertest::RuvodbTest {
protected:
    void SetUp() override {
        RuvodbTest::SetUp();
        ASSERT_EQ(init(), 0);
        server_ = serve("ORCL", {"--session-memory", "64"});
        db_ = open();
    }
    void createJoinTables() {
        for (const char* table : {"t1", "t2", "t3"})
            db_->ExecuteSQL(QStringLiteral("create table %1 (n number)").arg(table));
        db_->ExecuteSQL(QString::fromLatin1(kFillTables));
    }
    // `statement` ends with ORA-01013 when a Cancel follows it at once or after a while.
    void expectCancelledEarlyOrLate(const std::string& statement) {
        for (bool late : {false, true}) {
            SCOPED_TRACE(statement + (late ? ": late cancel" : ": early cancel"));
            const int fd = rawLogon();
            ASSERT_GE(fd, 0);
            dbwire::writeMessage(fd, dbwire::Execute{statement, {}});
            if (late) {
                EXPECT_FALSE(replyWithin(fd, 300ms));  // running, and long since watched
            }
            dbwire::writeMessage(fd, dbwire::Cancel{});
            std::optional<dbwire::Message> reply = replyWithin(fd, 60s);
            ASSERT_TRUE(reply && std::holds_alternative<dbwire::ErrorReply>(*reply));
            EXPECT_EQ(std::get<dbwire::ErrorReply>(*reply).code, 1013);
            ::close(fd);
        }
    }
    // The session still answers, and so does a new one.
    void expectServing() {
        db_->parameters().Add(QStringLiteral("r"), QVariant(), ruvo::oracle::kIoOutput,
                              ruvo::oracle::kServerTypeNumber);
        db_->ExecuteSQL(QStringLiteral("begin :r := 6 * 7; end;"));
        EXPECT_EQ(db_->parameters().item(QStringLiteral("r")).Value().toInt(), 42);
        db_->parameters().Remove(QStringLiteral("r"));
        EXPECT_EQ(open()->Connect(), QStringLiteral("SYSTEM"));
    }

    std::unique_ptr<ruvo::servertest::RuvodbProcess> server_;
    std::shared_ptr<ruvo::oracle::Database> db_;
};

// A statement past a limit, and the error it ends with (0: it is within the limit and succeeds).
struct LimitedStatement {
    const char* name;
    std::string text;
    int error;
};

class LimitedStatements : public StatementLimits,
                          public ::testing::WithParamInterface<LimitedStatement> {};

TEST_P(LimitedStatements, EndWithOraclesErrorAndTheServerGoesOn) {
    QString message;
    EXPECT_EQ(errorNumber([&] { db_->ExecuteSQL(QString::fromStdString(GetParam().text)); },
                          &message),
              GetParam().error)
        << message.toStdString();
    expectServing();
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, LimitedStatements,
    ::testing::Values(
        LimitedStatement{"Parentheses",
                         "select " + repeated("(", 5000) + "1" + repeated(")", 5000) + " from dual",
                         3095},
        LimitedStatement{"Case",
                         "select " + repeated("case when 1 = 1 then ", 20000) + "1" +
                             repeated(" end", 20000) + " from dual",
                         3095},
        LimitedStatement{"Signs", "select " + repeated("- ", 20000) + "1 from dual", 3095},
        LimitedStatement{"Not", "select 1 from dual where " + repeated("not ", 20000) + "1 = 1",
                         3095},
        LimitedStatement{"ScalarSubqueries",
                         "select " + repeated("(select ", 3000) + "1" +
                             repeated(" from dual)", 3000) + " from dual",
                         1778},
        LimitedStatement{"InlineViews",
                         "select * from " + repeated("(select * from ", 3000) + "dual" +
                             repeated(")", 3000),
                         1778},
        LimitedStatement{"QuotedAliasTooLong",
                         "select 1 as \"" + std::string(129, 'A') + "\" from dual", 972}),
    ruvo::testing::CaseName());

INSTANTIATE_TEST_SUITE_P(
    StringMaxima, LimitedStatements,
    ::testing::Values(
        LimitedStatement{"PlsqlPad",
                         "declare s varchar2(32767); begin s := lpad('x', 2147483647, 'y'); end;",
                         6502},
        LimitedStatement{"PlsqlPadAtTheLimit",
                         "declare s varchar2(32767); begin s := rpad('x', 32767, 'y'); end;", 0},
        LimitedStatement{"SqlConcatenation", "select rpad('a', 4000, 'b') || 'c' from dual", 1489},
        LimitedStatement{"ColumnTooWide", "create table wide (c varchar2(4001))", 910},
        LimitedStatement{"CharTooWide", "create table wide (c char(2001))", 910}),
    ruvo::testing::CaseName());

TEST_F(StatementLimits, PlsqlRecursionEndsWithStorageError) {
    // Each call level evaluates a deep expression, so the thread's stack runs short long before
    // the call depth limit.
    const std::string body =
        "return " + repeated("1 + (", 60) + "down(n + 1)" + repeated(")", 60) + ";";
    db_->ExecuteSQL(QString::fromStdString(
        "create or replace function down(n number) return number is begin " + body + " end;"));
    EXPECT_EQ(errorNumber([&] {
                  db_->ExecuteSQL(QStringLiteral("declare x number; begin x := down(1); end;"));
              }),
              6500);
    expectServing();
}

TEST_F(StatementLimits, CancelStopsALongJoin) {
    createJoinTables();
    const int fd = rawLogon();
    ASSERT_GE(fd, 0);
    dbwire::writeMessage(fd, dbwire::Execute{kEndlessJoin, {}});
    dbwire::writeMessage(fd, dbwire::Cancel{});
    std::optional<dbwire::Message> reply = replyWithin(fd, 60s);
    ASSERT_TRUE(reply && std::holds_alternative<dbwire::ErrorReply>(*reply));
    EXPECT_EQ(std::get<dbwire::ErrorReply>(*reply).code, 1013);
    // The session takes its next statement, and still knows the tables the cancel interrupted
    // it looking up.
    dbwire::writeMessage(fd, dbwire::Execute{"select count(*) from t1", {}});
    reply = replyWithin(fd, 60s);
    EXPECT_TRUE(reply && std::holds_alternative<dbwire::Executed>(*reply));
    ::close(fd);
}

// A PL/SQL loop that never ends is cancelled whether the Cancel frame comes at once (before the
// server watches the statement's socket) or once the statement has been running for a while.
TEST_F(StatementLimits, CancelStopsAnEndlessLoopEarlyOrLate) {
    expectCancelledEarlyOrLate("begin loop null; end loop; end;");
}

// A sleep does not hold its server thread past a cancel either.
TEST_F(StatementLimits, CancelEndsASleepEarlyOrLate) {
    expectCancelledEarlyOrLate("begin dbms_lock.sleep(3600); end;");
    expectCancelledEarlyOrLate("begin dbms_session.sleep(3600); end;");
}

// A Cancel that comes after its statement has ended is read and dropped; the statement after it
// runs long enough to be watched and still ends normally, sent after the late Cancel's reply or
// right behind it.
TEST_F(StatementLimits, ACancelBetweenStatementsLeavesTheNextOneAlone) {
    const dbwire::Execute longer{
        "declare n pls_integer := 0; begin for i in 1 .. 300000 loop n := n + 1; end loop; end;",
        {}};
    for (bool pipelined : {false, true}) {
        SCOPED_TRACE(pipelined ? "pipelined" : "one at a time");
        const int fd = rawLogon();
        ASSERT_GE(fd, 0);
        dbwire::writeMessage(fd, dbwire::Execute{"begin null; end;", {}});
        if (!pipelined) {
            std::optional<dbwire::Message> first = replyWithin(fd, 60s);
            ASSERT_TRUE(first && std::holds_alternative<dbwire::Executed>(*first));
        }
        dbwire::writeMessage(fd, dbwire::Cancel{});
        dbwire::writeMessage(fd, longer);
        if (pipelined) {
            // The Cancel may reach the first statement still running; that one may stop.
            std::optional<dbwire::Message> first = replyWithin(fd, 60s);
            ASSERT_TRUE(first);
            if (auto* error = std::get_if<dbwire::ErrorReply>(&*first)) {
                EXPECT_EQ(error->code, 1013);
            } else {
                EXPECT_TRUE(std::holds_alternative<dbwire::Executed>(*first));
            }
        }
        std::optional<dbwire::Message> next = replyWithin(fd, 60s);
        ASSERT_TRUE(next);
        EXPECT_TRUE(std::holds_alternative<dbwire::Executed>(*next))
            << (std::holds_alternative<dbwire::ErrorReply>(*next)
                    ? std::get<dbwire::ErrorReply>(*next).message
                    : std::string("another reply"));
        ::close(fd);
    }
}

TEST_F(StatementLimits, SigtermInterruptsALongJoin) {
    createJoinTables();
    const int fd = rawLogon();
    ASSERT_GE(fd, 0);
    dbwire::writeMessage(fd, dbwire::Execute{kEndlessJoin, {}});
    // The statement has begun once the server answers nothing for a moment.
    EXPECT_FALSE(replyWithin(fd, 300ms));
    server_->signal(SIGTERM);
    EXPECT_EQ(server_->wait(60s), 0) << server_->err();
    ::close(fd);
}

TEST_F(StatementLimits, SqlPadsAreCutToTheLongestSqlString) {
    auto rows = db_->CreateDynaset(
        QStringLiteral("select length(lpad('x', 2147483647, 'y')) as n from dual"));
    EXPECT_EQ(rows->Fields(QStringLiteral("N")).toInt(), 4000);
}

TEST_F(StatementLimits, ASessionPastItsMemoryBudgetGetsOra04030) {
    // 64 MiB budget; the collection would need about 320 MiB.
    QString message;
    EXPECT_EQ(
        errorNumber(
            [&] {
                db_->ExecuteSQL(QStringLiteral(
                    "declare type t is table of varchar2(32767) index by pls_integer; v t;\n"
                    "begin for i in 1 .. 10000 loop v(i) := rpad('x', 32767, 'y'); end loop; end;"));
            },
            &message),
        4030)
        << message.toStdString();
    expectServing();
}

TEST_F(StatementLimits, LongExpressionHeadingsAreCutAndLeakNoCursor) {
    const QString literal = QStringLiteral("'%1'").arg(QString(200, u'z'));
    // More statements than a session may have open cursors.
    for (int k = 0; k < 310; ++k) {
        auto rows = db_->CreateDynaset(QStringLiteral("select %1 from dual").arg(literal));
        ASSERT_FALSE(rows->Eof());
        ASSERT_EQ(rows->FieldNames().size(), 1);
        const QString heading = rows->FieldNames().front();
        EXPECT_EQ(heading.size(), 128);
        EXPECT_TRUE(literal.toUpper().startsWith(heading)) << heading.toStdString();
        EXPECT_EQ(rows->Fields(heading).toString(), QString(200, u'z'));
    }
    expectServing();
}
