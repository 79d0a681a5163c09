// Who is at the other end of an accepted agent connection. The listener is on the loopback
// interface of a shared machine, so any local user can connect to it; only the agent processes
// this front end started may take the agent roles (they receive the database password). The
// kernel names the owner of each TCP socket in /proc/net/tcp (uid and socket inode); the peer is
// accepted when its socket belongs to this user and is held open by the agent process that claims
// the role.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

class QTcpSocket;

namespace ruvo::frontend {

// One IPv4 socket as /proc/net/tcp lists it.
struct TcpSocketOwner {
    uid_t uid = 0;
    quint64 inode = 0;
};

// The socket whose local end is localIp:localPort and whose remote end is remoteIp:remotePort
// (addresses in host order), from the text of /proc/net/tcp; empty when no line matches.
std::optional<TcpSocketOwner> FindTcpSocket(const QByteArray& procNetTcp, quint32 localIp,
                                            quint16 localPort, quint32 remoteIp,
                                            quint16 remotePort);

// True when the process has the socket with this inode among its open files.
bool ProcessHoldsSocket(qint64 pid, quint64 inode);

// The decision for a peer found in the socket table: the same user, and the agent holds the socket.
bool IsOwnAgentSocket(const TcpSocketOwner& peer, uid_t ownUid, qint64 agentPid,
                      bool (*holdsSocket)(qint64 pid, quint64 inode) = ProcessHoldsSocket);

// Checks the peer of an accepted connection against the agent process agentPid. On refusal,
// `why` says what did not match (for the debug log).
bool IsOwnAgentPeer(const QTcpSocket& connection, qint64 agentPid, QString& why);

}  // namespace ruvo::frontend
