// The embedded driver against the real server code (accept loop, sessions, logon, cancel watcher)
// in this process, with a test double in place of the engine, so binds of every shape, query
// cursors, errors, transactions and cancellation are checked before the engine can run them.
//
// The double answers by statement text:
//   "query N"  a query of N rows, columns TEXT and LINE
//   "fail"     ORA-06550 with position 5
//   "sleep"    runs until cancelled, then ORA-01013
//   anything   sets Out scalars to "<name>=<input>", NUMBER Outs to 42, arrays to 1,2,3, the
//              collection "pnull" to NULL and other collections to a, NULL, c
#include "accounts.h"
#include "cancel_watcher.h"
#include "data_directory.h"
#include "oracle/database.h"
#include "server.h"
#include "server_fixture.h"
#include "wire/frame_io.h"
#include "wire/limits.h"
#include "wire/ora_failure.h"
#include "wire/socket_path.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

using namespace ruvo;
using namespace ruvo::server;
using oracle::DatabaseError;
using servertest::errorNumber;

namespace {

// What the executors did, in order, across all sessions.
class Journal {
public:
    // Appends under the lock and wakes every waiter, so each pending waitFor checks the list
    // again.
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    // Looks for the event anywhere in the list, not only among new arrivals, and gives up after
    // ten seconds with false. An event already removed by take() is never found again.
    bool waitFor(const std::string& event) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return contains(event); });
    }
    bool has(const std::string& event) {
        std::lock_guard lock(mutex_);
        return contains(event);
    }
    // Hands back everything recorded so far and leaves the list empty; SetUp calls it so each test
    // starts from an empty list.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    // Callers already hold mutex_.
    bool contains(const std::string& e) const {
        return std::find(events_.begin(), events_.end(), e) != events_.end();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

// A cursor over rows numbered from 1 to count, each as the pair "line N" and "N". fetch resumes at
// next_ and stops at maxRows: for 250 rows, fetch(100) three times gives rows 1–100, 101–200 and
// 201–250, leaving next_ at 251 so atEnd is true. With count 0, atEnd is true from the start.
class NumberedRows final : public QueryCursor {
public:
    explicit NumberedRows(int count) : count_(count) {}
    const std::vector<std::string>& columns() const override { return columns_; }
    std::vector<std::vector<dbwire::Text>> fetch(uint32_t maxRows) override {
        std::vector<std::vector<dbwire::Text>> rows;
        for (; next_ <= count_ && rows.size() < maxRows; ++next_)
            rows.push_back({"line " + std::to_string(next_), std::to_string(next_)});
        return rows;
    }
    bool atEnd() const override { return next_ > count_; }

private:
    std::vector<std::string> columns_{"TEXT", "LINE"};
    int count_;
    int next_ = 1;
};

class DoubleExecutor final : public StatementExecutor {
public:
    DoubleExecutor(Journal& journal, std::string user)
        : journal_(journal), user_(std::move(user)) {}

    ExecutionResult execute(const std::string& text, std::vector<dbwire::Bind>& binds,
                            CancelSignal& cancel) override {
        journal_.add(user_ + " execute " + text);
        // rfind at position 0 is a prefix test; std::stoi parses the rest and throws if it is not
        // a number.
        if (text.rfind("query ", 0) == 0)
            return {0, std::make_unique<NumberedRows>(std::stoi(text.substr(6)))};
        // The third argument becomes the error position that
        // ServerErrorsAreThrownAndKeptUntilReset reads back as 5.
        if (text == "fail")
            throw dbwire::oraFailure(6550,
                                     "line 1, column 5:\nPLS-00103: Encountered the symbol \"X\"",
                                     5);
        // Polls every 5 ms and ends only once something raises cancel: the cancel watcher, a
        // Cancel frame or the driver's Cancel. "cancelled" is journaled before the throw so tests
        // can wait for it.
        if (text == "sleep") {
            while (!cancel.requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            journal_.add(user_ + " cancelled");
            throw dbwire::cancelled();
        }
        // In binds are left as sent; Out and In/Out binds are overwritten.
        for (dbwire::Bind& b : binds) {
            if (b.direction == dbwire::Direction::In) continue;
            switch (b.shape) {
            case dbwire::BindShape::Scalar:
                // NUMBER binds get 42 whatever came in; other scalars echo name and input, so
                // pinout sent as "abc" returns "pinout=abc" and pout sent empty returns
                // "pout=NULL".
                b.value = b.type == dbwire::ServerType::Number
                              ? std::string("42")
                              : b.name + "=" + b.value.value_or("NULL");
                break;
            case dbwire::BindShape::Array:
                b.elements = {std::string("1"), std::string("2"), std::string("3")};
                break;
            case dbwire::BindShape::Collection:
                // Elements are cleared first so a NULL collection carries none.
                b.collectionNull = b.name == "pnull";
                b.elements.clear();
                if (!b.collectionNull)
                    b.elements = {std::string("a"), std::nullopt, std::string("c")};
                break;
            }
        }
        // The 1 here is what ExecuteSQL returns in the tests.
        return {1, nullptr};
    }
    void commit() override { journal_.add(user_ + " commit"); }
    void rollback() noexcept override { journal_.add(user_ + " rollback"); }

private:
    Journal& journal_;
    std::string user_;
};

class DoubleFactory final : public ExecutorFactory {
public:
    explicit DoubleFactory(Journal& journal) : journal_(journal) {}
    // One executor per logged-on session, all writing to the same journal.
    std::unique_ptr<StatementExecutor> openSession(const std::string& user, uint64_t) override {
        return std::make_unique<DoubleExecutor>(journal_, user);
    }

private:
    Journal& journal_;
};

// A raw socket to the ORCL server, reached through the runtime folder the suite's TestFolder set
// up.
int rawConnect() { return servertest::connectTo(dbwire::socketPath("ORCL")); }

// Logs on by writing the Connect frame directly, bypassing the driver. The check is EXPECT rather
// than ASSERT, so the descriptor is returned even when logon failed; the caller closes it.
int rawLogon() {
    int fd = rawConnect();
    dbwire::writeMessage(fd, dbwire::Connect{dbwire::kProtocolVersion, "ORCL", "system", "pw"});
    auto reply = dbwire::readMessage(fd);
    EXPECT_TRUE(reply && std::holds_alternative<dbwire::Connected>(*reply));
    return fd;
}

}  // namespace

class DriverSession : public ::testing::Test {
protected:
    // Objects are built in dependency order, each later one holding references to earlier ones,
    // and live in statics for the whole suite.
    static void SetUpTestSuite() {
        // Before any thread exists, so only the server's signalfd sees SIGTERM.
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        // The mask is inherited by every thread created after this, the server's included.
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        folder_ = new servertest::TestFolder("driver");
        // "pw" is the password every logon in this suite uses.
        DataDirectory::create(folder_->data(), "pw");
        data_ = new DataDirectory(folder_->data());
        accounts_ = new Accounts(data_->database());
        journal_ = new Journal;
        factory_ = new DoubleFactory(*journal_);
        watcher_ = new CancelWatcher;
        throttle_ = new LogonThrottle;
        context_ = new ServerContext{"ORCL", *accounts_, *factory_, *watcher_, *throttle_};
        server_ = new Server(*context_);
        // run() blocks on its own thread until SIGTERM arrives.
        thread_ = std::thread([] { server_->run(); });
    }
    // SIGTERM is blocked in every thread, so it stays pending for the server's signalfd, which
    // ends run(). The deletions go in reverse order of construction so nothing is freed while
    // something built after it still refers to it.
    static void TearDownTestSuite() {
        ::kill(::getpid(), SIGTERM);
        thread_.join();
        delete server_;
        delete context_;
        delete throttle_;
        delete watcher_;
        delete factory_;
        delete journal_;
        delete accounts_;
        delete data_;
        delete folder_;
    }
    void SetUp() override { journal_->take(); }

    // Defaults to the SYSTEM account on service ORCL.
    std::shared_ptr<oracle::Database> open(const QString& connect = QStringLiteral("system/pw")) {
        return session_->OpenDatabase(QStringLiteral("ORCL"), connect, oracle::kDbOracleMode);
    }

    // A fresh driver session for each test, while the server is shared by all of them.
    std::unique_ptr<oracle::Session> session_ = oracle::CreateSession();
    static inline servertest::TestFolder* folder_;
    static inline DataDirectory* data_;
    static inline Accounts* accounts_;
    static inline Journal* journal_;
    static inline DoubleFactory* factory_;
    static inline CancelWatcher* watcher_;
    static inline LogonThrottle* throttle_;
    static inline ServerContext* context_;
    static inline Server* server_;
    static inline std::thread thread_;
};

// User name and service match whatever their case, and a service written as //host:port/name
// reaches the same server.
TEST_F(DriverSession, LogsOnWithAnyCaseOfUserAndService) {
    EXPECT_EQ(open()->Connect(), QStringLiteral("SYSTEM"));
    EXPECT_EQ(session_
                  ->OpenDatabase(QStringLiteral("//localhost:1521/orcl"),
                                 QStringLiteral("SYSTEM/pw"))
                  ->Connect(),
              QStringLiteral("SYSTEM"));
}

// The password is compared with its case, so "PW" is refused with the same 1017 as an unknown user
// or a missing password. An unknown service gives 12541, while an unreachable host part gives
// 12154.
TEST_F(DriverSession, RefusedLogonsCarryOraclesNumbersAndTexts) {
    QString message;
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("system/PW")); }, &message), 1017);
    EXPECT_EQ(message, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("nobody/pw")); }), 1017);
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("system")); }), 1017);
    EXPECT_EQ(errorNumber(
                  [&] {
                      session_->OpenDatabase(QStringLiteral("OTHER"), QStringLiteral("system/pw"));
                  },
                  &message),
              12541);
    EXPECT_EQ(message, QStringLiteral("ORA-12541: TNS:no listener"));
    EXPECT_EQ(errorNumber([&] {
                  session_->OpenDatabase(QStringLiteral("far.away/ORCL"),
                                         QStringLiteral("system/pw"));
              }),
              12154);
}

