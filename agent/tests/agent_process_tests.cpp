// End to end: the test plays the front end. It listens on a free port of 127.0.0.1, starts the real
// agent programs from a temporary program folder that holds VAR/, and talks to them frame by frame.
// Every wait is a bounded blocking wait on a socket or a process; TearDown kills whatever still
// runs.
#include "agent_connection.h"
#include "log_lines.h"
#include "testing/case_name.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <utility>

namespace ruvo::agent {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;
using testing::AppearInOrder;
using testing::WorkFolder;

// Upper bound in milliseconds for each blocking wait on a socket or process. A wait that runs out
// makes the check fail rather than hang the run.
constexpr int kWaitMs = 10000;

// Creates the QCoreApplication that Qt's socket and process waits need, and only if none exists
// yet. argc and argv are static because the application keeps referring to them for as long as it
// lives.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "agent_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The test frames on its own, so a fault in the shared framing code cannot hide itself here.
QByteArray Frame(const QString& payload) {
    // The header is four upper-case hex digits of twice the payload's UTF-16 length, and the
    // payload goes out as UTF-8. For example, "STOP" has 4 units, giving 8 and the frame
    // "0008STOP". "SSN_ALT" has 7, giving 14, the LENB the agent logs.
    return (QString::number(payload.size() * 2, 16).toUpper().rightJustified(4, u'0') + payload)
        .toUtf8();
}

class AgentProcess : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override {
        // Port 0 lets the system pick a free port, and Port() reads the chosen one back for the
        // agents' command lines.
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        // Both role names are installed before every test, so the agents differ only by the name
        // they are started under.
        Install(QStringLiteral("MIREL"));
        Install(QStringLiteral("NUBIS"));
    }

