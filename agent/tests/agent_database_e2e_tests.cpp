// End to end with the real database: the test plays the front end. One ruvodb serves the suite
// from a temporary data directory (or, when RUVO_TEST_ORACLE holds "user/password@connect-string",
// a real Oracle database through the oci driver, which the agents then use too); each test starts
// MIREL and NUBIS from a temporary program folder holding VAR/, talks to them frame by frame as the
// debug start sequence does, and checks replies, work files, the source store and, from a third
// session of its own, what the debugged block left in the database. Every wait is bounded and ends
// at the event it waits for.
#include "log_lines.h"
#include "oracle/database.h"
#include "oracle/logon.h"
#include "protocol/protocol.h"
#include "ruvodb_launcher.h"
#include "store_lines.h"
#include "testing/case_name.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <csignal>
#include <deque>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace ruvo::agent {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::AppearInOrder;
using testing::StoredLines;
using testing::WorkFolder;

// Generous: the suite runs beside other tests on a loaded machine. Waits end at their event.
constexpr int kWaitMs = 60000;
const QString kService = QStringLiteral("AGENTE2E");
const QString kEmbeddedPassword = QStringLiteral("e2e#Pass");
const char* const kOracleSetting = "RUVO_TEST_ORACLE";

const char* const kSchema[] = {
    "create table e2e_log (n number, note varchar2(40))",
    "create or replace package e2e_pkg is\n"
    "  g_count number := 0;\n"
    "  procedure bump(p_by in number, p_note in varchar2);\n"
    "  function twice(p_n in number) return number;\n"
    "end e2e_pkg;",
    "create or replace package body e2e_pkg is\n"
    "  procedure bump(p_by in number, p_note in varchar2) is\n"
    "    v_local number := p_by * 10;\n"
    "  begin\n"
    "    g_count := g_count + p_by;\n"
    "    insert into e2e_log values (g_count, p_note);\n"
    "  end bump;\n"
    "  function twice(p_n in number) return number is\n"
    "  begin\n"
    "    return p_n * 2;\n"
    "  end twice;\n"
    "end e2e_pkg;",
    // A quoted name with a quote in it, legal in Oracle.
    "create or replace procedure \"O'NEIL\" is\n"
    "begin\n"
    "  null;\n"
    "end;",
    "create table e2e_trg_t (n number, note varchar2(40))",
    // Its lines as ALL_SOURCE numbers them: 1 = "trigger e2e_trg".
    "create or replace trigger e2e_trg\n"
    "before insert on e2e_trg_t\n"
    "for each row\n"
    "declare\n"
    "  v_twice number;\n"
    "begin\n"
    "  v_twice := :new.n * 2;\n"
    "  :new.note := 'twice ' || v_twice;\n"
    "end;",
    "create or replace type e2e_point as object (\n"
    "  x number,\n"
    "  y number,\n"
    "  member function scaled(p_k in number) return number\n"
    ")",
    // Its lines as ALL_SOURCE numbers them: 1 = "type body e2e_point as".
    "create or replace type body e2e_point as\n"
    "  member function scaled(p_k in number) return number is\n"
    "    v_sum number;\n"
    "  begin\n"
    "    v_sum := x + self.y;\n"
    "    return v_sum * p_k;\n"
    "  end;\n"
    "end;",
    "create or replace function e2e_bare(p_n in number) return number is\n"
    "  v_init number := p_n;\n"
    "  v_bare number;\n"
    "begin\n"
    "  v_bare := v_init + 1;\n"
    "  return v_bare;\n"
    "end e2e_bare;",
};

// The debug script: it calls the package three times.
QStringList DebugScript(const QString& note) {
    return {QStringLiteral("declare"),
            QStringLiteral("  v_total number := 1;"),
            QStringLiteral("begin"),
            QStringLiteral("  e2e_pkg.bump(2, '%1');").arg(note),
            QStringLiteral("  v_total := v_total + e2e_pkg.twice(3);"),
            QStringLiteral("  e2e_pkg.bump(v_total, '%1');").arg(note),
            QStringLiteral("end;")};
}

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "agent_database_e2e_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The front end's end of one agent connection: frames out, payloads in (progress frames kept).
class Channel {
public:
    explicit Channel(QTcpSocket* socket) : socket_(socket) {}

    void Send(const QString& message) {
        socket_->write(protocol::FrameMessage(message, QStringLiteral("TEST.SetCommand")).toUtf8());
        socket_->waitForBytesWritten(kWaitMs);
    }

    // The next payload, or "<none>" when nothing came in time or the agent closed the connection.
    QString Next(int waitMs = kWaitMs) {
        QDeadlineTimer deadline(waitMs);
        while (queue_.empty()) {
            if (socket_->bytesAvailable() == 0 &&
                !socket_->waitForReadyRead(int(deadline.remainingTime())))
                break;
            assembler_.FeedBytes(socket_->readAll(), [this](const QString& payload) {
                queue_.push_back(payload);
                return true;
            });
        }
        if (queue_.empty()) return QStringLiteral("<none>");
        const QString payload = queue_.front();
        queue_.pop_front();
        return payload;
    }

    QString Call(const QString& message) {
        Send(message);
        return Next();
    }

    bool Closed() {
        return socket_->state() == QAbstractSocket::UnconnectedState ||
               socket_->waitForDisconnected(kWaitMs);
    }