// Each bind shape goes through the double's filling rules; names are looked up without regard to
// case, as "PIN" shows.
TEST_F(DriverSession, ScalarArrayAndCollectionBindsComeBackFilled) {
    auto db = open();
    auto& ps = db->parameters();
    ps.Add(QStringLiteral("pin"), QStringLiteral("x"), oracle::kIoInput,
           oracle::kServerTypeVarchar2);
    ps.Add(QStringLiteral("pinout"), QStringLiteral("abc"), oracle::kIoInputOutput,
           oracle::kServerTypeVarchar2);
    ps.Add(QStringLiteral("pout"), QVariant(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
    // The integer value makes this a NUMBER bind, which the double answers with 42.
    ps.Add(QStringLiteral("pret"), 0, oracle::kIoOutput);  // NUMBER from the value's type
    ps.AddTable(QStringLiteral("pline"), oracle::kIoOutput, oracle::kServerTypeNumber, 100);
    ps.Add(QStringLiteral("pcoll"), QVariant(), oracle::kIoOutput, oracle::kServerTypeCollection,
           QStringLiteral("sys.dbms_debug_vc2coll"));
    ps.Add(QStringLiteral("pnull"), QVariant(), oracle::kIoOutput, oracle::kServerTypeCollection,
           QStringLiteral("sys.dbms_debug_vc2coll"));

    EXPECT_EQ(db->ExecuteSQL(QStringLiteral(
                  "begin :pout := :pin; :pinout := :pinout || :pret; :pline(1) := 1; "
                  ":pcoll := :pnull; end;")),
              1);

    EXPECT_EQ(ps.item(QStringLiteral("PIN")).Value(), QVariant(QStringLiteral("x")));
    EXPECT_EQ(ps.item(QStringLiteral("pinout")).Value().toString(), QStringLiteral("pinout=abc"));
    EXPECT_EQ(ps.item(QStringLiteral("pout")).Value().toString(), QStringLiteral("pout=NULL"));
    EXPECT_EQ(ps.item(QStringLiteral("pret")).Value().toInt(), 42);
    EXPECT_EQ(ps.item(QStringLiteral("pret")).serverType(), oracle::kServerTypeNumber);
    auto& line = ps.item(QStringLiteral("pline"));
    // The array was declared with 100 slots: the double fills the first three, slot 3 stays NULL
    // and slot 100 is past the end.
    EXPECT_EQ(line.get_Value(0).toInt(), 1);
    EXPECT_EQ(line.get_Value(2).toInt(), 3);
    EXPECT_TRUE(line.get_Value(3).isNull());
    EXPECT_EQ(errorNumber([&] { line.get_Value(100); }), oracle::kInvalidCallNumber);

    auto& coll = ps.item(QStringLiteral("pcoll")).collection();
    ASSERT_FALSE(coll.IsNull());
    EXPECT_EQ(servertest::walkCollection(coll),
              (QStringList{QStringLiteral("a"), QStringLiteral("<null>"), QStringLiteral("c")}));
    EXPECT_EQ(errorNumber([&] { coll.InitIterator(); }), oracle::kInvalidCallNumber);
    EXPECT_TRUE(ps.item(QStringLiteral("pnull")).collection().IsNull());

    // Removing a bind that is already gone is an invalid call, not a silent no-op.
    ps.Remove(QStringLiteral("pin"));
    EXPECT_EQ(ps.find(QStringLiteral("pin")), nullptr);
    EXPECT_EQ(errorNumber([&] { ps.Remove(QStringLiteral("pin")); }), oracle::kInvalidCallNumber);
}

// An error is thrown once, with text and position, and then stays readable after later successful
// statements until LastServerErrReset clears it.
TEST_F(DriverSession, ServerErrorsAreThrownAndKeptUntilReset) {
    auto db = open();
    QString message;
    qint32 position = 0;
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("fail")); }, &message, &position),
              6550);
    EXPECT_EQ(message,
              QStringLiteral(
                  "ORA-06550: line 1, column 5:\nPLS-00103: Encountered the symbol \"X\""));
    EXPECT_EQ(position, 5);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("begin null; end;")), 1);  // the session goes on
    EXPECT_EQ(db->LastServerErr(), 6550);
    EXPECT_EQ(db->LastServerErrPos(), 5);
    db->LastServerErrReset();
    EXPECT_EQ(db->LastServerErr(), 0);
    EXPECT_EQ(db->LastServerErrPos(), 0);
}

