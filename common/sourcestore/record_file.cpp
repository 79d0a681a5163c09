// Record file primitives of the source store; see record_file.h for the format and the locking.
#include "record_file.h"

#include "log/error.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ruvo {

namespace {

constexpr qsizetype kMaxTextBytes = 0xFFFF;

[[noreturn]] void throwError(int number, const QString& path, const QString& what) {
    throw Error(number, QStringLiteral("CTextSourceDB"), path + QStringLiteral(": ") + what);
}

[[noreturn]] void throwErrno(const QString& path) {
    const int number = errno;
    throwError(number, path, QString::fromLocal8Bit(std::strerror(number)));
}

// Takes the lock or throws; the caller still owns fd.
void lockExclusive(int fd, const QString& path) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK)
            throwError(errno, path, QStringLiteral("held by another open of the store"));
        throwErrno(path);
    }
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

RecordFile RecordFile::Open(const QString& path, Lock lock) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throwErrno(path);
    RecordFile file(fd, path);
    if (lock == Lock::Exclusive) lockExclusive(fd, path);
    return file;
}

void RecordFile::RemoveUnlessLocked(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;
        throwErrno(path);
    }
    RecordFile probe(fd, path);
    lockExclusive(fd, path);
    // Deleted while locked, so nobody can lock the old file between the check and the unlink.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) throwErrno(path);
}

void RecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void RecordFile::fail(const QString& what) const { throwError(ENODATA, path_, what); }

void RecordFile::Truncate() {
    if (::ftruncate(fd_, 0) != 0) throwErrno(path_);
    Rewind();
}

void RecordFile::Rewind() {
    if (::lseek(fd_, 0, SEEK_SET) < 0) throwErrno(path_);
}

bool RecordFile::AtEnd() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) throwErrno(path_);
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0) throwErrno(path_);
    return position >= st.st_size;
}

QByteArray RecordFile::readExact(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, bytes.data() + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(path_);
        }
        if (n == 0)
            fail(done == 0 ? QStringLiteral("read past the end of the file")
                           : QStringLiteral("record cut short at the end of the file"));
        done += n;
    }
    return bytes;
}

qint32 RecordFile::ReadLong() {
    const QByteArray b = readExact(4);
    const quint32 u = quint32(quint8(b[0])) | quint32(quint8(b[1])) << 8 |
                      quint32(quint8(b[2])) << 16 | quint32(quint8(b[3])) << 24;
    return qint32(u);
}

QString RecordFile::ReadText() {
    const QByteArray b = readExact(2);
    const qsizetype length = qsizetype(quint8(b[0])) | qsizetype(quint8(b[1])) << 8;
    return length == 0 ? QString() : QString::fromUtf8(readExact(length));
}

void RecordFile::AppendRecord(const QByteArray& record) {
    if (::lseek(fd_, 0, SEEK_END) < 0) throwErrno(path_);
    qsizetype done = 0;
    while (done < record.size()) {
        const ssize_t n = ::write(fd_, record.constData() + done, size_t(record.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(path_);
        }
        done += n;
    }
}

QByteArray RecordFile::EncodeLong(qint32 value) {
    const quint32 u = quint32(value);
    const char bytes[4] = {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF),
                           char(u >> 24 & 0xFF)};
    return QByteArray(bytes, 4);
}

QByteArray RecordFile::EncodeText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kMaxTextBytes) {
        qsizetype keep = kMaxTextBytes;
        while (keep > 0 && (quint8(utf8[keep]) & 0xC0) == 0x80) --keep;
        utf8.truncate(keep);
    }
    const char length[2] = {char(utf8.size() & 0xFF), char(utf8.size() >> 8 & 0xFF)};
    return QByteArray(length, 2) + utf8;
}

}  // namespace ruvo
