// CExec: one agent as the front end sees it, its process and its connection. It frames and sends
// commands, reassembles the agent's replies into a queue, and keeps the one-outstanding-command
// rule with a busy flag: a command sent without force marks the agent busy until a reply is
// taken from the queue, and a second such command meanwhile is refused, not queued.
//
// The object lives behind a shared pointer held by the channel (the globals TargetExec and
// DebugExec). Emptying a global drops the channel's reference; an operation that is running on the
// object further up the stack keeps its own, so the agent is stopped (Term) only when the last
// user lets go, never under a method that is still running.
#pragma once

#include "process/process.h"
#include "protocol/protocol.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTcpSocket>

namespace ruvo::frontend {

class CExec : public QObject {
    Q_OBJECT
public:
    CExec();
    ~CExec() override;

    QTcpSocket* tcpServer() const { return tcpServer_; }
    void setTcpServer(QTcpSocket* socket) { tcpServer_ = socket; }

    // Starts "<path> -DEBUG <port>" in the current directory.
    bool Init(const QString& path, qint32 port);
    // Sends STOP when connected, waits up to 5000 ms for the process and kills it after that.
    void Term();
    // Throws Error -20001 when busy (without force) or when the message is too long to frame;
    // false when it could not be sent for any other reason (reported as "CExec.SetCommand").
    bool SetCommand(const QString& message, bool force);
    // Feeds arrived text to the frame assembler and queues each whole payload; frames may be
    // split or joined in any way by the connection. Throws Error -20002 on a header that reads 0.
    bool PostData(const QString& text);
    // Takes the oldest queued reply, which frees the agent for the next command; false when none.
    bool GetCommand(QString& message);

    const QString& name() const { return name_; }
    bool busy() const { return busy_; }
    qint32 processId() const { return processId_; }
    int queuedCount() const { return int(queue_.size()); }

    // Bounds of the stop wait, named so the tests can state them.
    static constexpr int kStopWaitMs = 5000;

signals:
    void payloadQueued();

private:
    qint32 processId_ = 0;
    qint32 threadId_ = 0;
    ProcessHandle process_;
    qint32 threadHandle_ = 0;
    QString name_;
    QPointer<QTcpSocket> tcpServer_;
    protocol::FrameAssembler assembler_;
    QQueue<QString> queue_;
    bool busy_ = false;
    bool terminated_ = false;
};

}  // namespace ruvo::frontend
