// End-to-end: the real ruvodb program in a temporary data directory and a private socket
// directory per test, reached through the embedded driver or a raw socket.
#include "server_fixture.h"
#include "wire/frame_io.h"
#include "wire/limits.h"
#include "wire/ora_failure.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using ruvo::oracle::DatabaseError;

namespace {

// Uses lstat, so a symlink is reported as itself and not its target. The 07777 mask keeps the
// permission bits plus setuid, setgid and sticky. A path that is missing or cannot be examined
// yields 0, so any exact mode check on it fails.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

using Ruvodb = ruvo::servertest::RuvodbTest;
using ruvo::servertest::connectTo;
using ruvo::servertest::errorNumber;
using ruvo::servertest::RuvodbProcess;

TEST_F(Ruvodb, InitCreatesAPrivateDirectoryOnceAndNeedsAPassword) {
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(modeOf(data_), 0700u);
    EXPECT_TRUE(std::filesystem::exists(data_ + "/ruvodb.db"));

    // A second --init on a directory that already holds a database must fail with exit 1 and leave
    // the existing database in place.
    RuvodbProcess again({"--data", data_, "--init"}, env(), root_);
    EXPECT_EQ(again.wait(), 1);
    EXPECT_NE(again.err().find("already exists"), std::string::npos) << again.err();

    const std::string other = root_ + "/other";
    // With an empty string passed to env, init must fail with "must not be empty". The exists
    // check below also proves the failed run created nothing.
    RuvodbProcess empty({"--data", other, "--init"}, env(""), root_);
    EXPECT_EQ(empty.wait(), 1);
    EXPECT_NE(empty.err().find("must not be empty"), std::string::npos) << empty.err();
    EXPECT_FALSE(std::filesystem::exists(other));

    // Exit code 2 marks a usage error (no --data given), apart from the exit 1 of a refused init.
    RuvodbProcess usage({"--init"}, env(), root_);
    EXPECT_EQ(usage.wait(), 2);
    EXPECT_NE(usage.err().find("usage:"), std::string::npos);
}

TEST_F(Ruvodb, InitReadsThePasswordFromStdinWithoutATerminal) {
    auto environment = env();
    // With RUVODB_PASSWORD set to kUnset, the password comes from the piped stdin text
    // "from-stdin\n".
    environment["RUVODB_PASSWORD"] = RuvodbProcess::kUnset;
    RuvodbProcess piped({"--data", data_, "--init"}, environment, root_, "from-stdin\n", true);
    ASSERT_EQ(piped.wait(), 0) << piped.err();
    auto server = serve();
    // The logon with "from-stdin" proves the trailing newline from stdin was not stored as part of
    // the password.
    EXPECT_EQ(open(QStringLiteral("system/from-stdin"))->Connect(), QStringLiteral("SYSTEM"));
}

TEST_F(Ruvodb, ServesLogonsAndEndsCleanlyOnSigterm) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    const std::string socket = runtime_ + "/ORCL.sock";
    EXPECT_EQ(modeOf(runtime_), 0700u);
    // modeOf already masks with 07777; the extra 0777 mask drops setuid, setgid and sticky so only
    // the rw bits are compared.
    EXPECT_EQ(modeOf(socket) & 0777, 0600u);

    // A mixed-case user and a lower-case service name are accepted, and Connect reports the name
    // in upper case.
    auto db = open(QStringLiteral("System/manager"), QStringLiteral("orcl"));
    EXPECT_EQ(db->Connect(), QStringLiteral("SYSTEM"));
    QString message;
    // A wrong password and an unknown user both give 1017, with the same message text.
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("system/wrong")); }, &message), 1017);
    EXPECT_EQ(message, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("scott/manager")); }), 1017);
    // An unknown service gives 12541, the same number a client gets below once no server is
    // running.
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("system/manager"), QStringLiteral("NOSUCH")); },
                          &message),
              12541);
    EXPECT_EQ(message, QStringLiteral("ORA-12541: TNS:no listener"));

    session_->BeginTrans();  // an open transaction does not hold up the shutdown
    // SIGTERM must end the server with exit 0 and remove its socket file.
    server->signal(SIGTERM);
    EXPECT_EQ(server->wait(), 0) << server->err();
    EXPECT_FALSE(std::filesystem::exists(socket));
    // The order of these two calls matters: the first statement on the lost connection reports
    // 3113 and every later one 3114.
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("begin null; end;")); }), 3113);
    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("begin null; end;")); }), 3114);
    EXPECT_EQ(errorNumber([&] { open(); }), 12541);
}