// 250 rows cannot arrive in one batch of 100; reading Fields once Eof is reached is an invalid
// call.
TEST_F(DriverSession, DynasetReadsAllRowsAcrossFetchBatches) {
    auto db = open();
    auto rows =
        db->CreateDynaset(QStringLiteral("query 250"), oracle::kDynReadOnly | oracle::kDynNoCache);
    EXPECT_EQ(rows->FieldNames(), (QStringList{QStringLiteral("TEXT"), QStringLiteral("LINE")}));
    int count = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        ++count;
        ASSERT_EQ(rows->Fields(QStringLiteral("text")).toString(),
                  QStringLiteral("line %1").arg(count));
    }
    EXPECT_EQ(count, 250);
    EXPECT_EQ(errorNumber([&] { rows->Fields(QStringLiteral("TEXT")); }),
              oracle::kInvalidCallNumber);

    auto empty = db->CreateDynaset(QStringLiteral("query 0"));
    EXPECT_TRUE(empty->Eof());
    // A result dropped half-read closes its cursor; the session can open hundreds more.
    for (std::size_t k = 0; k < Session::kMaxOpenCursors + 5; ++k) {
        auto partial = db->CreateDynaset(QStringLiteral("query 3"));
        ASSERT_FALSE(partial->Eof());
    }
    // 24374 is the answer to opening a dynaset on a statement that yields no query cursor.
    EXPECT_EQ(errorNumber([&] { db->CreateDynaset(QStringLiteral("begin null; end;")); }), 24374);
}