    void TearDown() override {
        // Only processes still running are killed, each with its own bounded wait, so a test that
        // failed midway leaves no agent behind.
        for (const auto& process : processes_) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(kWaitMs);
        }
    }

    // The agent binary under another name in the program folder.
    void Install(const QString& name) {
        const QString target = folder_.filePath(name);
        // QFile::copy does not overwrite an existing file, so installing a name twice fails this
        // assertion. The parameterized test checks for the file first.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RUVO_AGENT_BINARY), target));
        // The copy takes the original's permissions so the execute bit carries over and the copy
        // can be started.
        QFile::setPermissions(target, QFile(QStringLiteral(RUVO_AGENT_BINARY)).permissions());
    }

    QProcess& Start(const QString& name, const QStringList& arguments) {
        // processes_ owns the process for TearDown. The unique_ptr keeps the returned reference
        // valid when the vector grows.
        auto& process = processes_.emplace_back(std::make_unique<QProcess>());
        process->setProgram(folder_.filePath(name));
        process->setArguments(arguments);
        process->setWorkingDirectory(folder_.path());
        // A database directory of the test's own where no server runs.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the agent at a runtime folder inside the work folder, so every command that needs
        // a database fails instead of reaching a server.
        environment.insert(QStringLiteral("RUVODB_RUNTIME_DIR"),
                           folder_.filePath(QStringLiteral("run")));
        process->setProcessEnvironment(environment);
        // Agent output goes straight to the test's own stdout and stderr, so nothing has to be
        // drained from the process pipes.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start();
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_TRUE(process->waitForStarted(kWaitMs)) << name.toStdString();
        return *process;
    }

    // MIREL started and connected; the socket is null unless its first frame announced TARGET.
    std::pair<QProcess*, QTcpSocket*> StartTarget(const QStringList& arguments) {
        QProcess& agent = Start(QStringLiteral("MIREL"), arguments);
        QTcpSocket* socket = Accept();
        // "000CTARGET" is header 0x0C, twelve bytes, so six characters, and the whole payload is
        // "TARGET". An empty or different first frame yields a null socket, which callers assert
        // against.
        if (socket && ReadFrame(*socket) != "000CTARGET") socket = nullptr;
        return {&agent, socket};
    }

    QString Port() const { return QString::number(server_.serverPort()); }
    QStringList DebugArguments() const { return {QStringLiteral("-DEBUG"), Port()}; }

    QTcpSocket* Accept() {
        // One wake-up may accept several connections, so look at the queue before waiting.
        if (!server_.hasPendingConnections() && !server_.waitForNewConnection(kWaitMs))
            return nullptr;
        // The accepted socket is a child of server_, so it is released with the fixture and no
        // test deletes it.
        QTcpSocket* socket = server_.nextPendingConnection();
        // Disables Nagle's algorithm so small frames leave at once. The split-frame test relies on
        // separate writes arriving separately.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return socket;
    }

    // The front end's view of one whole frame, header included (ASCII payloads only: the test
    // reads payload bytes as characters).
    static QByteArray ReadFrame(QTcpSocket& socket) {
        // On a timeout fewer than four bytes come back. toInt then fails and the partial header is
        // returned alone, so the comparison fails showing what did arrive.
        const QByteArray header = Read(socket, 4);
        bool isNumber = false;
        const int bytes = header.toInt(&isNumber, 16);
        if (!isNumber) return header;
        // The header counts UTF-16 bytes, hence the halving. For "000ADEBUG", 0x0A is 10, so five
        // characters are read.
        return header + Read(socket, bytes / 2);
    }

    static QByteArray Read(QTcpSocket& socket, qint64 count) {
        // One deadline spans all the waits, so a trickle of bytes cannot stretch a read past
        // kWaitMs. On timeout the read returns whatever is buffered.
        QDeadlineTimer deadline(kWaitMs);
        while (socket.bytesAvailable() < count)
            if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
        return socket.read(count);
    }

    static void Send(QTcpSocket& socket, const QByteArray& bytes) {
        socket.write(bytes);
        EXPECT_TRUE(socket.waitForBytesWritten(kWaitMs));
    }

    // The agent closed its end; whatever it sent before is still readable.
    static bool Closed(QTcpSocket& socket) {
        // Checking the state first avoids a wait when the disconnect was already noticed, for
        // instance while an earlier read drained the socket.
        return socket.state() == QAbstractSocket::UnconnectedState ||
               socket.waitForDisconnected(kWaitMs);
    }

    static bool Ended(QProcess& process) {
        const bool ended =
            process.state() == QProcess::NotRunning || process.waitForFinished(kWaitMs);
        // A crash counts as not ended, because only a normal exit is accepted.
        return ended && process.exitStatus() == QProcess::NormalExit;
    }

    WorkFolder folder_;
    QTcpServer server_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(AgentProcess, BothAgentsAnnounceTheirRoleServeCommandsAndStop) {
    QProcess& mirel = Start(QStringLiteral("MIREL"), DebugArguments());
    QProcess& nubis = Start(QStringLiteral("NUBIS"), DebugArguments());
    QTcpSocket* first = Accept();
    QTcpSocket* second = Accept();
    ASSERT_TRUE(first && second);
    // The agents connect in whichever order they reach the server. Their first frames are read
    // first, and the sockets are told apart by the announced role.
    const QByteArray firstRole = ReadFrame(*first);
    const QByteArray secondRole = ReadFrame(*second);
    ASSERT_THAT((std::vector<std::string>{firstRole.toStdString(), secondRole.toStdString()}),
                UnorderedElementsAre("000CTARGET", "000ADEBUG"));
    QTcpSocket& target = firstRole == "000CTARGET" ? *first : *second;
    QTcpSocket& debug = firstRole == "000CTARGET" ? *second : *first;

    // Everything is sent before any reply is read, so the agent must queue the commands and answer
    // them in order.
    Send(target,
         Frame(QStringLiteral("SSN_BEGIN\tORCL\tscott\ttiger")) + Frame(QStringLiteral("SSN_ALT")));
    // One frame in three writes, cut inside its header and inside a character of several bytes.
    const QByteArray split = Frame(QStringLiteral("DBG_EXECUTE\tdbms_output.put_line('日本語');"));
    // indexOf works on the UTF-8 bytes, so adding one lands after the first byte of the three-byte
    // character. The third write therefore starts mid-character.
    const qsizetype insideCharacter = split.indexOf("日") + 1;
    // The first write holds two of the four header digits "0050", which is 80: forty UTF-16 units
    // doubled.
    Send(target, split.left(2));
    // The pauses give each part its own arrival at the agent.
    QThread::msleep(20);
    Send(target, split.mid(2, insideCharacter - 2));
    QThread::msleep(20);
    Send(target, split.mid(insideCharacter));
    Send(target, Frame(QStringLiteral("STOP")));
    // No database serves this folder: every command is answered, and fails.
    EXPECT_EQ(ReadFrame(target), Frame(QStringLiteral("RE_RESULT\tSSN_BEGIN\tERR")));
    EXPECT_EQ(ReadFrame(target), Frame(QStringLiteral("RE_RESULT\tSSN_ALT\tERR")));
    EXPECT_EQ(ReadFrame(target), Frame(QStringLiteral("RE_RESULT\tDBG_EXECUTE\tERR")));
    EXPECT_EQ(ReadFrame(target), "0008STOP");
    // The agent exits after answering STOP, and nothing may follow that answer on the socket.
    EXPECT_TRUE(Ended(mirel));
    EXPECT_TRUE(Closed(target));
    EXPECT_EQ(target.readAll(), "") << "the target agent sent more than the STOP answer";

    // One write carries two commands: one the agent handles and one it has no handler for.
    Send(debug,
         Frame(QStringLiteral("DBG_CONT_PARAM\t8192")) + Frame(QStringLiteral("NO_SUCH_COMMAND")));
    Send(debug, Frame(QStringLiteral("STOP")));
    const QByteArray abortReply =
        Frame(QStringLiteral("RE_RESULT\tDBG_CONT_PARAM\tERR\t\t\t\t\t\t\t\t\t\tLOCALSOURCE"));
    EXPECT_EQ(ReadFrame(debug), abortReply);
    EXPECT_EQ(ReadFrame(debug), "0008STOP");
    EXPECT_TRUE(Ended(nubis));
    // The abort on the way out is answered too when the front end is still listening.
    EXPECT_THAT(debug.readAll(), ::testing::AnyOf(QByteArray(), abortReply));

    const std::string port = Port().toStdString();
    const std::vector<std::string> targetLog = folder_.LogOf(QStringLiteral("MIREL"));
    // The logged LENB values are the header values. 52 is twice the 26 characters of the SSN_BEGIN
    // payload, whose parameters the log leaves out.
    EXPECT_TRUE(
        AppearInOrder(targetLog,
                      {"Main|Kicked:-DEBUG " + port, "prvGetCommandLine|parameter1:-DEBUG",
                       "prvGetCommandLine|parameter2:" + port, "prvGetCommandLine|result:True",
                       "tcpClient_Connect|Connect",
                       "DispatchCmd|DATA=SSN_BEGIN(parameters are hidden),LENB=52",
                       "DispatchCmd|DATA=SSN_ALT,LENB=14",
                       "DispatchCmd|DATA=DBG_EXECUTE\tdbms_output.put_line('日本語');,LENB=80"}));
    // The password must appear in no line, and no error handler may have run.
    EXPECT_THAT(targetLog, Each(Not(HasSubstr("tiger"))));
    EXPECT_THAT(targetLog, Each(Not(StartsWith("ERR_HNLDR"))));
    // The front end was still connected when STOP was answered.
    EXPECT_THAT(targetLog, Not(Contains("tcpClient_DataArrival SYNC_STOP|STOPPING...")));

    const std::vector<std::string> debugLog = folder_.LogOf(QStringLiteral("NUBIS"));
    EXPECT_TRUE(AppearInOrder(debugLog, {"Main|Kicked:-DEBUG " + port, "tcpClient_Connect|Connect",
                                         "DispatchCmd|DATA=DBG_CONT_PARAM\t8192,LENB=38",
                                         "DispatchCmd|DATA=NO_SUCH_COMMAND,LENB=30"}));
    // An unknown command has no handler, hence no result line.
    EXPECT_THAT(debugLog, Not(Contains(StartsWith("DispatchCmd|NO_SUCH_COMMAND"))));
}

