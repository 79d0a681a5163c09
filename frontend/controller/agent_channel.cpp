// Listener, connection table and waits of the agent channel.
#include "controller/agent_channel.h"

#include "controller/agent_peer.h"
#include "controller/conf.h"
#include "log/log.h"
#include "paths/user_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

namespace ruvo::frontend {
namespace {

const QString kFramedDebug = QStringLiteral("000ADEBUG");
const QString kFramedTarget = QStringLiteral("000CTARGET");

// What a wait reports when the agent it waits for was stopped under it.
Error NoAgent(const QString& tag) {
    return Error(91, tag,
                 QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。"));
}

}  // namespace

QString SecondsSinceMidnight() {
    return QString::number(float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f, 'g', 7);
}

AgentChannel::AgentChannel(QObject* parent) : QObject(parent), listener_(new QTcpServer(this)) {
    peerCheck_ = [this](const QTcpSocket& socket, AgentRole role, QString& why) {
        const std::shared_ptr<CExec> exec = agent(role);
        if (!exec) {
            why = QStringLiteral("no agent of this role is running");
            return false;
        }
        return IsOwnAgentPeer(socket, exec->processId(), why);
    };
    connections_.push_back(nullptr);
    connect(listener_, &QTcpServer::newConnection, this, &AgentChannel::ConnectionRequest);
}

AgentChannel::~AgentChannel() {
    EmptyAgent(AgentRole::Target);
    EmptyAgent(AgentRole::Debug);
}

bool AgentChannel::OpenListener(const std::function<qint32()>& port, const PortRetry& retry) {
    CSection section;
    if (!section.TryEnter(&openListenerGate_)) return listener_->isListening();
    for (;;) {
        const qint32 wanted = port();
        if (wanted >= 1 && wanted <= kMaxPort &&
            listener_->listen(QHostAddress::LocalHost, quint16(wanted)))
            return true;
        ReportError(QStringLiteral("OpenListener"),
                    Error(int(listener_->serverError()), QStringLiteral("OpenListener"),
                          listener_->errorString()));
        if (!retry || !retry(wanted)) return false;
    }
}

void AgentChannel::CloseAllConnections() {
    CSection section;
    if (!section.TryEnter(&closeAllConnectionsGate_)) return;
    listener_->close();
    for (auto& connection : connections_) {
        if (!connection) continue;
        connection->socket->disconnect(this);
        connection->socket->abort();
        connection->socket->deleteLater();
    }
    connections_.resize(1);
    debugIndex_ = 0;
    targetIndex_ = 0;
}

void AgentChannel::CloseListener() { listener_->close(); }

void AgentChannel::ConnectionRequest() {
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        WriteLog(QStringLiteral("tcpServer_ConnectionRequest"),
                 QStringLiteral("Index=0 ,requestID=") +
                     QString::number(socket->socketDescriptor()));
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        socket->setParent(this);
        const int index = int(connections_.size());
        connections_.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { DataArrival(index); });
    }
}

void AgentChannel::DataArrival(int index) {
    if (index <= 0 || index >= int(connections_.size()) || !connections_[index]) return;
    Connection& connection = *connections_[index];
    const QString text = connection.decoder.decode(connection.socket->readAll());
    if (text.isEmpty()) return;
    const QString tag = QStringLiteral("tcpServer_DataArrival");

    std::shared_ptr<CExec> exec;
    QString prefix;
    if (index == debugIndex_) {
        prefix = QStringLiteral("FROM_DEBUG");
        exec = debugExec_;
    } else if (index == targetIndex_) {
        prefix = QStringLiteral("FROM_TARGET");
        exec = targetExec_;
    } else {
        WriteLog(tag, QStringLiteral("FIRST:") + text);
        const bool debug = text == kFramedDebug;
        if (!debug && text != kFramedTarget) return;
        QString why;
        if (!peerCheck_(*connection.socket, debug ? AgentRole::Debug : AgentRole::Target, why)) {
            // Someone else on this machine: it gets nothing, and the real agent can still come.
            WriteLog(tag, QStringLiteral("REFUSED:") + why);
            connection.socket->abort();
            return;
        }
        (debug ? debugIndex_ : targetIndex_) = index;
        emit activity();
        return;
    }
    if (!exec) {
        WriteLog(tag, prefix + QStringLiteral("(ABANDONED):") + text);
        return;
    }
    WriteLog(tag, prefix + u':' + text);
    try {
        exec->PostData(text);
    } catch (const std::exception& e) {
        // A header reading 0 cannot come from a healthy agent: the arrival is dropped and the
        // waiting command runs into its time-out.
        ReportError(tag, e);
    }
    emit activity();
}

