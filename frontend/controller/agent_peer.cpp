// The socket table gives addresses as the kernel's 32-bit value printed in hexadecimal: its bytes
// in memory are in network order, so the value is turned back into host order through them.
#include "controller/agent_peer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QtEndian>
#include <unistd.h>

namespace ruvo::frontend {
namespace {

struct Endpoint {
    quint32 ip = 0;
    quint16 port = 0;
    bool operator==(const Endpoint&) const = default;
};

std::optional<Endpoint> ParseEndpoint(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 2 || parts.at(0).size() != 8) return std::nullopt;
    bool ipOk = false, portOk = false;
    const quint32 raw = parts.at(0).toUInt(&ipOk, 16);
    const uint port = parts.at(1).toUInt(&portOk, 16);
    if (!ipOk || !portOk || port > 0xFFFF) return std::nullopt;
    uchar bytes[4];
    qToUnaligned(raw, bytes);
    return Endpoint{qFromBigEndian<quint32>(bytes), quint16(port)};
}

}  // namespace

std::optional<TcpSocketOwner> FindTcpSocket(const QByteArray& procNetTcp, quint32 localIp,
                                            quint16 localPort, quint32 remoteIp,
                                            quint16 remotePort) {
    const Endpoint local{localIp, localPort};
    const Endpoint remote{remoteIp, remotePort};
    // Columns: slot, local address, remote address, state, queues, timer, retransmits, uid,
    // time-out, inode, …; the first line is the heading.
    for (const QByteArray& line : procNetTcp.split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() < 10) continue;
        if (ParseEndpoint(columns.at(1)) != local || ParseEndpoint(columns.at(2)) != remote)
            continue;
        bool uidOk = false, inodeOk = false;
        const uint uid = columns.at(7).toUInt(&uidOk);
        const quint64 inode = columns.at(9).toULongLong(&inodeOk);
        if (!uidOk || !inodeOk) continue;
        return TcpSocketOwner{uid_t(uid), inode};
    }
    return std::nullopt;
}

bool ProcessHoldsSocket(qint64 pid, quint64 inode) {
    if (pid <= 0 || inode == 0) return false;
    const QByteArray wanted = QByteArrayLiteral("socket:[") + QByteArray::number(inode) + ']';
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        const ssize_t length =
            ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, int(length)) == wanted) return true;
    }
    return false;
}

bool IsOwnAgentSocket(const TcpSocketOwner& peer, uid_t ownUid, qint64 agentPid,
                      bool (*holdsSocket)(qint64 pid, quint64 inode)) {
    return peer.uid == ownUid && holdsSocket(agentPid, peer.inode);
}

bool IsOwnAgentPeer(const QTcpSocket& connection, qint64 agentPid, QString& why) {
    const QString peerText =
        connection.peerAddress().toString() + u':' + QString::number(connection.peerPort());
    bool v4 = false;
    const quint32 peerIp = connection.peerAddress().toIPv4Address(&v4);
    const quint32 localIp = connection.localAddress().toIPv4Address();
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!v4 || !table.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("peer ") + peerText + QStringLiteral(" cannot be checked");
        return false;
    }
    // The peer's own socket: its local end is our remote end and the other way round.
    const std::optional<TcpSocketOwner> peer =
        FindTcpSocket(table.readAll(), peerIp, connection.peerPort(), localIp,
                      connection.localPort());
    if (!peer) {
        why = QStringLiteral("peer ") + peerText + QStringLiteral(" not found in the socket table");
        return false;
    }
    if (IsOwnAgentSocket(*peer, ::getuid(), agentPid)) return true;
    why = QStringLiteral("peer ") + peerText + QStringLiteral(" uid ") +
          QString::number(peer->uid) + QStringLiteral(" is not the agent process ") +
          QString::number(agentPid);
    return false;
}

}  // namespace ruvo::frontend