    // Lets go of this process's end of the connection (another process may still hold it).
    void Release() { socket_->abort(); }

private:
    QTcpSocket* socket_;
    protocol::FrameAssembler assembler_{QStringLiteral("TEST.PostData")};
    std::deque<QString> queue_;
};

// A process standing in for the front end: a copy of the test process that holds the front end's
// ends of the agent connections and does nothing else. Once the test has released its own ends,
// killing the stand-in is the front end dying: the system closes the connections under the agents.
class FrontEndStandIn {
public:
    FrontEndStandIn() : pid_(::fork()) {
        if (pid_ == 0)
            for (;;) ::pause();
    }
    ~FrontEndStandIn() { Kill(); }
    bool Started() const { return pid_ > 0; }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

QStringList Fields(const QString& payload) {
    return protocol::SplitFields(payload, int(payload.count(u'\t')));
}

QString Join(const QList<QVariant>& fields) { return protocol::JoinFields(fields); }

class AgentsOnDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApplication();
        if (!qEnvironmentVariableIsEmpty(kOracleSetting)) {
            logon_ = oracle::ParseLogon(qEnvironmentVariable(kOracleSetting));
            qputenv("RUVO_ORACLE_DRIVER", "oci");  // for this process and the agents it starts
        } else {
            logon_ = {{QStringLiteral("system"), kEmbeddedPassword}, kService};
            StartServer();
            if (HasFatalFailure()) return;
        }
        auto database = ThirdSession();
        for (const char* statement : kSchema) {
            try {
                database->ExecuteSQL(QString::fromUtf8(statement));
            } catch (const oracle::DatabaseError& error) {
                if (error.number != 955) throw;  // the table of an earlier run on a real database
            }
        }
        database->ExecuteSQL(QStringLiteral("delete from e2e_log"));
    }

    // The server's socket folder is inherited by the agents the tests start.
    static void StartServer() {
        server_ = new servertest::PrivateRuvodb("agent-e2e", kEmbeddedPassword.toStdString(),
                                                kService.toStdString());
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }

    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // A session of the test's own, beside the agents' two.
    static std::shared_ptr<oracle::Database> ThirdSession() {
        static std::unique_ptr<oracle::Session> session = oracle::CreateSession();
        return session->OpenDatabase(logon_.connectIdentifier,
                                     logon_.credentials.user + u'/' + logon_.credentials.password,
                                     oracle::kDbOracleMode);
    }

    static int Rows(const QString& note) {
        auto rows = ThirdSession()->CreateDynaset(
            QStringLiteral("select count(*) as n from e2e_log where note = '") + note + u'\'', 12);
        return rows->Fields(QStringLiteral("N")).toInt();
    }

    void SetUp() override {
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
        ASSERT_TRUE(listener_.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(store_.CreateDB(testing::kStorePath));
        for (const QString& name : {QStringLiteral("MIREL"), QStringLiteral("NUBIS")}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(RUVO_AGENT_BINARY), folder_.filePath(name)));
            QFile::setPermissions(folder_.filePath(name),
                                  QFile(QStringLiteral(RUVO_AGENT_BINARY)).permissions());
        }
    }

    void TearDown() override {
        for (QProcess* process : {&mirel_, &nubis_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(kWaitMs);
        }
        QDir::setCurrent(previous_);
    }

    // Starts both agents and takes their connections by the role each announces.
    void StartAgents() {
        for (QProcess* process : {&mirel_, &nubis_}) {
            process->setProgram(folder_.filePath(process == &mirel_ ? QStringLiteral("MIREL")
                                                                    : QStringLiteral("NUBIS")));
            process->setArguments(
                {QStringLiteral("-DEBUG"), QString::number(listener_.serverPort())});
            process->setWorkingDirectory(folder_.path());
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start();
            ASSERT_TRUE(process->waitForStarted(kWaitMs));
        }
        for (int k = 0; k < 2; ++k) {
            if (!listener_.hasPendingConnections()) {
                ASSERT_TRUE(listener_.waitForNewConnection(kWaitMs));
            }
            QTcpSocket* socket = listener_.nextPendingConnection();
            auto channel = std::make_unique<Channel>(socket);
            const QString role = channel->Next();
            if (role == QStringLiteral("TARGET")) target_ = std::move(channel);
            if (role == QStringLiteral("DEBUG")) debug_ = std::move(channel);
        }
        ASSERT_TRUE(target_ && debug_);
    }

    void StoreEntryPoint(const QStringList& lines) { testing::StoreEntryPoint(store_, lines); }

    QString LogOnMessage() const {
        return Join({QStringLiteral("SSN_BEGIN"), logon_.connectIdentifier, logon_.credentials.user,
                     logon_.credentials.password});
    }
    // The schema the test's units live in: the logon user's.
    static QString Owner() { return logon_.credentials.user.toUpper(); }
    static QString PackageBodyKey() { return Owner() + QStringLiteral("@@E2E_PKG_2"); }

    // Steps 1 to 11 of the normal-mode start: both sessions, the block running, the first stop.
    // Answers the DBG_SYNC reply.
    QString StartDebugRun(const QStringList& script, const QString& commitMode) {
        EXPECT_EQ(target_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
        EXPECT_EQ(target_->Call(QStringLiteral("SSN_ALT")), QStringLiteral("RE_RESULT\tSSN_ALT\t"));
        const QStringList init = Fields(target_->Call(QStringLiteral("DBG_INIT")));
        EXPECT_EQ(init.mid(0, 3), (QStringList{"RE_RESULT", "DBG_INIT", ""}));
        const QString debugId = init.value(3);
        EXPECT_FALSE(debugId.isEmpty());
        EXPECT_EQ(debug_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
        EXPECT_EQ(debug_->Call(Join({QStringLiteral("SSN_ATTACH"), debugId})),
                  QStringLiteral("RE_RESULT\tSSN_ATTACH\t"));
        debug_->Send(QStringLiteral("DBG_SYNC"));
        EXPECT_EQ(target_->Call(QStringLiteral("DBG_ON")), QStringLiteral("RE_RESULT\tDBG_ON\t"));
        EXPECT_EQ(target_->Call(QStringLiteral("PLSQL_BEGIN")),
                  QStringLiteral("RE_RESULT\tPLSQL_BEGIN\t"));
        StoreEntryPoint(script);
        EXPECT_EQ(target_->Call(QStringLiteral("DATA\tENTRYPOINT")),
                  QStringLiteral("RE_RESULT\tDATA\t"));
        target_->Send(Join({QStringLiteral("PLSQL_END"), commitMode}));
        return debug_->Next();
    }

    // One continue command; its reply split into fields.
    QStringList Continue(const QString& message) { return Fields(debug_->Call(message)); }

    // The stopped program's call stack: the block at the bottom, and a frame holding `row`.
    void ExpectCallStackHolds(const QString& row) {
        EXPECT_EQ(debug_->Call(QStringLiteral("DBG_BACKTRACE2")),
                  QStringLiteral("RE_RESULT\tDBG_BACKTRACE\t"));
        const QString trace = QString::fromUtf8(File(QStringLiteral("VAR/BKTRC.DAT")));
        EXPECT_TRUE(trace.startsWith(QStringLiteral("0\t")) && trace.contains(row))
            << trace.toStdString();
    }

    // Sets a breakpoint on a line of one of the test owner's units and runs on to it.
    QStringList RunToNewBreakpoint(int line, const QString& unit, int unitNamespace) {
        const QStringList breakpoint =
            Fields(debug_->Call(Join({"DBG_SET_BRKP", line, Owner(), unit, unitNamespace})));
        EXPECT_EQ(breakpoint.mid(0, 3), (QStringList{"RE_SET_BRKP", "", "0"}));
        const QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
        EXPECT_EQ(stop.value(4) + u'/' + stop.value(9), QStringLiteral("%1/%2").arg(line).arg(unit))
            << stop.join(u'|').toStdString();
        EXPECT_EQ(stop.value(6), breakpoint.value(3));
        return stop;
    }

    // Runs the stopped program to its end, then stops both agents.
    void FinishRunAndStopAgents() {
        const QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
        EXPECT_EQ(stop.value(5), QStringLiteral("1")) << stop.join(u'|').toStdString();
        EXPECT_EQ(target_->Next(), QStringLiteral("RE_RESULT\tPLSQL_END\t"));
        target_->Send(QStringLiteral("STOP"));
        debug_->Send(QStringLiteral("STOP"));
        EXPECT_TRUE(Ended(mirel_));
        EXPECT_TRUE(Ended(nubis_));
    }

    static QByteArray File(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Waits until the program has written the log line.
    bool Logged(const QString& program, const std::string& line) {
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            const auto log = folder_.LogOf(program);
            if (std::find(log.begin(), log.end(), line) != log.end()) return true;
            QThread::msleep(20);
        }
        return false;
    }

    bool Ended(QProcess& process) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(kWaitMs);
    }

    static inline servertest::PrivateRuvodb* server_ = nullptr;
    static inline oracle::Logon logon_;
    WorkFolder folder_;
    QTcpServer listener_;
    CTextSourceDB store_;
    QProcess mirel_, nubis_;
    std::unique_ptr<Channel> target_, debug_;
    QString previous_;
};

TEST_F(AgentsOnDatabase, DebugRunThroughThePackageCommitted) {
    StartAgents();
    const QStringList sync =
        Fields(StartDebugRun(DebugScript(QStringLiteral("COMMITTED")), QStringLiteral("2")));
    ASSERT_EQ(sync.size(), 12) << sync.join(u'|').toStdString();
    EXPECT_EQ(sync.mid(0, 4), (QStringList{"RE_RESULT", "DBG_SYNC", "", "0"}));

    // The first step in stops in the anonymous block.
    QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop.mid(0, 4), (QStringList{"RE_RESULT", "DBG_CONT_PARAM", "", "0"}));
    EXPECT_EQ(stop[12], QStringLiteral("LOCALSOURCE"));

    // The block as the debugger shows it goes to the store under LOCALSOURCE.
    const QStringList anonymous = Fields(debug_->Call(QStringLiteral("DBG_SHOW_SOURCE\t\t\t")));
    EXPECT_EQ(anonymous.value(0), QStringLiteral("RE_SHOW_SOURCE_BEGIN"));
    QString end = debug_->Next();
    while (end.startsWith(QStringLiteral("DATA\t"))) end = debug_->Next();
    EXPECT_EQ(Fields(end).mid(0, 4), (QStringList{"RE_SHOW_SOURCE_END", "", "7", "LOCALSOURCE"}));
    EXPECT_EQ(StoredLines(QStringLiteral("LOCALSOURCE")), DebugScript(QStringLiteral("COMMITTED")));

    // A breakpoint in the package body, set and deleted; another one to run to.
    const QStringList removed =
        Fields(debug_->Call(Join({"DBG_SET_BRKP", 10, Owner(), "E2E_PKG", "2"})));
    ASSERT_EQ(removed.mid(0, 3), (QStringList{"RE_SET_BRKP", "", "0"}));
    EXPECT_NE(removed.value(3), QStringLiteral("0"));
    EXPECT_EQ(debug_->Call(Join({"DBG_DEL_BRKP", removed.value(3)})),
              QStringLiteral("RE_DEL_BRKP\t\t0"));
    const QStringList breakpoint =
        Fields(debug_->Call(Join({"DBG_SET_BRKP", 5, Owner(), "E2E_PKG", "2"})));
    ASSERT_EQ(breakpoint.mid(0, 3), (QStringList{"RE_SET_BRKP", "", "0"}));

    // Run to it (step over everything else: the breakpoint still stops the program).
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("5"));
    EXPECT_EQ(stop[6], breakpoint.value(3));
    EXPECT_EQ(stop[9], QStringLiteral("E2E_PKG"));
    EXPECT_EQ(stop[10], Owner());
    EXPECT_EQ(stop[11], QStringLiteral("2"));
    EXPECT_EQ(stop[12], PackageBodyKey());

    // Frame and package variables, read and assigned.
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tp_by\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t2"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tv_local\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t20"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_SET_VALUE\tp_by\t40\t0")),
              QStringLiteral("RE_SET_VALUE\t\t0"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tp_by\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t40"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE_PACK\tg_count\t\tE2E_PKG")),
              QStringLiteral("RE_GET_VALUE\t\t0\t0"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_SET_VALUE_PACK\tg_count\t100\t\tE2E_PKG")),
              QStringLiteral("RE_SET_VALUE\t\t0\t"));
    EXPECT_EQ(debug_->Call(Join({"DBG_GET_VALUE_PACK", "g_count", Owner(), "E2E_PKG"})),
              QStringLiteral("RE_GET_VALUE\t\t0\t100"));
    // A variable the frame does not have is the database's refusal, not a failure.
    const QStringList missing = Fields(debug_->Call(QStringLiteral("DBG_GET_VALUE\tno_such\t0")));
    EXPECT_EQ(missing.mid(0, 2), (QStringList{"RE_GET_VALUE", ""}));
    EXPECT_NE(missing.value(2), QStringLiteral("0"));

    // The call stack, top frame first.
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_BACKTRACE2")),
              QStringLiteral("RE_RESULT\tDBG_BACKTRACE\t"));
    EXPECT_EQ(File(QStringLiteral("VAR/BKTRC.DAT")).toStdString(),
              QStringLiteral("0\t%1\t5\tBUMP\t%2\tE2E_PKG\t2\t\r\n1\tLOCALSOURCE\t4\t\t\t\t\t\r\n")
                  .arg(PackageBodyKey(), Owner())
                  .toStdString());

    // Execute in the stopped program's context, with and without the result binding.
    EXPECT_EQ(
        debug_->Call(Join(
            {"DBG_EXECUTE",
             "declare pp sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll('it''s', null, "
             "to_char(e2e_pkg.g_count));\r\nbegin -- hand the lines over\r\n  :1 := pp;\r\nend;",
             "1", ""})),
        QStringLiteral("RE_RESULT\tDBG_EXECUTE\t"));
    EXPECT_EQ(File(QStringLiteral("VAR/RESULT.DAT")), "vc(1)=it's\r\nvc(2)=\r\nvc(3)=100\r\n");
    EXPECT_EQ(debug_->Call(
                  Join({"DBG_EXECUTE", "begin e2e_pkg.g_count := e2e_pkg.g_count + 1; end;", "0",
                        "VAR/NOBIND.DAT"})),
              QStringLiteral("RE_RESULT\tDBG_EXECUTE\t"));
    EXPECT_EQ(File(QStringLiteral("VAR/NOBIND.DAT")), "");
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE_PACK\tg_count\t\tE2E_PKG")),
              QStringLiteral("RE_GET_VALUE\t\t0\t101"));
    const QStringList failed =
        Fields(debug_->Call(Join({"DBG_EXECUTE", "begin no_such_thing; end;", "0", ""})));
    EXPECT_EQ(failed.mid(0, 2), (QStringList{"RE_RESULT", "DBG_EXECUTE"}));
    EXPECT_THAT(failed.value(2).toStdString(), StartsWith("ORA-"));

    // The package body's source, fetched once into the store.
    debug_->Send(Join({"DBG_SHOW_SOURCE", Owner(), "E2E_PKG", "2"}));
    EXPECT_EQ(debug_->Next(), QStringLiteral("RE_SHOW_SOURCE_BEGIN\t"));
    EXPECT_EQ(debug_->Next(),
              Join({"RE_SHOW_SOURCE_END", "", 12, PackageBodyKey(), Owner(), "E2E_PKG", "2"}));
    // As the dictionary keeps them: from "package body" on, each line with its line feed but the
    // last.
    QStringList body =
        QString::fromUtf8(kSchema[2]).mid(int(qstrlen("create or replace "))).split(u'\n');
    for (qsizetype k = 0; k + 1 < body.size(); ++k) body[k] += u'\n';
    EXPECT_EQ(StoredLines(PackageBodyKey()), body);
    CTextSourceDB names;
    names.OpenDB(testing::kStorePath);
    names.OpenSourceNameRecordset();
    EXPECT_EQ(names.SeekSourceName(PackageBodyKey().toLower()),
              (QStringList{PackageBodyKey(), Owner(), "E2E_PKG", "2"}));
    names.CloseSourceNameRecordset();
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_SHOW_SOURCE\t\tE2E_PKG\t2")),
              QStringLiteral("RE_SHOW_SOURCE_BEGIN\t"));
    EXPECT_EQ(debug_->Next(),
              Join({"RE_SHOW_SOURCE_END", "", 0, PackageBodyKey(), Owner(), "E2E_PKG", "2"}));

    // Step over the assignment, then out of the procedure back into the block.
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t34"));
    ASSERT_EQ(stop.size(), 13);
    EXPECT_EQ(stop[4], QStringLiteral("6"));
    EXPECT_EQ(stop[12], PackageBodyKey());
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t514"));
    ASSERT_EQ(stop.size(), 13);
    EXPECT_EQ(stop[12], QStringLiteral("LOCALSOURCE"));
    // Into the function with steps in, out again with a step out.
    do stop = Continue(QStringLiteral("DBG_CONT"));
    while (stop.size() == 13 && stop[5] != QStringLiteral("1") &&
           stop[12] == QStringLiteral("LOCALSOURCE"));
    ASSERT_EQ(stop.size(), 13);
    EXPECT_EQ(stop[12], PackageBodyKey());
    EXPECT_EQ(stop[9], QStringLiteral("E2E_PKG"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tp_n\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t3"));

    // The breakpoint stops the second call too; then the program runs to its end.
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
    ASSERT_EQ(stop.size(), 13);
    EXPECT_EQ(stop[4], QStringLiteral("5"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tp_by\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t7"));
    EXPECT_EQ(debug_->Call(Join({"DBG_DEL_BRKP", breakpoint.value(3)})),
              QStringLiteral("RE_DEL_BRKP\t\t0"));
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
    ASSERT_EQ(stop.size(), 13);
    EXPECT_EQ(stop[5], QStringLiteral("1")) << "not terminated: " << stop.join(u'|').toStdString();

    EXPECT_EQ(target_->Next(), QStringLiteral("RE_RESULT\tPLSQL_END\t"));
    ASSERT_TRUE(Logged(QStringLiteral("MIREL"), "PLSQL_END|Commit!:0/"));
    EXPECT_EQ(Rows(QStringLiteral("COMMITTED")), 2);

    target_->Send(QStringLiteral("STOP"));
    EXPECT_EQ(target_->Next(), QStringLiteral("STOP"));
    debug_->Send(QStringLiteral("STOP"));
    EXPECT_EQ(debug_->Next(), QStringLiteral("STOP"));
    EXPECT_TRUE(Ended(mirel_));
    EXPECT_TRUE(Ended(nubis_));
    EXPECT_THAT(folder_.LogOf(QStringLiteral("MIREL")),
                Not(Contains(HasSubstr(logon_.credentials.password.toStdString()))));
    EXPECT_THAT(folder_.LogOf(QStringLiteral("NUBIS")),
                Not(Contains(HasSubstr(logon_.credentials.password.toStdString()))));
}

// A declaration without an initial value runs no code: the database refuses a breakpoint there
// (error_illegal_line, 12) and stepping passes over it, in the block and in the stored function.
TEST_F(AgentsOnDatabase, BareDeclarationIsNoLineToStopAt) {
    StartAgents();
    const QStringList script{QStringLiteral("declare"), QStringLiteral("  v_n number;"),
                             QStringLiteral("begin"), QStringLiteral("  v_n := e2e_bare(4);"),
                             QStringLiteral("end;")};
    ASSERT_EQ(Fields(StartDebugRun(script, QStringLiteral("1"))).mid(0, 4),
              (QStringList{"RE_RESULT", "DBG_SYNC", "", "0"}));
    QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("4"));

    EXPECT_EQ(Fields(debug_->Call(Join({"DBG_SET_BRKP", 3, "SYSTEM", "E2E_BARE", "1"}))).mid(0, 3),
              (QStringList{"RE_SET_BRKP", "", "12"}));
    const QStringList initialised =
        Fields(debug_->Call(Join({"DBG_SET_BRKP", 2, "SYSTEM", "E2E_BARE", "1"})));
    ASSERT_EQ(initialised.mid(0, 3), (QStringList{"RE_SET_BRKP", "", "0"}));

    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4] + u'/' + stop[9], QStringLiteral("2/E2E_BARE"));
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4] + u'/' + stop[9], QStringLiteral("5/E2E_BARE"));
    FinishRunAndStopAgents();
}

