// The agent channel over real sockets: in-test clients play the agents where the test must decide
// what arrives when; the scripted agent program plays them where processes are started and
// stopped.
#include "controller/agent_channel.h"
#include "controller/agent_peer.h"
#include "log/error.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>
#include <csignal>

using namespace ruvo::frontend;

namespace {

// An in-test agent connection.
class FakeAgent {
public:
    explicit FakeAgent(quint16 port) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(3000);
    }
    void Write(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    QByteArray Received() {
        socket.waitForReadyRead(3000);
        return socket.readAll();
    }
    QTcpSocket socket;
};

bool ProcessAlive(qint32 pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// The socket table as the kernel lists it on this (little-endian) machine: a listener on
// 127.0.0.1:60001 and both ends of one connection from port 50000, the client end owned by uid
// 1001 with inode 4712.
const QByteArray kSocketTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:EA61 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4711 1 0 100 0 0 10 0\n"
    "   1: 0100007F:C350 0100007F:EA61 01 00000000:00000000 00:00000000 00000000  1001        0 4712 1 0 20 4 30 10 -1\n"
    "   2: 0100007F:EA61 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 4713 1 0 20 4 30 10 -1\n";
constexpr quint32 kLoopback = 0x7F000001;

bool AgentSeventySevenHolds4712(qint64 pid, quint64 inode) { return pid == 77 && inode == 4712; }

}  // namespace

class TestChannel : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProgramFolder> folder;
    std::unique_ptr<AgentChannel> channel;
    quint16 port = 0;

    void Listen() {
        port = test::FreePort();
        QVERIFY(channel->OpenListener([this] { return qint32(port); }, nullptr));
    }
    // The in-test connections play agents that the channel did not start.
    void AcceptInTestAgents() {
        channel->setPeerCheck([](const QTcpSocket&, AgentRole, QString&) { return true; });
    }
    // Both agents bound to in-test connections.
    void Bind(std::unique_ptr<FakeAgent>& target, std::unique_ptr<FakeAgent>& debug) {
        Listen();
        AcceptInTestAgents();
        channel->SetAgent(AgentRole::Target, std::make_shared<CExec>());
        channel->SetAgent(AgentRole::Debug, std::make_shared<CExec>());
        target = std::make_unique<FakeAgent>(port);
        debug = std::make_unique<FakeAgent>(port);
        target->Write("000CTARGET");
        debug->Write("000ADEBUG");
        QVERIFY(channel->WaitForInitConnection());
    }

private slots:
    void init() {
        folder = std::make_unique<test::ProgramFolder>();
        channel = std::make_unique<AgentChannel>();
    }
    void cleanup() {
        channel.reset();
        folder.reset();
        qunsetenv("RUVO_SCRIPTED_AGENT_IGNORE_STOP");
    }

    void identificationInEitherOrder_data() {
        QTest::addColumn<bool>("debugFirst");
        QTest::newRow("debug first") << true;
        QTest::newRow("target first") << false;
    }
    void identificationInEitherOrder() {
        QFETCH(bool, debugFirst);
        Listen();
        AcceptInTestAgents();
        channel->SetAgent(AgentRole::Target, std::make_shared<CExec>());
        channel->SetAgent(AgentRole::Debug, std::make_shared<CExec>());
        FakeAgent first(port), second(port);
        FakeAgent& debug = debugFirst ? first : second;
        FakeAgent& target = debugFirst ? second : first;
        first.Write(debugFirst ? "000ADEBUG" : "000CTARGET");
        QTest::qWait(50);
        second.Write(debugFirst ? "000CTARGET" : "000ADEBUG");
        QVERIFY(channel->WaitForInitConnection());
        QVERIFY(folder->LogContains(QStringLiteral("tcpServer_DataArrival"),
                                    QStringLiteral("FIRST:000ADEBUG")));
        // Each object talks to its own connection.
        QVERIFY(channel->agent(AgentRole::Target)->SetCommand(QStringLiteral("SSN_ALT"), false));
        QCOMPARE(target.Received(), QByteArray("000ESSN_ALT"));
        QVERIFY(channel->agent(AgentRole::Debug)->SetCommand(QStringLiteral("DBG_SYNC"), false));
        QCOMPARE(debug.Received(), QByteArray("0010DBG_SYNC"));
    }

