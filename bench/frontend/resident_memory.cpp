/*
 * Reads process figures from Linux /proc. ResidentKib parses the VmRSS line of /proc/PID/status,
 * and ChildNamed scans every numeric /proc entry's stat file for a process with a given command
 * name and parent. Neither function throws: each returns a marker value (-1 or 0) that the caller
 * must check.
 */
#include "resident_memory.h"

#include <QDir>
#include <QFile>

namespace ruvo::bench {

long ResidentKib(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("VmRSS:")) continue;
        bool ok = false;
        // For a line like "VmRSS:    5120 kB", dropping the six-character label and trimming
        // leaves "5120 kB", and the first blank-separated field gives 5120.
        const long kib = line.mid(6).trimmed().split(' ').value(0).toLong(&ok);
        return ok ? kib : -1;
    }
    return -1;
}

pid_t ChildNamed(pid_t parent, const QString& name) {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (comm) state ppid ...": the name may hold blanks and parentheses, so the fields
        // after it are counted from its last closing parenthesis.
        const QString text = QString::fromUtf8(stat.readAll());
        const qsizetype open = text.indexOf(u'('), close = text.lastIndexOf(u')');
        if (open < 0 || close < open) continue;
        // For "42 (ruvodb) S 17 ...", rest is ["S", "17", ...], so rest[1] holds the parent id 17.
        const QStringList rest = text.mid(close + 1).split(u' ', Qt::SkipEmptyParts);
        if (text.mid(open + 1, close - open - 1) == name && rest.value(1).toInt() == parent)
            return pid;
    }
    // Processes that exit during the scan fail to open and are skipped, so they can also lead to
    // this 0.
    return 0;
}

}  // namespace ruvo::bench