void AgentChannel::WaitForActivity(qint64 ms) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &AgentChannel::activity, &loop, &QEventLoop::quit);
    timer.start(int(qMin<qint64>(ms, 24 * 3600 * 1000)));
    loop.exec();
}

bool AgentChannel::WaitForConnections(bool target, const QString& tag) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if ((target && !targetExec_) || !debugExec_) return false;
        if (debugIndex_ != 0 && (!target || targetIndex_ != 0)) break;
        const qint64 left = kInitWaitMs - clock.elapsed();
        if (left <= 0) break;
        WaitForActivity(left);
    }
    if (debugIndex_ == 0)
        WriteLog(tag, QStringLiteral("DEBUG init failed:") + SecondsSinceMidnight());
    if (target && targetIndex_ == 0)
        WriteLog(tag, QStringLiteral("TARGET init failed:") + SecondsSinceMidnight());
    if (debugIndex_ == 0 || (target && targetIndex_ == 0)) return false;
    if (target) targetExec_->setTcpServer(connections_[targetIndex_]->socket);
    debugExec_->setTcpServer(connections_[debugIndex_]->socket);
    return true;
}

bool AgentChannel::WaitForInitConnection() {
    return WaitForConnections(true, QStringLiteral("WaitForInitConnection"));
}

bool AgentChannel::WaitForInitConnectionForAttach() {
    return WaitForConnections(false, QStringLiteral("WaitForInitConnectionForAttach"));
}

std::shared_ptr<CExec> AgentChannel::StartAgent(const QString& executable, qint32 port) {
    auto exec = std::make_shared<CExec>();
    if (!exec->Init(AppendIfMissing(paths::RunningLayout().helperFolder, u'/') + executable, port))
        return nullptr;
    return exec;
}

bool AgentChannel::StartAgents(qint32 port) {
    SetAgent(AgentRole::Target, StartAgent(QStringLiteral("MIREL"), port));
    if (targetExec_) {
        SetAgent(AgentRole::Debug, StartAgent(QStringLiteral("NUBIS"), port));
        if (debugExec_) return true;
    }
    EmptyAgent(AgentRole::Target);
    EmptyAgent(AgentRole::Debug);
    return false;
}

bool AgentChannel::StartDebugAgent(qint32 port) {
    SetAgent(AgentRole::Debug, StartAgent(QStringLiteral("NUBIS"), port));
    if (debugExec_) return true;
    EmptyAgent(AgentRole::Target);
    return false;
}

std::shared_ptr<CExec> AgentChannel::agent(AgentRole role) const {
    return role == AgentRole::Target ? targetExec_ : debugExec_;
}

void AgentChannel::SetAgent(AgentRole role, std::shared_ptr<CExec> exec) {
    std::shared_ptr<CExec>& slot = role == AgentRole::Target ? targetExec_ : debugExec_;
    std::shared_ptr<CExec> old = std::exchange(slot, std::move(exec));
    if (!old) return;
    old.reset();  // stops the agent unless an operation on it is still running
    emit activity();
}

QString AgentChannel::WaitReply(const std::vector<AgentRole>& roles, qint32 seconds, int& which,
                                const QString& tag) {
    which = 0;
    if (seconds <= 0) return {};
    try {
        QElapsedTimer clock;
        clock.start();
        const qint64 limit = qint64(seconds) * 1000;
        for (;;) {
            QCoreApplication::processEvents();
            for (size_t i = 0; i < roles.size(); ++i) {
                const std::shared_ptr<CExec> exec = agent(roles[i]);
                if (!exec) throw NoAgent(tag);
                QString reply;
                if (exec->GetCommand(reply)) {
                    which = int(i) + 1;
                    return reply;
                }
            }
            const qint64 left = limit - clock.elapsed();
            if (left <= 0) return {};
            WaitForActivity(left);
        }
    } catch (const std::exception& e) {
        ReportError(tag, e);
        which = 0;
        return {};
    }
}

QString AgentChannel::GetResult(AgentRole role, qint32 seconds) {
    int which = 0;
    return WaitReply({role}, seconds, which, QStringLiteral("GetResult"));
}

QString AgentChannel::GetResultOr(AgentRole a, AgentRole b, qint32 seconds, int& which) {
    return WaitReply({a, b}, seconds, which, QStringLiteral("GetResultOr"));
}

}  // namespace ruvo::frontend