TEST_F(Ruvodb, GarbageOnTheSocketEndsOnlyThatConnection) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto db = open();
    // The open transaction on session_ lets the CommitTrans below prove that this session outlived
    // the bad connection.
    session_->BeginTrans();

    int fd = connectTo(runtime_ + "/ORCL.sock");
    // Arbitrary bytes that do not form a valid first frame. The "sizeof garbage - 1" on the next
    // line leaves out the literal's terminating NUL.
    const char garbage[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not a ruvodb client";
    ASSERT_GT(::send(fd, garbage, sizeof garbage - 1, MSG_NOSIGNAL), 0);
    auto reply = ruvo::dbwire::readMessage(fd);
    ASSERT_TRUE(reply && std::holds_alternative<ruvo::dbwire::ErrorReply>(*reply));
    // The server answers the bad frame with one ErrorReply carrying 3106. The following
    // readMessage returning nothing shows it then closed that connection.
    EXPECT_EQ(std::get<ruvo::dbwire::ErrorReply>(*reply).code, 3106);
    EXPECT_FALSE(ruvo::dbwire::readMessage(fd).has_value());
    ::close(fd);

    EXPECT_NO_THROW(session_->CommitTrans());  // the other session is still served
    EXPECT_EQ(open()->Connect(), QStringLiteral("SYSTEM"));
    server->signal(SIGTERM);
    EXPECT_EQ(server->wait(), 0);
}

TEST_F(Ruvodb, OneServerPerDataDirectoryAndPerService) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    // Another service name does not help: a second server on a data directory that is already
    // served is refused with "in use".
    RuvodbProcess sameData({"--data", data_, "--service", "OTHER"}, env(), root_);
    EXPECT_EQ(sameData.wait(), 1);
    EXPECT_NE(sameData.err().find("in use"), std::string::npos) << sameData.err();

    // data_ is switched so that init and serve work on a second directory. It is restored at the
    // end so the fixture refers to the first directory again.
    const std::string saved = data_;
    data_ = root_ + "/second";
    ASSERT_EQ(init(), 0);
    // No --service is given, so this run asks for the service the first server already serves and
    // is refused with "already served".
    RuvodbProcess sameService({"--data", data_}, env(), root_);
    EXPECT_EQ(sameService.wait(), 1);
    EXPECT_NE(sameService.err().find("already served"), std::string::npos) << sameService.err();
    auto second = serve("TEST2");  // another service from another directory is fine
    EXPECT_EQ(open(QStringLiteral("system/manager"), QStringLiteral("test2"))->Connect(),
              QStringLiteral("SYSTEM"));
    data_ = saved;
}

TEST_F(Ruvodb, RefusesASocketDirectoryOthersCanEnter) {
    ASSERT_EQ(init(), 0);
    // mkdir's mode is reduced by the umask, so the chmod after it makes the directory exactly 0755
    // before the server sees it.
    ASSERT_EQ(::mkdir(runtime_.c_str(), 0755), 0);
    ::chmod(runtime_.c_str(), 0755);
    RuvodbProcess server({"--data", data_}, env(), root_);
    EXPECT_EQ(server.wait(), 1);
    // The server refuses to start, and its message names the required mode 0700.
    EXPECT_NE(server.err().find("mode 0700"), std::string::npos) << server.err();
}

TEST_F(Ruvodb, AKilledServerLeavesAUsableDataDirectory) {
    ASSERT_EQ(init(), 0);
    {
        auto server = serve();
        open();
        server->signal(SIGKILL);
        // The test expects the shell convention of 128 plus the signal number for a child killed
        // by SIGKILL.
        EXPECT_EQ(server->wait(), 128 + SIGKILL);
    }
    // The stale socket and the lock of the dead process do not stand in the way.
    auto restarted = serve();
    EXPECT_EQ(open()->Connect(), QStringLiteral("SYSTEM"));
}