    void announcementSplitOverTwoArrivalsIdentifiesNothing() {
        Listen();
        AcceptInTestAgents();
        channel->SetAgent(AgentRole::Debug, std::make_shared<CExec>());
        FakeAgent debug(port);
        debug.Write("000A");
        QTest::qWait(100);
        debug.Write("DEBUG");
        QVERIFY(!channel->WaitForInitConnectionForAttach());
        QCOMPARE(channel->debugIndex(), 0);
        QVERIFY(folder->LogContains(QStringLiteral("WaitForInitConnectionForAttach"),
                                    QStringLiteral("DEBUG init failed:")));
    }

    void twoRepliesInOneArrival() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        QVERIFY(channel->agent(AgentRole::Target)->SetCommand(QStringLiteral("DBG_ON"), false));
        target->Write("000ARE_OK0012RE_SECOND");
        QCOMPARE(channel->GetResult(AgentRole::Target, 5), QStringLiteral("RE_OK"));
        QCOMPARE(channel->GetResult(AgentRole::Target, 5), QStringLiteral("RE_SECOND"));
    }

    void replyAfterTimeOutStaysQueuedAndAgentBusy() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        const auto exec = channel->agent(AgentRole::Target);
        QVERIFY(exec->SetCommand(QStringLiteral("SSN_ALT"), false));
        QTimer::singleShot(1300, [&] { target->Write("0008LATE"); });
        QCOMPARE(channel->GetResult(AgentRole::Target, 1), QString());
        QTest::qWait(600);
        QCOMPARE(exec->queuedCount(), 1);
        try {
            exec->SetCommand(QStringLiteral("SSN_ALT"), false);
            QFAIL("a busy agent took a second command");
        } catch (const ruvo::Error& e) {
            QCOMPARE(e.number, -20001);
            QCOMPARE(e.description,
                     QStringLiteral("送信中に別のメッセージを送信しようとしました。"));
            QCOMPARE(e.source, QStringLiteral("tst_channel.SetCommand"));
        }
        QVERIFY(exec->SetCommand(QStringLiteral("STOP"), true));  // force ignores busy
        QCOMPARE(channel->GetResult(AgentRole::Target, 1), QStringLiteral("LATE"));
        QVERIFY(!exec->busy());
        QVERIFY(exec->SetCommand(QStringLiteral("SSN_ALT"), false));
    }

    void messageTooLongIsRefused() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        const auto exec = channel->agent(AgentRole::Debug);
        QVERIFY(exec->SetCommand(QString(32767, u'x'), true));
        try {
            exec->SetCommand(QString(32768, u'x'), true);
            QFAIL("an over-long message was sent");
        } catch (const ruvo::Error& e) {
            QCOMPARE(e.number, -20001);
            QCOMPARE(e.description, QStringLiteral("サイズが大きいため送信できません。"));
        }
    }

    void zeroSecondsReturnsAtOnce() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        target->Write("0004OK");
        QTest::qWait(100);
        QCOMPARE(channel->GetResult(AgentRole::Target, 0), QString());
        QCOMPARE(channel->agent(AgentRole::Target)->queuedCount(), 1);
    }

    void resultOrTellsWhoAnswered() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        QTimer::singleShot(100, [&] { target->Write("0006END"); });
        int which = -1;
        QCOMPARE(channel->GetResultOr(AgentRole::Debug, AgentRole::Target, 5, which),
                 QStringLiteral("END"));
        QCOMPARE(which, 2);
        QCOMPARE(channel->GetResultOr(AgentRole::Debug, AgentRole::Target, 1, which), QString());
        QCOMPARE(which, 0);
    }

    void emptiedAgentEndsTheWait() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        QTimer::singleShot(200, [&] { channel->EmptyAgent(AgentRole::Debug); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(channel->GetResult(AgentRole::Debug, 20), QString());
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(
            folder->LogContains(QStringLiteral("ERR_HNLDR in:GetResult"), QStringLiteral("91 ")));
        // The stopped agent's object sent STOP; its later data is dropped as abandoned.
        QCOMPARE(debug->Received(), QByteArray("0008STOP"));
        debug->Write("0008STOP");
        QTest::qWait(200);
        QVERIFY(folder->LogContains(QStringLiteral("tcpServer_DataArrival"),
                                    QStringLiteral("FROM_DEBUG(ABANDONED):0008STOP")));
    }

    void headerOfZeroIsReportedAndDropped() {
        std::unique_ptr<FakeAgent> target, debug;
        Bind(target, debug);
        target->Write("0000junk");
        QTest::qWait(200);
        QVERIFY(folder->LogContains(QStringLiteral("ERR_HNLDR in:tcpServer_DataArrival"),
                                    QStringLiteral("-20002 ")));
        target->Write("0004OK");
        QCOMPARE(channel->GetResult(AgentRole::Target, 5), QStringLiteral("OK"));
    }

    void agentsStartAndStopOnStop() {
        folder->InstallScriptedAgents();
        Listen();
        QVERIFY(channel->StartAgents(port));
        QVERIFY(channel->WaitForInitConnection());
        const qint32 targetPid = channel->agent(AgentRole::Target)->processId();
        const qint32 debugPid = channel->agent(AgentRole::Debug)->processId();
        QVERIFY(ProcessAlive(targetPid) && ProcessAlive(debugPid));
        channel->EmptyAgent(AgentRole::Target);
        channel->EmptyAgent(AgentRole::Debug);
        QVERIFY(!ProcessAlive(targetPid));
        QVERIFY(!ProcessAlive(debugPid));
        QVERIFY(folder->LogContains(QStringLiteral("Term"), QStringLiteral("STOP :") +
                                                                folder->path() +
                                                                QStringLiteral("/MIREL")));
        QVERIFY(!folder->LogContains(QStringLiteral("Term"), QStringLiteral("Force!")));
        QVERIFY(folder->LogContains(QStringLiteral("Exec"),
                                    QStringLiteral("/NUBIS -DEBUG ") + QString::number(port)));
    }

    void agentIgnoringStopIsTerminated() {
        folder->InstallScriptedAgents();
        qputenv("RUVO_SCRIPTED_AGENT_IGNORE_STOP", "1");
        Listen();
        QVERIFY(channel->StartDebugAgent(port));
        QVERIFY(channel->WaitForInitConnectionForAttach());
        QVERIFY(!channel->agent(AgentRole::Target));
        const qint32 pid = channel->agent(AgentRole::Debug)->processId();
        channel->EmptyAgent(AgentRole::Debug);
        QVERIFY(!ProcessAlive(pid));
        QVERIFY(folder->LogContains(QStringLiteral("Term"), QStringLiteral("Force! :") +
                                                                folder->path() +
                                                                QStringLiteral("/NUBIS")));
    }

    // Another local program that connects first and announces a role gets nothing: it is
    // refused and cut off, and the agents the channel started take their roles.
    void foreignConnectionGetsNoRole_data() {
        QTest::addColumn<QByteArray>("announcement");
        QTest::newRow("as the debug agent") << QByteArray("000ADEBUG");
        QTest::newRow("as the target agent") << QByteArray("000CTARGET");
    }
    void foreignConnectionGetsNoRole() {
        QFETCH(QByteArray, announcement);
        folder->InstallScriptedAgents();
        Listen();
        FakeAgent intruder(port);
        const quint16 intruderPort = intruder.socket.localPort();
        QVERIFY(channel->StartAgents(port));
        intruder.Write(announcement);
        QVERIFY(channel->WaitForInitConnection());
        QVERIFY(intruder.socket.state() == QAbstractSocket::UnconnectedState ||
                intruder.socket.waitForDisconnected(5000));
        QVERIFY(folder->LogContains(QStringLiteral("tcpServer_DataArrival"),
                                    QStringLiteral("REFUSED:peer 127.0.0.1:") +
                                        QString::number(intruderPort)));
        // The logon goes to the real agents only.
        for (const AgentRole role : {AgentRole::Target, AgentRole::Debug}) {
            QVERIFY(channel->agent(role)->SetCommand(QStringLiteral("SSN_BEGIN\tsvc\tu\tsecret"),
                                                     false));
            QCOMPARE(channel->GetResult(role, 10), QStringLiteral("RE_RESULT\tSSN_BEGIN\t"));
        }
        QCOMPARE(intruder.socket.readAll(), QByteArray());
    }

    void peerSocketTable_data() {
        QTest::addColumn<quint16>("localPort");
        QTest::addColumn<quint16>("remotePort");
        QTest::addColumn<bool>("found");
        QTest::addColumn<uint>("uid");
        QTest::addColumn<quint64>("inode");
        QTest::newRow("client end")
            << quint16(50000) << quint16(60001) << true << 1001u << quint64(4712);
        QTest::newRow("server end")
            << quint16(60001) << quint16(50000) << true << 1000u << quint64(4713);
        QTest::newRow("no such connection")
            << quint16(50001) << quint16(60001) << false << 0u << quint64(0);
    }
    void peerSocketTable() {
        QFETCH(quint16, localPort);
        QFETCH(quint16, remotePort);
        QFETCH(bool, found);
        QFETCH(uint, uid);
        QFETCH(quint64, inode);
        const auto owner = FindTcpSocket(kSocketTable, kLoopback, localPort, kLoopback, remotePort);
        QCOMPARE(owner.has_value(), found);
        if (!owner) return;
        QCOMPARE(uint(owner->uid), uid);
        QCOMPARE(owner->inode, inode);
    }

    void peerMustBeOwnUserAndHeldByTheAgent_data() {
        QTest::addColumn<uint>("peerUid");
        QTest::addColumn<quint64>("inode");
        QTest::addColumn<qint64>("agentPid");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own agent") << 1001u << quint64(4712) << qint64(77) << true;
        QTest::newRow("another user") << 1002u << quint64(4712) << qint64(77) << false;
        QTest::newRow("another process of this user")
            << 1001u << quint64(4712) << qint64(78) << false;
        QTest::newRow("a socket the agent does not hold")
            << 1001u << quint64(4713) << qint64(77) << false;
    }
    void peerMustBeOwnUserAndHeldByTheAgent() {
        QFETCH(uint, peerUid);
        QFETCH(quint64, inode);
        QFETCH(qint64, agentPid);
        QFETCH(bool, accepted);
        QCOMPARE(IsOwnAgentSocket({uid_t(peerUid), inode}, 1001, agentPid,
                                  AgentSeventySevenHolds4712),
                 accepted);
    }

    void missingAgentExecutable() {
        Listen();
        QVERIFY(!channel->StartAgents(port));
        QVERIFY(!channel->agent(AgentRole::Target));
        QVERIFY(!channel->agent(AgentRole::Debug));
        QVERIFY(folder->LogContains(QStringLiteral("CExec.Init"),
                                    QStringLiteral("Exec failed:") + folder->path() +
                                        QStringLiteral("/MIREL -DEBUG")));
    }

    void portInUseAsksForAnother() {
        Listen();
        AgentChannel second;
        QList<qint32> asked;
        QVERIFY(!second.OpenListener([this] { return qint32(port); },
                                     [&](qint32 p) {
                                         asked << p;
                                         return false;
                                     }));
        QCOMPARE(asked, QList<qint32>{qint32(port)});
        QVERIFY(folder->LogContains(QStringLiteral("ERR_HNLDR in:OpenListener"), QString()));
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "tst_channel.moc"