TEST_F(AgentProcess, CommandsBehindStopInTheSameArrivalAreNotHandled) {
    auto [mirel, frontEnd] = StartTarget(DebugArguments());
    ASSERT_TRUE(frontEnd);
    // STOP and SSN_ALT arrive in one write, so the second command sits in the same arrival that
    // STOP ends.
    Send(*frontEnd, Frame(QStringLiteral("STOP")) + Frame(QStringLiteral("SSN_ALT")));
    EXPECT_EQ(ReadFrame(*frontEnd), "0008STOP");
    EXPECT_TRUE(Ended(*mirel));
    EXPECT_TRUE(Closed(*frontEnd));
    EXPECT_EQ(frontEnd->readAll(), "");
    // The command behind STOP is neither answered nor logged.
    EXPECT_THAT(folder_.LogOf(QStringLiteral("MIREL")), Each(Not(HasSubstr("SSN_ALT"))));
}

TEST_F(AgentProcess, HeaderReadingZeroIsLoggedAndEndsTheAgent) {
    auto [mirel, frontEnd] = StartTarget(DebugArguments());
    ASSERT_TRUE(frontEnd);
    // The header "0000" announces an empty payload followed by bytes it does not count. The agent
    // logs a parse error and exits without dispatching.
    Send(*frontEnd, "0000SSN_ALT");
    EXPECT_TRUE(Ended(*mirel));
    EXPECT_TRUE(Closed(*frontEnd));
    const std::vector<std::string> log = folder_.LogOf(QStringLiteral("MIREL"));
    EXPECT_THAT(log,
                Contains("ERR_HNLDR in:tcpClient_DataArrival|-20002 トークン解析に失敗しました。"));
    // No "DATA=" line means no command reached dispatch.
    EXPECT_THAT(log, Each(Not(HasSubstr("DATA="))));
}