namespace {

// Threads of a process: the server runs a main thread, the cancel watcher and one per session.
int threadCount(pid_t pid) {
    // On Linux each entry under /proc/<pid>/task is one thread, so counting the entries gives the
    // thread count at that moment. The count may change while the directory is being read.
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        ++n;
    return n;
}

// Polls the condition every 10ms and returns true as soon as it holds. Once the limit (10s by
// default, about 1000 polls) has passed with the condition still false, it returns false. The
// condition is checked before the clock, so one that turns true just before the deadline is still
// seen.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A client in a child process that logs on, says so through a pipe, then runs a block that
// never ends by itself. Returns the child's pid once it is inside the statement.
pid_t startEndlessClient() {
    // The pipe lets the parent wait until the child has logged on. Without it, the thread counts
    // and signals in the tests could race the logon.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    // In the child, exit status 3 means the block failed with 3113, 4 means any other
    // DatabaseError, and 5 means ExecuteSQL returned. _exit skips atexit handlers and static
    // destructors in the forked copy of the test process.
    if (pid == 0) {
        ::close(ready[0]);
        try {
            auto session = ruvo::oracle::CreateSession();
            auto db =
                session->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("system/manager"));
            // The byte is written only after OpenDatabase returned, so the parent's read
            // succeeding means the logon has finished.
            [[maybe_unused]] ssize_t w = ::write(ready[1], "x", 1);
            // mod keeps n below 1000, so the loop never overflows pls_integer. The block ends only
            // when the server stops it or the connection drops.
            db->ExecuteSQL(QStringLiteral(
                "declare n pls_integer := 0; begin loop n := n + 1; n := mod(n, 1000); end loop; end;"));
        } catch (const DatabaseError& e) {
            ::_exit(e.number == 3113 ? 3 : 4);
        }
        ::_exit(5);
    }
    ::close(ready[1]);
    char byte;
    // The parent closed its write end first. If the child dies before writing, read sees end of
    // file and returns 0 instead of blocking.
    bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    // -1 covers a failed pipe, a failed fork (nobody writes, so read sees end of file) and a child
    // that ended before its logon completed.
    if (!started) return -1;
    std::this_thread::sleep_for(200ms);  // let the request reach the server and start running
    return pid;
}

}  // namespace

TEST_F(Ruvodb, RunsBlocksWithBindsOfEveryKind) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto db = open();
    auto& ps = db->parameters();
    using namespace ruvo::oracle;
    ps.Add(QStringLiteral("pin"), QStringLiteral("abc"), kIoInput, kServerTypeVarchar2);
    ps.Add(QStringLiteral("pnum"), 41, kIoInput, kServerTypeNumber);
    ps.Add(QStringLiteral("pio"), QStringLiteral("x"), kIoInputOutput, kServerTypeVarchar2);
    ps.Add(QStringLiteral("pout"), QVariant(), kIoOutput, kServerTypeVarchar2);
    ps.Add(QStringLiteral("pret"), QVariant(), kIoOutput, kServerTypeNumber);
    // An output table of 100 numbers; the pname table below also gives each varchar2 entry a width
    // of 30.
    ps.AddTable(QStringLiteral("pline"), kIoOutput, kServerTypeNumber, 100);
    ps.AddTable(QStringLiteral("pname"), kIoOutput, kServerTypeVarchar2, 100, 30);
    ps.Add(QStringLiteral("pcoll"), QVariant(), kIoOutput, kServerTypeCollection,
           QStringLiteral("sys.dbms_debug_vc2coll"));

    db->ExecuteSQL(
        QStringLiteral("declare\n"
                       "  c sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll('a', null, 'c');\n"
                       "begin\n"
                       "  :pout := :pin || '!';\n"
                       "  :pret := :pnum + 1.5;\n"
                       "  :pio := :pio || 'y';\n"
                       "  for i in 1 .. 3 loop\n"
                       "    :pline(i) := i * 10;\n"
                       "    :pname(i) := 'n' || i;\n"
                       "  end loop;\n"
                       "  :pcoll := c;\n"
                       "end;"));

    EXPECT_EQ(ps.item(QStringLiteral("pout")).Value().toString(), QStringLiteral("abc!"));
    // pnum 41 plus 1.5 comes back as the text "42.5".
    EXPECT_EQ(ps.item(QStringLiteral("pret")).Value().toString(), QStringLiteral("42.5"));
    EXPECT_EQ(ps.item(QStringLiteral("pio")).Value().toString(), QStringLiteral("xy"));
    // get_Value is zero-based. Index 2 holds :pline(3), which the loop set to 3 * 10 = 30.
    EXPECT_EQ(ps.item(QStringLiteral("pline")).get_Value(2).toInt(), 30);
    EXPECT_EQ(ps.item(QStringLiteral("pname")).get_Value(0).toString(), QStringLiteral("n1"));
    // The loop filled only PL/SQL indexes 1 to 3, so zero-based index 3 (the fourth entry) stays
    // null.
    EXPECT_TRUE(ps.item(QStringLiteral("pname")).get_Value(3).isNull());
    auto& coll = ps.item(QStringLiteral("pcoll")).collection();
    ASSERT_FALSE(coll.IsNull());
    // The collection keeps its null middle element, so its size is 3 and not 2.
    EXPECT_EQ(coll.Size(), 3);
    coll.CreateIterator();
    coll.InitIterator();
    // The first IterNext moves onto the first element 'a'; the second reaches the null element.
    coll.IterNext();
    EXPECT_EQ(coll.ElementValue().toString(), QStringLiteral("a"));
    coll.IterNext();
    EXPECT_TRUE(coll.ElementValue().isNull());
}