// A step into an INSERT stops in the table's trigger, a frame of the trigger namespace whose row
// image and locals are read like any variable; a breakpoint in the trigger stops there too.
TEST_F(AgentsOnDatabase, StepIntoAnInsertStopsInItsTrigger) {
    StartAgents();
    const QStringList script{QStringLiteral("begin"),
                             QStringLiteral("  insert into e2e_trg_t (n) values (21);"),
                             QStringLiteral("  insert into e2e_trg_t (n) values (5);"),
                             QStringLiteral("end;")};
    ASSERT_EQ(Fields(StartDebugRun(script, QStringLiteral("1"))).mid(0, 4),
              (QStringList{"RE_RESULT", "DBG_SYNC", "", "0"}));
    QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("2"));
    EXPECT_EQ(stop[12], QStringLiteral("LOCALSOURCE"));

    // Step in: the trigger's first line of code, counted as ALL_SOURCE counts it.
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4] + u'/' + stop[9] + u'/' + stop[10] + u'/' + stop[11],
              QStringLiteral("7/E2E_TRG/%1/3").arg(Owner()));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\t:new.n\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t21"));
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t34"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("8"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tv_twice\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t42"));

    // The call stack names the trigger above the block that ran the INSERT.
    ExpectCallStackHolds(QStringLiteral("\t8\t\t%1\tE2E_TRG\t3\t").arg(Owner()));

    // A breakpoint in the trigger stops the second INSERT there.
    RunToNewBreakpoint(8, QStringLiteral("E2E_TRG"), 3);
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tv_twice\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t10"));
    FinishRunAndStopAgents();
}