TEST_F(AgentProcess, SecondInstanceEndsAfterItsFirstLogLine) {
    auto [first, frontEnd] = StartTarget(DebugArguments());
    ASSERT_TRUE(frontEnd);

    // A second MIREL is started while the first is still connected.
    QProcess& second = Start(QStringLiteral("MIREL"), DebugArguments());
    EXPECT_TRUE(Ended(second));
    // A timeout of 0 only checks the queue, so this asserts the second instance never connected.
    EXPECT_FALSE(server_.waitForNewConnection(0));
    const std::vector<std::string> log = folder_.LogOf(QStringLiteral("MIREL"));
    // Both instances log their start line, but only one parses its command line. The second ends
    // after its first line.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Main|Kicked:-DEBUG " + Port().toStdString()), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "prvGetCommandLine|result:True"), 1);

    // The first instance serves on.
    Send(*frontEnd, Frame(QStringLiteral("STOP")));
    EXPECT_EQ(ReadFrame(*frontEnd), "0008STOP");
    EXPECT_TRUE(Ended(*first));
}

TEST_F(AgentProcess, QuotedLowerCaseSwitchConnectsAndClosingTheConnectionEndsTheAgent) {
    // The switch is lower case and wrapped in quotes. The log shows it kicked with the quotes and
    // parsed without them.
    auto [mirel, frontEnd] = StartTarget({QStringLiteral("\"-debug\""), Port()});
    ASSERT_TRUE(frontEnd);
    // The agent must end on the disconnect alone, with no STOP sent.
    frontEnd->close();
    EXPECT_TRUE(Ended(*mirel));
    EXPECT_TRUE(AppearInOrder(folder_.LogOf(QStringLiteral("MIREL")),
                              {"Main|Kicked:\"-debug\" " + Port().toStdString(),
                               "prvGetCommandLine|parameter1:-debug", "tcpClient_Connect|Connect",
                               "tcpClient_Close|Disconnected"}));
}

// Start-ups that end the agent without a conversation. "{port}" stands for the front end's port,
// "{closed}" for a port where nobody listens.
struct RefusedStart {
    const char* name;
    // The installed name the agent is started as; its log is read under the same name.
    const char* program;
    // Arguments before "{port}" and "{closed}" are replaced.
    QStringList arguments;
    std::vector<std::string> log;  // in order; the last is the agent's last line
};