// A raw client may send any binds; the server matches them with the statement's placeholders
// as Oracle does, so a driver that sends too many or too few learns it here and not in production.
TEST_F(Ruvodb, BindsMustMatchThePlaceholdersOfTheStatement) {
    namespace dbwire = ruvo::dbwire;
    ASSERT_EQ(init(), 0);
    auto server = serve();
    const int fd = connectTo(runtime_ + "/ORCL.sock");
    ASSERT_GE(fd, 0);
    // Sends one request and reads exactly one reply. It returns "<closed>" if the server hung up,
    // the error message for an ErrorReply, and "ok" for any other reply.
    auto call = [fd](const dbwire::Message& request) {
        dbwire::writeMessage(fd, request);
        std::optional<dbwire::Message> reply = dbwire::readMessage(fd);
        if (!reply) return std::string("<closed>");
        if (const auto* error = std::get_if<dbwire::ErrorReply>(&*reply)) return error->message;
        return std::string("ok");
    };
    auto in = [](const std::string& name) {
        dbwire::Bind b;
        b.name = name;
        b.direction = dbwire::Direction::In;
        b.type = dbwire::ServerType::Varchar2;
        b.value = "v";
        return b;
    };
    // Execute requests are only sent after this Connect has logged on over the raw socket.
    ASSERT_EQ(call(dbwire::Connect{dbwire::kProtocolVersion, "ORCL", "system", "manager"}), "ok");
    struct Case {
        std::string sql;
        std::vector<dbwire::Bind> binds;
        std::string reply;
    };
    // The cases share one connection and run in order, and the trigger case needs bound_t from the
    // case before it. A placeholder inside a comment or a string literal is not counted. A missing
    // :b gives 1008. :new in a trigger body is not a placeholder of the create statement, so it
    // needs no bind. The case with an upper-case name plus an unused bind is refused with 1036.
    const Case cases[] = {
        {"select :a from dual", {in("a")}, "ok"},
        {"select :a from dual", {in("A"), in("unused")}, "ORA-01036: illegal variable name/number"},
        {"select 1 from dual", {in("unused")}, "ORA-01036: illegal variable name/number"},
        {"begin null; /* :a */ end;", {in("a")}, "ORA-01036: illegal variable name/number"},
        {"declare v varchar2(9); begin v := :a || :b; end;",
         {in("a")},
         "ORA-01008: not all variables bound"},
        {"declare v varchar2(9); begin v := ':b' || :a; end;", {in("a")}, "ok"},
        {"create table bound_t (note varchar2(9))", {}, "ok"},
        {"create or replace trigger bound_trg before insert on bound_t for each row begin :new.note := 'x'; end;",
         {},
         "ok"},
    };
    // Each case's SQL is printed with a failing expectation, so the broken case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(call(dbwire::Execute{c.sql, c.binds}), c.reply) << c.sql;
    ::close(fd);
}

