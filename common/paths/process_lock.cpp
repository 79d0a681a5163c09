#include "paths/process_lock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::paths {

namespace {

// The process id a holder wrote, 0 when the file holds none (yet).
qint64 HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, int(n)).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// Whether the path still names the file fd has open: a holder that let go removed the file, and a
// lock taken on the removed file would exclude nobody.
bool StillThere(const QByteArray& path, int fd) {
    struct stat byPath {
    }, byFd{};
    return ::stat(path.constData(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 &&
           byPath.st_dev == byFd.st_dev && byPath.st_ino == byFd.st_ino;
}

}  // namespace

ProcessLock::Outcome ProcessLock::TryLock(qint64& holderPid) {
    holderPid = 0;
    if (fd_ >= 0) return Outcome::Taken;
    const QByteArray path = QFile::encodeName(path_);
    // A removed file found open is opened again by its name; twice is enough unless another
    // process keeps taking and releasing the lock, which then counts as held.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return Outcome::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            if (held) holderPid = HolderOf(fd);
            ::close(fd);
            return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
        }
        if (!StillThere(path, fd)) {
            ::close(fd);
            continue;
        }
        // Without the id the lock holds all the same; a process finding it taken names no holder.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        [[maybe_unused]] const bool named =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) > 0;
        fd_ = fd;
        return Outcome::Taken;
    }
    return Outcome::HeldElsewhere;
}

void ProcessLock::Unlock() {
    if (fd_ < 0) return;
    // Removed while still held, so nobody can take the lock on a file that is about to vanish.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace ruvo::paths