// Outside BeginTrans each statement is followed by its own commit; inside, neither a success nor a
// failure commits, and Rollback or CommitTrans ends the group.
TEST_F(DriverSession, StatementsCommitAloneUnlessATransactionIsOpen) {
    auto db = open();
    db->ExecuteSQL(QStringLiteral("a"));
    EXPECT_EQ(journal_->take(), (std::vector<std::string>{"SYSTEM execute a", "SYSTEM commit"}));

    session_->BeginTrans();
    db->ExecuteSQL(QStringLiteral("b"));
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("fail")); }), 6550);
    session_->Rollback();
    EXPECT_EQ(journal_->take(), (std::vector<std::string>{"SYSTEM execute b", "SYSTEM execute fail",
                                                          "SYSTEM rollback"}));

    session_->BeginTrans();
    db->ExecuteSQL(QStringLiteral("c"));
    session_->CommitTrans();
    db->ExecuteSQL(QStringLiteral("d"));  // auto-commit again
    EXPECT_EQ(journal_->take(), (std::vector<std::string>{"SYSTEM execute c", "SYSTEM commit",
                                                          "SYSTEM execute d", "SYSTEM commit"}));
    db->Close();
    // Resetting with no transaction open must not throw, while a statement on a closed database
    // fails with 3114.
    EXPECT_NO_THROW(session_->ResetTrans());
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("e")); }), 3114);
}

TEST_F(DriverSession, CreateSqlRunsOnceAndAgainOnEachRefresh) {
    auto db = open();
    // CreateSQL runs the statement once on creation and Refresh runs it again, giving two
    // executions.
    auto statement = db->CreateSQL(QStringLiteral("count"), 0);
    statement->Refresh();
    auto events = journal_->take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "SYSTEM execute count"), 2);
}