TEST_F(Ruvodb, FailuresCarryTheEnginesNumberMessageAndPosition) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto db = open();
    QString message;
    EXPECT_EQ(errorNumber(
                  [&] { db->ExecuteSQL(QStringLiteral("declare x number; begin x := 1/0; end;")); },
                  &message),
              1476);
    // A runtime error carries the ORA-06512 line of the error stack after the error itself.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("ORA-01476: divisor is equal to zero\nORA-06512: at line 1")))
        << message.toStdString();
    // A runtime error reports position 0, unlike the compile error below.
    EXPECT_EQ(db->LastServerErrPos(), 0);

    EXPECT_EQ(errorNumber([&] { db->ExecuteSQL(QStringLiteral("begin\n  no_such_proc;\nend;")); },
                          &message),
              6550);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-06550: line 2, column 3:\n")))
        << message.toStdString();
    EXPECT_EQ(db->LastServerErr(), 6550);
    EXPECT_EQ(db->LastServerErrPos(), 9);  // "begin\n" is 6 characters, then column 3
}

TEST_F(Ruvodb, AClientKilledMidStatementCostsOnlyItsOwnSession) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto db = open();
    // The thread count is taken before the endless client logs on, so the session it adds can be
    // checked against it.
    const int idle = threadCount(server->pid());
    pid_t client = startEndlessClient();
    ASSERT_GT(client, 0);
    // The endless client's session adds exactly one server thread.
    EXPECT_EQ(threadCount(server->pid()), idle + 1);
    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    // Its session noticed, stopped the endless block and ended.
    EXPECT_TRUE(waitUntil([&] { return threadCount(server->pid()) == idle; }));
    // The surviving session still runs statements: the output bind r must come back as 6 * 7 = 42.
    db->parameters().Add(QStringLiteral("r"), QVariant(), ruvo::oracle::kIoOutput,
                         ruvo::oracle::kServerTypeNumber);
    db->ExecuteSQL(QStringLiteral("begin :r := 6 * 7; end;"));
    EXPECT_EQ(db->parameters().item(QStringLiteral("r")).Value().toInt(), 42);
}

TEST_F(Ruvodb, SigtermStopsRunningStatementsAndExitsCleanly) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    pid_t client = startEndlessClient();
    ASSERT_GT(client, 0);
    // SIGTERM arrives while the endless block is running; exit 0 shows the running statement did
    // not keep the server alive.
    server->signal(SIGTERM);
    EXPECT_EQ(server->wait(), 0) << server->err();
    EXPECT_FALSE(std::filesystem::exists(runtime_ + "/ORCL.sock"));
    int status = 0;
    ::waitpid(client, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);  // the client saw ORA-03113
}