class AgentEndsWithoutConversation : public AgentProcess,
                                     public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(AgentEndsWithoutConversation, LogsWhyAndEnds) {
    const RefusedStart& c = GetParam();
    // Listening on port 0 and closing again yields a port number that was free a moment ago and
    // now has no listener.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("{port}"), Port());
    arguments.replaceInStrings(QStringLiteral("{closed}"), closedPort);
    const QString program = QString::fromLatin1(c.program);
    // OTHER is the only program not installed in SetUp. Copying over an existing name would fail,
    // hence the check.
    if (!QFile::exists(folder_.filePath(program))) Install(program);

    QProcess& agent = Start(program, arguments);
    EXPECT_TRUE(Ended(agent));
    EXPECT_FALSE(server_.waitForNewConnection(0));
    const std::vector<std::string> log = folder_.LogOf(program);
    // The first expected line is the start line with the substituted arguments joined by single
    // spaces, as the agent logs them.
    std::vector<std::string> expected{"Main|Kicked:" + arguments.join(u' ').toStdString()};
    expected.insert(expected.end(), c.log.begin(), c.log.end());
    EXPECT_TRUE(AppearInOrder(log, expected));
    ASSERT_FALSE(log.empty());
    // The agent must have written nothing after the expected last line.
    EXPECT_EQ(log.back(), expected.back());
}

// Each case gives the program, its arguments and the log lines expected after the start line.
// 70000 lies above the largest TCP port, 65535.
INSTANTIATE_TEST_SUITE_P(
    StartUps, AgentEndsWithoutConversation,
    ::testing::Values(
        RefusedStart{"OtherSwitch",
                     "MIREL",
                     {"-X", "{port}"},
                     {"prvGetContext|ドライバプロセスから起動されていない。"}},
        RefusedStart{"SwitchAlone", "MIREL", {"-DEBUG"}, {"prvGetCommandLine|result:True"}},
        RefusedStart{"UnclosedQuote",
                     "MIREL",
                     {"-DEBUG", "\"{port}"},
                     {"prvGetCommandLine|クォートが閉じられていない。",
                      "prvGetCommandLine|result:False"}},
        RefusedStart{"TrailingBackslash",
                     "NUBIS",
                     {"-DEBUG", "{port}\\"},
                     {"prvGetCommandLine|エスケープが閉じられていない。",
                      "prvGetCommandLine|result:False"}},
        RefusedStart{"PortNotANumber",
                     "MIREL",
                     {"-DEBUG", "port"},
                     {"ERR_HNLDR in:Main|13 型が一致しません。"}},
        RefusedStart{"PortOutOfRange",
                     "MIREL",
                     {"-DEBUG", "70000"},
                     {"ERR_HNLDR in:DoSomething|380 ポート番号が範囲外です: 70000"}},
        RefusedStart{"NobodyListening",
                     "NUBIS",
                     {"-DEBUG", "{closed}"},
                     {"ERR_HNLDR in:tcpClient_Error|0 Connection refused",
                      // the debug agent's abort on the way out, without a session
                      "DBG_CONT_PARAM|Object variable or With block variable not set"}},
        RefusedStart{"NameWithoutRole",
                     "OTHER",
                     {"-DEBUG", "{port}"},
                     {"DoSomething|No role for the executable name OTHER"}}),
    ruvo::testing::CaseName());

// Runs without the fixture, so it needs its own application instance.
TEST(AgentConnectionAlone, DropsMessagesWhileNotConnectedButStillRefusesOverlongOnes) {
    EnsureApplication();
    AgentConnection f01;
    // With no connection, an ordinary result message is not sent and SetCommand reports false.
    EXPECT_FALSE(f01.SetCommand(QStringLiteral("RE_RESULT\tSSN_ALT\t")));
    try {
        // The length check applies even without a connection: 32768 characters must throw Error
        // number -20001 rather than be dropped silently.
        f01.SetCommand(QString(32768, u'x'));
        ADD_FAILURE() << "no error for 32,768 characters";
    } catch (const Error& error) {
        EXPECT_EQ(error.number, -20001);
    }
}

}  // namespace
}  // namespace ruvo::agent