TEST_F(DriverSession, OversizedRequestFailsAtTheClientAndTheSessionStaysUsable) {
    auto db = open();
    QString message;
    // The text is refused with 3106 before it is sent, and the message names the statement text as
    // the part that is too large.
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QString(1100000, u'x')); }, &message), 3106);
    EXPECT_TRUE(message.contains(QStringLiteral("statement text"))) << message.toStdString();
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("begin null; end;")), 1);
}

// Over a raw socket: the Cancel frame ends the sleeping statement with 1013.
TEST_F(DriverSession, CancelFrameStopsTheRunningStatementOnly) {
    int fd = rawLogon();
    dbwire::writeMessage(fd, dbwire::Execute{"sleep", {}});
    ASSERT_TRUE(journal_->waitFor("SYSTEM execute sleep"));
    dbwire::writeMessage(fd, dbwire::Cancel{});
    auto reply = dbwire::readMessage(fd);
    ASSERT_TRUE(reply && std::holds_alternative<dbwire::ErrorReply>(*reply));
    EXPECT_EQ(std::get<dbwire::ErrorReply>(*reply).code, 1013);
    // The Cancel frame was consumed; the next request is answered normally.
    dbwire::writeMessage(fd, dbwire::Execute{"x", {}});
    reply = dbwire::readMessage(fd);
    EXPECT_TRUE(reply && std::holds_alternative<dbwire::Executed>(*reply));
    ::close(fd);
}

// The driver's Cancel, called from another thread while the owner waits in a call, ends that
// call with ORA-01013; called while no call runs it does nothing, and the session stays usable.
TEST_F(DriverSession, DriverCancelFromAnotherThreadStopsTheCallInProgressOnly) {
    auto db = open();
    // No call is running, so this must leave the session untouched.
    db->Cancel();
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("begin null; end;")), 1);
    std::thread canceller([&] {
        // Waits until the server is actually running "sleep" before cancelling, so the Cancel
        // lands inside the call.
        if (journal_->waitFor("SYSTEM execute sleep")) db->Cancel();
    });
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("sleep")); }), 1013);
    canceller.join();
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("begin null; end;")), 1);
}

// Both sessions log on as SYSTEM, so the journal cannot tell them apart; the test shows the driver
// session's open transaction still works after the raw one vanished.
TEST_F(DriverSession, ClientVanishingMidStatementRollsBackItsSessionOnly) {
    auto other = open();
    session_->BeginTrans();
    other->ExecuteSQL(QStringLiteral("kept"));

    int fd = rawLogon();
    dbwire::writeMessage(fd, dbwire::Execute{"sleep", {}});
    ASSERT_TRUE(journal_->waitFor("SYSTEM execute sleep"));
    ::close(fd);
    ASSERT_TRUE(journal_->waitFor("SYSTEM cancelled"));
    ASSERT_TRUE(journal_->waitFor("SYSTEM rollback"));

    other->ExecuteSQL(QStringLiteral("still working"));
    session_->CommitTrans();
    EXPECT_TRUE(journal_->has("SYSTEM execute still working"));
}

// Each malformed input on a fresh connection gets a 3106 ErrorReply followed by the server closing
// the socket.
TEST_F(DriverSession, GarbageGetsAnErrorAndACloseWhileOthersGoOn) {
    auto db = open();
    const std::string inputs[] = {"GET / HTTP/1.1\r\n\r\n", std::string("\0\0\0\x05\x42xxxx", 9),
                                  std::string("\0\0\0\x01\x07", 5)};  // Logoff before logon
    for (const std::string& garbage : inputs) {
        int fd = rawConnect();
        ASSERT_EQ(::send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL),
                  ssize_t(garbage.size()));
        auto reply = dbwire::readMessage(fd);
        ASSERT_TRUE(reply && std::holds_alternative<dbwire::ErrorReply>(*reply));
        EXPECT_EQ(std::get<dbwire::ErrorReply>(*reply).code, 3106);
        EXPECT_FALSE(dbwire::readMessage(fd).has_value());  // then closed
        ::close(fd);
    }
    // Garbage after a successful logon also ends that session, and its executor rolls back.
    int fd = rawLogon();  // garbage after a good logon ends that session too
    ASSERT_EQ(::send(fd, "\xff\xff\xff\xff", 4, MSG_NOSIGNAL), 4);
    auto reply = dbwire::readMessage(fd);
    ASSERT_TRUE(reply && std::holds_alternative<dbwire::ErrorReply>(*reply));
    EXPECT_FALSE(dbwire::readMessage(fd).has_value());
    ::close(fd);
    ASSERT_TRUE(journal_->waitFor("SYSTEM rollback"));
    // The driver session opened at the start is unaffected by all the closed connections.
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("begin null; end;")), 1);
}