TEST_F(Ruvodb, TablesQueriesTransactionsAndAccountsThroughTheServer) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto admin = open();
    admin->ExecuteSQL(QStringLiteral("create user scott identified by \"tiger\""));
    // An unquoted name is the same account in any case, so "Scott" collides with scott and gives
    // 1920.
    EXPECT_EQ(errorNumber([&] {
                  admin->ExecuteSQL(QStringLiteral("create user Scott identified by \"other\""));
              }),
              1920);
    admin->ExecuteSQL(QStringLiteral("grant connect, resource to scott"));
    auto scott = open(QStringLiteral("scott/tiger"));
    EXPECT_EQ(scott->Connect(), QStringLiteral("SCOTT"));
    scott->ExecuteSQL(QStringLiteral("create table t (n number, s varchar2(20))"));
    scott->ExecuteSQL(QStringLiteral("insert into t values (1, 'one')"));  // auto-committed

    // An explicit transaction stays invisible to other sessions until it commits.
    auto session2 = ruvo::oracle::CreateSession();
    auto other = session2->OpenDatabase(QStringLiteral("ORCL"), QStringLiteral("scott/tiger"));
    session_->BeginTrans();
    // ExecuteSQL's return value is the number of rows the insert changed, here 1.
    EXPECT_EQ(scott->ExecuteSQL(QStringLiteral("insert into t values (2, 'two')")), 1);
    auto countRows = [&](ruvo::oracle::Database& db) {
        auto rows = db.CreateDynaset(QStringLiteral("select count(*) as c from t"),
                                     ruvo::oracle::kDynReadOnly);
        return rows->Fields(QStringLiteral("C")).toInt();
    };
    EXPECT_EQ(countRows(*scott), 2);
    // The other session sees only the auto-committed row while scott's insert is uncommitted.
    EXPECT_EQ(countRows(*other), 1);
    session_->Rollback();
    EXPECT_EQ(countRows(*scott), 1);
    session_->BeginTrans();
    scott->ExecuteSQL(QStringLiteral("insert into t values (3, 'three')"));
    session_->CommitTrans();
    // After the commit, the other session sees rows 1 and 3; row 2 was rolled back.
    EXPECT_EQ(countRows(*other), 2);

    auto rows = other->CreateDynaset(QStringLiteral("select n, s from t order by n"));
    QStringList seen;
    for (; !rows->Eof(); rows->MoveNext()) seen << rows->Fields(QStringLiteral("s")).toString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("one"), QStringLiteral("three")}));

    // Committed data survives a server killed outright; the open transaction does not.
    session_->BeginTrans();
    scott->ExecuteSQL(QStringLiteral("insert into t values (4, 'four')"));
    // Row 4 is left uncommitted when the server is killed, so after the restart only rows 1 and 3
    // remain.
    server->signal(SIGKILL);
    server->wait();
    server.reset();
    auto restarted = serve();
    auto after = open(QStringLiteral("scott/tiger"));
    EXPECT_EQ(countRows(*after), 2);
}

namespace {

// Whether any file below `folder` holds `text` (logs, the database and its journal alike).
bool anyFileContains(const std::string& folder, const std::string& text) {
    // Non-regular entries are skipped. Each file is read whole in binary, and the search stops at
    // the first file that holds the text.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        if (content.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST_F(Ruvodb, PasswordsKeepTheCaseTheyWereTypedInQuotedOrNot) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto admin = open();
    // Unlike an unquoted user name, an unquoted password keeps its case, as the failing upper- and
    // lower-case logons below show.
    admin->ExecuteSQL(QStringLiteral("CREATE USER scott IDENTIFIED BY TigerUnquoted7"));
    admin->ExecuteSQL(QStringLiteral("create user \"Mixed\" identified by \"Quoted Pass\""));
    admin->ExecuteSQL(QStringLiteral("grant create session to scott, \"Mixed\""));
    QString message;
    EXPECT_EQ(errorNumber(
                  [&] {
                      // A single-quoted password is refused with 988, so bob is never created and
                      // its logon below gives 1017.
                      admin->ExecuteSQL(QStringLiteral("create user bob identified by 'literal'"));
                  },
                  &message),
              988);
    EXPECT_EQ(message, QStringLiteral("ORA-00988: missing or invalid password(s)"));

    EXPECT_EQ(open(QStringLiteral("scott/TigerUnquoted7"))->Connect(), QStringLiteral("SCOTT"));
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("scott/TIGERUNQUOTED7")); }), 1017);
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("scott/tigerunquoted7")); }), 1017);
    // A quoted user name keeps its mixed case, and the password may contain a space.
    EXPECT_EQ(open(QStringLiteral("\"Mixed\"/Quoted Pass"))->Connect(), QStringLiteral("Mixed"));
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("bob/literal")); }), 1017);

    server->signal(SIGTERM);
    ASSERT_EQ(server->wait(), 0);
    // Only salted hashes are kept: no log, database or journal file holds a password.
    EXPECT_FALSE(anyFileContains(root_, "TigerUnquoted7"));
    EXPECT_FALSE(anyFileContains(root_, "Quoted Pass"));
}