// A step into a method call stops in the type body, a frame of the package-body namespace where
// SELF's attributes, parameters and locals are read; a breakpoint in the method stops there too.
TEST_F(AgentsOnDatabase, StepIntoAMethodStopsInTheTypeBody) {
    StartAgents();
    const QStringList script{QStringLiteral("declare"),
                             QStringLiteral("  p e2e_point;"),
                             QStringLiteral("  v number;"),
                             QStringLiteral("begin"),
                             QStringLiteral("  p := e2e_point(3, 4);"),
                             QStringLiteral("  v := p.scaled(10);"),
                             QStringLiteral("  v := v + p.scaled(1);"),
                             QStringLiteral("end;")};
    ASSERT_EQ(Fields(StartDebugRun(script, QStringLiteral("1"))).mid(0, 4),
              (QStringList{"RE_RESULT", "DBG_SYNC", "", "0"}));
    QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("5"));
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("6"));

    // Step in: the method's first line of code, counted as ALL_SOURCE counts the type body.
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t14"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4] + u'/' + stop[9] + u'/' + stop[10] + u'/' + stop[11],
              QStringLiteral("5/E2E_POINT/%1/2").arg(Owner()));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tself.x\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t3"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tp_k\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t10"));
    stop = Continue(QStringLiteral("DBG_CONT_PARAM\t34"));
    ASSERT_EQ(stop.size(), 13) << stop.join(u'|').toStdString();
    EXPECT_EQ(stop[4], QStringLiteral("6"));
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tv_sum\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t7"));

    // The call stack names the type body and the method above the block that called it.
    ExpectCallStackHolds(QStringLiteral("\t6\tSCALED\t%1\tE2E_POINT\t2\t").arg(Owner()));

    // A breakpoint in the method stops its second call there.
    RunToNewBreakpoint(6, QStringLiteral("E2E_POINT"), 2);
    EXPECT_EQ(debug_->Call(QStringLiteral("DBG_GET_VALUE\tp_k\t0")),
              QStringLiteral("RE_GET_VALUE\t\t0\t1"));
    FinishRunAndStopAgents();
}

