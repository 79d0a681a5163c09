// The front end's side of the conversation with its agents: the listener on 127.0.0.1, the table
// of accepted connections, identification of each connection by the agent's first frame, the two
// agent globals (TargetExec, DebugExec), and the waits with which every command is answered.
//
// Waits run a nested event loop that ends as soon as something they wait for may have happened (a
// payload queued, a connection identified, an agent global emptied) or the time is up. User input
// and socket events therefore run inside a wait, as on the original platform's polled waits, but
// a reply is taken within the same event-loop turn it arrives in.
//
// A connection is bound to an agent only when its peer is the process started for that role;
// any other local connection announcing a role is logged as refused and closed.
#pragma once

#include "controller/agent_exec.h"
#include "controller/section_gate.h"

#include <QObject>
#include <QStringDecoder>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace ruvo::frontend {

enum class AgentRole { Target, Debug };

// What the developer is told when the agent's reply did not come within the reply time-out. A
// wait that ran out gives empty text, whose split fields are all empty (IsNoReply).
inline const QString kNoReplyMessage =
    QStringLiteral("デバッグプロセスから応答がありませんでした。(タイムアウトになりました。)");
inline bool IsNoReply(const QStringList& reply) { return reply.value(0).isEmpty(); }

// The time of day in seconds with milliseconds, as the debug log's timing lines give it.
QString SecondsSinceMidnight();

class AgentChannel : public QObject {
    Q_OBJECT
public:
    explicit AgentChannel(QObject* parent = nullptr);
    ~AgentChannel() override;

    // Asked when the port cannot be opened; true = try again with the port it now returns.
    using PortRetry = std::function<bool(qint32 failedPort)>;
    // Listens on port(); on failure reports "OpenListener" and asks retry. Returns whether a
    // listener runs afterwards.
    bool OpenListener(const std::function<qint32()>& port, const PortRetry& retry);
    // Drops every connection of an earlier run, so that a new run's agents are identified afresh.
    void CloseAllConnections();
    // Frees the port for others between runs; the connections stay until CloseAllConnections.
    void CloseListener();
    // Waits until both agents (attach mode: the debug agent) have announced themselves, within
    // kInitWaitMs; false when one is missing, which the start reports as its failed end.
    bool WaitForInitConnection();
    bool WaitForInitConnectionForAttach();

    // The agents are started from the current directory (the program folder); attach mode starts
    // only the debug agent, since the host's own session is the target.
    bool StartAgents(qint32 port);
    bool StartDebugAgent(qint32 port);

    // The agent global of a role; null between runs and after a stop.
    std::shared_ptr<CExec> agent(AgentRole role) const;
    // Replaces the global; the agent it held is stopped once nothing uses it any longer.
    void SetAgent(AgentRole role, std::shared_ptr<CExec> exec);
    // Empties the global; the agent is stopped when its last user lets go (see CExec).
    void EmptyAgent(AgentRole role) { SetAgent(role, nullptr); }

    // The next reply of the agent, or empty text when none came within `seconds`.
    QString GetResult(AgentRole role, qint32 seconds);
    // Whichever of two agents replies first; which = 1 (a), 2 (b) or 0 (time out).
    QString GetResultOr(AgentRole a, AgentRole b, qint32 seconds, int& which);

    // Decides whether the peer of a connection announcing `role` is the agent this channel
    // started for it; `why` explains a refusal. The default checks the peer's socket owner
    // (agent_peer.h); in-process test connections replace it.
    using PeerCheck = std::function<bool(const QTcpSocket& socket, AgentRole role, QString& why)>;
    void setPeerCheck(PeerCheck check) { peerCheck_ = std::move(check); }

    int debugIndex() const { return debugIndex_; }

    // Connection waits: 20 passes of 200 ms.
    static constexpr int kInitWaitMs = 20 * 200;

signals:
    // Something a wait may be waiting for has happened.
    void activity();

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QStringDecoder decoder{QStringDecoder::Utf8};
    };

    // Accepts every pending connection into the table; its role is known only from its first frame.
    void ConnectionRequest();
    // The first frame identifies a connection; later ones go to the agent bound to it.
    void DataArrival(int index);
    bool WaitForConnections(bool target, const QString& tag);
    // The first reply queued by any of the roles, in their order; an emptied global ends the wait.
    QString WaitReply(const std::vector<AgentRole>& roles, qint32 seconds, int& which,
                      const QString& tag);
    // Runs the event loop until activity() or ms have passed, so that a wait costs no polling.
    void WaitForActivity(qint64 ms);
    std::shared_ptr<CExec> StartAgent(const QString& executable, qint32 port);

    QTcpServer* listener_ = nullptr;
    std::vector<std::unique_ptr<Connection>> connections_;  // element 0 stands for the listener
    int debugIndex_ = 0;
    int targetIndex_ = 0;
    std::shared_ptr<CExec> targetExec_;
    std::shared_ptr<CExec> debugExec_;
    PeerCheck peerCheck_;
    CSectionGate openListenerGate_;
    CSectionGate closeAllConnectionsGate_;
};

}  // namespace ruvo::frontend