TEST_F(Ruvodb, AnotherAccountReachesSystemsSchemaOnlyThroughGrants) {
    ASSERT_EQ(init(), 0);
    auto server = serve();
    auto admin = open();
    admin->ExecuteSQL(QStringLiteral("create table payroll (n number)"));
    admin->ExecuteSQL(QStringLiteral("insert into payroll values (1)"));
    admin->ExecuteSQL(QStringLiteral("create user scott identified by tiger"));
    // An account without connect yet is refused with 1045, not 1017.
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("scott/tiger")); }), 1045);
    admin->ExecuteSQL(QStringLiteral("grant connect, resource to scott"));
    auto scott = open(QStringLiteral("scott/tiger"));

    struct Refused {
        const char* statement;
        qint32 error;
    };
    // Without a grant, the tests expect 942 for another schema's table. Creating objects there,
    // creating users or granting dba give 1031.
    const Refused refused[] = {
        {"select * from system.payroll", 942},
        {"insert into system.payroll values (2)", 942},
        {"update system.payroll set n = 0", 942},
        {"delete from system.payroll", 942},
        {"drop table system.payroll", 942},
        {"create table system.planted (n number)", 1031},
        {"create or replace procedure system.planted is begin null; end;", 1031},
        {"create user mallory identified by x", 1031},
        {"grant dba to scott", 1031},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(errorNumber([&] { scott->ExecuteSQL(QString::fromUtf8(r.statement)); }), r.error)
            << r.statement;

    // Once select is granted the table is visible, so the delete below now gives 1031 instead of
    // 942.
    admin->ExecuteSQL(QStringLiteral("grant select on payroll to scott"));
    auto count = [](ruvo::oracle::Database& db, const char* query) {
        return db.CreateDynaset(QString::fromUtf8(query), ruvo::oracle::kDynReadOnly)
            ->Fields(QStringLiteral("C"))
            .toInt();
    };
    EXPECT_EQ(count(*scott, "select count(*) as c from system.payroll"), 1);
    EXPECT_EQ(errorNumber([&] { scott->ExecuteSQL(QStringLiteral("delete from system.payroll")); }),
              1031);
    EXPECT_EQ(count(*admin, "select count(*) as c from payroll"), 1);
    // Checks that none of the refused create statements left an object behind.
    EXPECT_EQ(
        count(*admin,
              "select count(*) as c from all_objects where object_name in ('PLANTED', 'MALLORY')"),
        0);
}

// A data directory made before accounts had privileges: its accounts log on and work as they
// did (SYSTEM with DBA, the others as developers).
TEST_F(Ruvodb, ADataDirectoryFromBeforePrivilegesKeepsItsAccountsWorking) {
    ASSERT_EQ(init(), 0);
    {
        auto server = serve();
        auto admin = open();
        admin->ExecuteSQL(QStringLiteral("create user scott identified by tiger"));
        admin.reset();
        server->signal(SIGTERM);
        ASSERT_EQ(server->wait(), 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_ + "/ruvodb.db").c_str(), &db), SQLITE_OK);
    // Dropping the four privilege tables makes the directory look like one made before accounts
    // had privileges.
    EXPECT_EQ(sqlite3_exec(
                  db,
                  "DROP TABLE ruvo_roles; DROP TABLE ruvo_sys_privs; DROP TABLE ruvo_role_privs; "
                  "DROP TABLE ruvo_tab_privs;",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto server = serve();
    auto scott = open(QStringLiteral("scott/tiger"));
    scott->ExecuteSQL(QStringLiteral("create table notes (n number)"));
    auto roles =
        scott->CreateDynaset(QStringLiteral("select granted_role from user_role_privs order by 1"),
                             ruvo::oracle::kDynReadOnly);
    QStringList seen;
    for (; !roles->Eof(); roles->MoveNext())
        seen << roles->Fields(QStringLiteral("GRANTED_ROLE")).toString();
    // scott gets exactly CONNECT and RESOURCE and may create a table.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("CONNECT"), QStringLiteral("RESOURCE")}));
    // SYSTEM may still create a user in the directory without privilege tables.
    open()->ExecuteSQL(QStringLiteral("create user other identified by pw"));
}