TEST_F(AgentsOnDatabase, DebugRunRolledBack) {
    StartAgents();
    const QStringList sync =
        Fields(StartDebugRun(DebugScript(QStringLiteral("ROLLED BACK")), QStringLiteral("1")));
    ASSERT_EQ(sync.mid(0, 3), (QStringList{"RE_RESULT", "DBG_SYNC", ""}));
    // Run to the end without stopping.
    QStringList stop = Continue(QStringLiteral("DBG_CONT_PARAM\t0"));
    ASSERT_EQ(stop.size(), 13);
    EXPECT_EQ(stop[5], QStringLiteral("1"));
    EXPECT_EQ(target_->Next(), QStringLiteral("RE_RESULT\tPLSQL_END\t"));
    ASSERT_TRUE(Logged(QStringLiteral("MIREL"), "PLSQL_END|Rollback!:0/"));
    EXPECT_EQ(Rows(QStringLiteral("ROLLED BACK")), 0);
    target_->Send(QStringLiteral("STOP"));
    debug_->Send(QStringLiteral("STOP"));
    EXPECT_TRUE(Ended(mirel_));
    EXPECT_TRUE(Ended(nubis_));
}

TEST_F(AgentsOnDatabase, FailingBlockIsReportedAndRunsAgain) {
    StartAgents();
    ASSERT_EQ(target_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
    EXPECT_EQ(target_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\tALREADY_SET"));
    ASSERT_EQ(target_->Call(QStringLiteral("PLSQL_BEGIN")),
              QStringLiteral("RE_RESULT\tPLSQL_BEGIN\t"));
    StoreEntryPoint({QStringLiteral("begin"),
                     QStringLiteral("  insert into e2e_log values (1, 'FAILED');"),
                     QStringLiteral("  raise_application_error(-20042, 'e2e failure');"),
                     QStringLiteral("end;")});
    ASSERT_EQ(target_->Call(QStringLiteral("DATA\tENTRYPOINT")),
              QStringLiteral("RE_RESULT\tDATA\t"));
    EXPECT_EQ(target_->Call(QStringLiteral("PLSQL_END\t2")),
              QStringLiteral("RE_RESULT\tPLSQL_END\tERR"));
    EXPECT_THAT(File(QStringLiteral("VAR/ERRMSG.DAT")).toStdString(),
                StartsWith("ORA-20042: e2e failure"));
    EXPECT_THAT(File(QStringLiteral("VAR/ERRMSG.DAT")).toStdString(), ::testing::EndsWith("\r\n"));
    ASSERT_TRUE(Logged(QStringLiteral("MIREL"), "PLSQL_END|Commit!:0/"));
    EXPECT_EQ(Rows(QStringLiteral("FAILED")), 0);

    // The block stays begun: a corrected block runs on the next end without a new begin.
    StoreEntryPoint({QStringLiteral("begin"),
                     QStringLiteral("  insert into e2e_log values (1, 'SECOND RUN');"),
                     QStringLiteral("end;")});
    EXPECT_EQ(target_->Call(QStringLiteral("PLSQL_END\t2")),
              QStringLiteral("RE_RESULT\tPLSQL_END\t"));
    QDeadlineTimer deadline(kWaitMs);
    while (Rows(QStringLiteral("SECOND RUN")) == 0 && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_EQ(Rows(QStringLiteral("SECOND RUN")), 1);
    EXPECT_EQ(target_->Call(QStringLiteral("PLSQL_END\t2")),
              QStringLiteral("RE_RESULT\tPLSQL_END\tERR"));
    EXPECT_TRUE(AppearInOrder(folder_.LogOf(QStringLiteral("MIREL")),
                              {"PLSQL_END|Rollback:False", "PLSQL_END|Commit:True",
                               "PLSQL_END|:内部エラー: BEGINの前にENDが呼ばれました。"}));
    target_->Send(QStringLiteral("STOP"));
    EXPECT_TRUE(Ended(mirel_));
    debug_->Send(QStringLiteral("STOP"));
    EXPECT_TRUE(Ended(nubis_));
}

// STOP reaches the debug agent while it waits inside DBG_SYNC: it is handled once the database
// call returns (the target's first stop), after the DBG_SYNC reply; the agent then aborts the
// program on its way out, and the target's block ends with the abort.
TEST_F(AgentsOnDatabase, StopWhileWaitingForTheFirstStop) {
    StartAgents();
    ASSERT_EQ(target_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
    ASSERT_EQ(target_->Call(QStringLiteral("SSN_ALT")), QStringLiteral("RE_RESULT\tSSN_ALT\t"));
    const QString debugId = Fields(target_->Call(QStringLiteral("DBG_INIT"))).value(3);
    ASSERT_EQ(debug_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
    ASSERT_EQ(debug_->Call(Join({"SSN_ATTACH", debugId})),
              QStringLiteral("RE_RESULT\tSSN_ATTACH\t"));
    debug_->Send(QStringLiteral("DBG_SYNC"));
    ASSERT_TRUE(Logged(QStringLiteral("NUBIS"), "DispatchCmd|DATA=DBG_SYNC,LENB=16"));
    debug_->Send(QStringLiteral("STOP"));

    ASSERT_EQ(target_->Call(QStringLiteral("DBG_ON")), QStringLiteral("RE_RESULT\tDBG_ON\t"));
    ASSERT_EQ(target_->Call(QStringLiteral("PLSQL_BEGIN")),
              QStringLiteral("RE_RESULT\tPLSQL_BEGIN\t"));
    StoreEntryPoint(DebugScript(QStringLiteral("ABORTED")));
    ASSERT_EQ(target_->Call(QStringLiteral("DATA\tENTRYPOINT")),
              QStringLiteral("RE_RESULT\tDATA\t"));
    target_->Send(QStringLiteral("PLSQL_END\t2"));

    EXPECT_THAT(debug_->Next().toStdString(), StartsWith("RE_RESULT\tDBG_SYNC\t\t0\t"));
    EXPECT_EQ(debug_->Next(), QStringLiteral("STOP"));
    // The abort on the way out is answered while the front end still listens.
    EXPECT_THAT(debug_->Next().toStdString(), StartsWith("RE_RESULT\tDBG_CONT_PARAM\t\t0\t"));
    EXPECT_TRUE(Ended(nubis_));
    EXPECT_TRUE(debug_->Closed());

    EXPECT_EQ(target_->Next(), QStringLiteral("RE_RESULT\tPLSQL_END\tERR"));
    EXPECT_THAT(File(QStringLiteral("VAR/ERRMSG.DAT")).toStdString(), StartsWith("ORA-"));
    target_->Send(QStringLiteral("STOP"));
    EXPECT_EQ(target_->Next(), QStringLiteral("STOP"));
    EXPECT_TRUE(Ended(mirel_));
    EXPECT_TRUE(target_->Closed());
    EXPECT_EQ(Rows(QStringLiteral("ABORTED")), 0);
}

// Request fields are values for the database, never statement text: an identifier or a unit name
// built to change the statement changes nothing, and a legal quoted name with a quote in it works.
TEST_F(AgentsOnDatabase, RequestFieldsReachTheDatabaseAsValuesOnly) {
    StartAgents();
    ASSERT_EQ(debug_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
    // Pasted into the statement, this would create the table whether the attach worked or not.
    const QString craftedId = QStringLiteral(
        "x'); execute immediate 'create table e2e_injected (n number)'; exception when others then "
        "execute immediate 'create table e2e_injected (n number)'; end; --");
    debug_->Call(Join({"SSN_ATTACH", craftedId}));
    auto tables = ThirdSession()->CreateDynaset(
        QStringLiteral("select count(*) as n from user_tables where table_name = 'E2E_INJECTED'"),
        12);
    EXPECT_EQ(tables->Fields(QStringLiteral("N")).toInt(), 0);

    struct SourceCase {
        QString name;
        QStringList lines;  // as stored
    };
    const SourceCase cases[] = {
        {QStringLiteral("O'NEIL"), {"procedure \"O'NEIL\" is\n", "begin\n", "  null;\n", "end;"}},
        {QStringLiteral("X' union all select 'INJECTED' from dual --"), {}},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString key = QStringLiteral("SYSTEM@@") + c.name + QStringLiteral("_1");
        EXPECT_EQ(debug_->Call(Join({"DBG_SHOW_SOURCE", "SYSTEM", c.name, "1"})),
                  QStringLiteral("RE_SHOW_SOURCE_BEGIN\t"));
        EXPECT_EQ(debug_->Next(),
                  Join({"RE_SHOW_SOURCE_END", "", c.lines.size(), key, "SYSTEM", c.name, "1"}));
        EXPECT_EQ(StoredLines(key), c.lines);
    }
    debug_->Send(QStringLiteral("STOP"));
    target_->Send(QStringLiteral("STOP"));
    EXPECT_TRUE(Ended(nubis_));
    EXPECT_TRUE(Ended(mirel_));
}

// The front end dies (SIGKILL) while the debug agent waits in the database and the target agent
// runs a block that never ends by itself, its first row inserted. Both agents notice, stop their
// database calls, roll the block's work back and exit; nothing of the run is committed.
struct LostFrontEndCase {
    const char* name;
    bool underTheDebugger;  // false: the debug agent waits for a first stop that never comes
};

void PrintTo(const LostFrontEndCase& c, std::ostream* os) { *os << c.name; }

class AgentsLosingTheirFrontEnd : public AgentsOnDatabase,
                                  public ::testing::WithParamInterface<LostFrontEndCase> {};

TEST_P(AgentsLosingTheirFrontEnd, EndTheirWorkRolledBackAndExit) {
    const LostFrontEndCase& c = GetParam();
    const QString note = QString::fromLatin1(c.name).toUpper();
    const QStringList script{QStringLiteral("begin"),
                             QStringLiteral("  insert into e2e_log values (1, '%1');").arg(note),
                             QStringLiteral("  loop"),
                             QStringLiteral("    null;"),
                             QStringLiteral("  end loop;"),
                             QStringLiteral("end;")};
    StartAgents();
    if (c.underTheDebugger) {
        ASSERT_THAT(StartDebugRun(script, QStringLiteral("2")).toStdString(),
                    StartsWith("RE_RESULT\tDBG_SYNC\t\t0\t"));
        debug_->Send(QStringLiteral("DBG_CONT_PARAM\t0"));
        ASSERT_TRUE(Logged(QStringLiteral("NUBIS"), "DispatchCmd|DATA=DBG_CONT_PARAM\t0,LENB=32"));
    } else {
        ASSERT_EQ(target_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
        const QString debugId = Fields(target_->Call(QStringLiteral("DBG_INIT"))).value(3);
        ASSERT_EQ(debug_->Call(LogOnMessage()), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
        ASSERT_EQ(debug_->Call(Join({"SSN_ATTACH", debugId})),
                  QStringLiteral("RE_RESULT\tSSN_ATTACH\t"));
        debug_->Send(QStringLiteral("DBG_SYNC"));
        ASSERT_TRUE(Logged(QStringLiteral("NUBIS"), "DispatchCmd|DATA=DBG_SYNC,LENB=16"));
        // Debugging stays off: the block runs on its own and the first stop never comes.
        ASSERT_EQ(target_->Call(QStringLiteral("PLSQL_BEGIN")),
                  QStringLiteral("RE_RESULT\tPLSQL_BEGIN\t"));
        StoreEntryPoint(script);
        ASSERT_EQ(target_->Call(QStringLiteral("DATA\tENTRYPOINT")),
                  QStringLiteral("RE_RESULT\tDATA\t"));
        target_->Send(QStringLiteral("PLSQL_END\t2"));
        ASSERT_TRUE(Logged(QStringLiteral("MIREL"), "DispatchCmd|DATA=PLSQL_END\t2,LENB=22"));
    }

    FrontEndStandIn frontEnd;
    ASSERT_TRUE(frontEnd.Started());
    target_->Release();
    debug_->Release();
    frontEnd.Kill();

    EXPECT_TRUE(Ended(mirel_));
    EXPECT_TRUE(Ended(nubis_));
    const auto targetLog = folder_.LogOf(QStringLiteral("MIREL"));
    EXPECT_THAT(targetLog, Contains("PLSQL_END|Rollback!:0/"));
    EXPECT_THAT(targetLog, Not(Contains(StartsWith("PLSQL_END|Commit!"))));
    EXPECT_EQ(Rows(note), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, AgentsLosingTheirFrontEnd,
                         ::testing::Values(LostFrontEndCase{"InAContinue", true},
                                           LostFrontEndCase{"InTheFirstSynchronize", false}),
                         ruvo::testing::CaseName());

}  // namespace
}  // namespace ruvo::agent
