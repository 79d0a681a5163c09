// The agent's one connection to the front end (the form F01 of the original design, without a
// window): connect to the front end's port on this machine, announce the role, reassemble the
// arriving frames, log and dispatch each command, answer STOP, and end the process when the
// conversation is over. Everything runs on the event loop of the one thread; SetCommand yields to
// it after each send so socket events keep flowing while a handler works.
#pragma once

#include "front_end_watch.h"
#include "handlers.h"
#include "protocol/protocol.h"

#include <QObject>
#include <QStringDecoder>
#include <QTcpSocket>

namespace ruvo::agent {

class AgentConnection : public QObject, public ReplyChannel {
    Q_OBJECT

public:
    AgentConnection();

    // The role announced in the first frame: "TARGET" (MIREL) or "DEBUG" (NUBIS).
    QString SessionName;

    // Starts connecting to the front end on this machine. Throws ruvo::Error for a port outside
    // 1..65535.
    void ConnectToServer(qint32 port);

    bool SetCommand(const QString& message) override;
    bool FrontEndLost() override;

    // Ends the conversation (once): the debug agent first aborts the debugged program, then the
    // connection is closed and the event loop told to end the process. Asked for while a command
    // runs (the connection closing under it), the end comes once that command has replied: the
    // abort is a command of its own and must not run inside another.
    void Unload();
    bool IsLoaded() const { return loaded_; }

private:
    void tcpClient_Connect();
    void tcpClient_DataArrival();
    void tcpClient_Close();
    void tcpClient_Error(QAbstractSocket::SocketError error);

    // Logs and dispatches one payload, or answers STOP; false ends handling of the arrival.
    bool HandlePayload(const QString& payload);
    void Shutdown();

    QTcpSocket tcpClient_;
    QStringDecoder decoder_{QStringDecoder::Utf8};  // keeps a character split between two reads
    protocol::FrameAssembler assembler_;
    FrontEndWatch watch_;
    bool loaded_ = true;
    bool stopping_ = false;     // STOP is being answered: the front end may close first
    bool dispatching_ = false;  // a command's handler is running
};

}  // namespace ruvo::agent
