// The agent's connection to the front end (see agent_connection.h). Choices the conversation
// leaves open are made so that an agent never outlives its front end: a refused or lost
// connection and a frame header that reads 0 each end the process after one log line, and a front
// end lost while a database call blocks the agent is noticed by the watch, which cancels the call.
#include "agent_connection.h"

#include "database_session.h"
#include "dispatcher.h"
#include "log/log.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace ruvo::agent {

namespace msg = protocol::msg;

namespace {

// How long the last bytes may take to leave before the process ends anyway.
constexpr int kCloseWaitMs = 2000;
// The break flag of DBG_CONT_PARAM that aborts the debugged program.
constexpr int kAbortProgram = 8192;

}  // namespace

AgentConnection::AgentConnection()
    : assembler_(ProgramName() + QStringLiteral(".DataArival")), watch_(CancelDatabaseCall) {
    connect(&tcpClient_, &QTcpSocket::connected, this, &AgentConnection::tcpClient_Connect);
    connect(&tcpClient_, &QTcpSocket::readyRead, this, &AgentConnection::tcpClient_DataArrival);
    connect(&tcpClient_, &QTcpSocket::disconnected, this, &AgentConnection::tcpClient_Close);
    connect(&tcpClient_, &QTcpSocket::errorOccurred, this, &AgentConnection::tcpClient_Error);
}

void AgentConnection::ConnectToServer(qint32 port) {
    if (port < 1 || port > 65535)
        throw Error(380, ProgramName() + QStringLiteral(".ConnectToServer"),
                    QStringLiteral("ポート番号が範囲外です: ") + QString::number(port));
    tcpClient_.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    QCoreApplication::processEvents();
}

bool AgentConnection::SetCommand(const QString& message) {
    const QString frame =
        protocol::FrameMessage(message, ProgramName() + QStringLiteral(".SetCommand"));
    if (tcpClient_.state() != QAbstractSocket::ConnectedState) return false;
    tcpClient_.write(frame.toUtf8());
    // Hand the bytes to the system at once: the STOP answer is followed by the end of the process.
    tcpClient_.flush();
    QCoreApplication::processEvents();
    return true;
}

bool AgentConnection::FrontEndLost() {
    if (watch_.Lost() || tcpClient_.state() != QAbstractSocket::ConnectedState) return true;
    return FrontEndWatch::HungUp(int(tcpClient_.socketDescriptor()), 0);
}

void AgentConnection::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    if (!dispatching_) Shutdown();
}

void AgentConnection::Shutdown() {
    if (SessionName == msg::DEBUG) {
        try {
            handler::DBG_CONT_PARAM(*this,
                                    protocol::JoinFields({msg::DBG_CONT_PARAM, kAbortProgram}));
        } catch (const std::exception&) {
            // Shutdown goes on whatever the abort did.
        }
    }
    watch_.Stop();
    if (tcpClient_.state() != QAbstractSocket::UnconnectedState) {
        tcpClient_.close();
        if (tcpClient_.state() != QAbstractSocket::UnconnectedState)
            tcpClient_.waitForDisconnected(kCloseWaitMs);
    }
    QCoreApplication::exit(0);
}

void AgentConnection::tcpClient_Connect() {
    WriteLog(QStringLiteral("tcpClient_Connect"), QStringLiteral("Connect"));
    if (!watch_.Start(int(tcpClient_.socketDescriptor())))
        WriteLog(QStringLiteral("tcpClient_Connect"),
                 QStringLiteral("No watch on the front end's connection"));
    decoder_.resetState();
    assembler_.Reset();
    SetCommand(SessionName);
}

void AgentConnection::tcpClient_DataArrival() {
    try {
        // readyRead is not emitted again while this slot runs, so what arrives while a handler
        // yields is taken by the next turn of this loop, still in order.
        while (loaded_ && tcpClient_.bytesAvailable() > 0) {
            const QString arrival = decoder_.decode(tcpClient_.readAll());
            assembler_.Feed(arrival,
                            [this](const QString& payload) { return HandlePayload(payload); });
        }
    } catch (const std::exception& error) {
        // A header that reads 0 leaves the stream unreadable from here on.
        ReportError(QStringLiteral("tcpClient_DataArrival"), error);
        Unload();
    }
}

bool AgentConnection::HandlePayload(const QString& payload) {
    if (protocol::GetFirstField(payload) != msg::STOP) {
        WriteLog(QStringLiteral("DispatchCmd"),
                 QStringLiteral("DATA=") + LoggableMessage(payload) + QStringLiteral(",LENB=") +
                     QString::number(protocol::PayloadBytes(payload)));
        dispatching_ = true;
        try {
            DispatchCmd(*this, payload);
        } catch (...) {
            dispatching_ = false;
            throw;
        }
        dispatching_ = false;
        // The connection ended while the command ran: end now that it has replied.
        if (!loaded_) Shutdown();
        return loaded_;
    }
    stopping_ = true;
    SetCommand(msg::STOP);
    if (tcpClient_.state() == QAbstractSocket::UnconnectedState)
        WriteLog(QStringLiteral("tcpClient_DataArrival SYNC_STOP"), QStringLiteral("STOPPING..."));
    Unload();
    return false;
}

void AgentConnection::tcpClient_Close() {
    if (!loaded_ || stopping_) return;
    WriteLog(QStringLiteral("tcpClient_Close"), QStringLiteral("Disconnected"));
    Unload();
}

void AgentConnection::tcpClient_Error(QAbstractSocket::SocketError error) {
    // A front end that closes the connection is reported by tcpClient_Close.
    if (!loaded_ || stopping_ || error == QAbstractSocket::RemoteHostClosedError) return;
    ReportError(QStringLiteral("tcpClient_Error"),
                Error(int(error), ProgramName() + QStringLiteral(".tcpClient"),
                      tcpClient_.errorString()));
    Unload();
}

}  // namespace ruvo::agent
