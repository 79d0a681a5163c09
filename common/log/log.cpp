// Debug log, error file and error reporter; see log.h for the sharing rules.
#include "log.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo {

namespace {

QString& programNameStorage() {
    static QString name = [] {
        char path[4096];
        ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) return QString();
        // /proc/self/exe names the file through which this process was started, so the two
        // names of the agent (hard links of one binary) stay apart.
        return QFileInfo(QString::fromLocal8Bit(path, n)).completeBaseName();
    }();
    return name;
}

ErrorBoxPresenter& boxPresenter() {
    static ErrorBoxPresenter presenter;
    return presenter;
}

// One write(2) per call so that lines of concurrent writers never interleave inside a line.
bool writeWhole(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

// The log and the error file carry statements, values and database messages of the user's
// programs: only their owner may read them.
constexpr mode_t kPrivateFileMode = 0600;

// 0 on success, else the errno of the failed open or write.
int replaceFileContent(const QByteArray& path, const QByteArray& bytes) {
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) return errno;
    bool ok = writeWhole(fd, bytes);
    int err = ok ? 0 : errno;
    ::close(fd);
    return err;
}

bool isReadOnlyFile(const QByteArray& path) {
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

}  // namespace

QString ProgramName() { return programNameStorage(); }

void SetProgramName(const QString& name) { programNameStorage() = name; }

void WriteLog(const QString& tag, const QString& text) {
    const QString time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QByteArray line =
        (ProgramName() + u'\t' + time + u'\t' + tag + u'\t' + text + QStringLiteral("\r\n"))
            .toUtf8();
    int fd = ::open(kLogFilePath.toLocal8Bit().constData(),
                    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) return;
    writeWhole(fd, line);
    ::close(fd);
}

void WriteErrMsg(const QString& text) {
    const QByteArray path = kErrMsgFilePath.toLocal8Bit();
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    int err = replaceFileContent(path, bytes);
    if (err == 0) return;
    // A read-only file is made writable again ("normal") before the one retry; any other refusal
    // (permission denied, busy) is simply tried once more.
    if (isReadOnlyFile(path)) ::chmod(path.constData(), kPrivateFileMode);
    replaceFileContent(path, bytes);
}

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) { boxPresenter() = std::move(presenter); }

void ReportError(const QString& tag, const Error& error, bool showBox) {
    if (showBox && boxPresenter()) boxPresenter()(error.description);
    WriteLog(QStringLiteral("ERR_HNLDR in:") + tag,
             QString::number(error.number) + u' ' + error.description);
}

void ReportError(const QString& tag, const std::exception& error, bool showBox) {
    if (auto* own = dynamic_cast<const Error*>(&error)) {
        ReportError(tag, *own, showBox);
        return;
    }
    ReportError(tag, Error(0, QString(), QString::fromUtf8(error.what())), showBox);
}

QString AppendIfMissing(const QString& text, QChar suffix) {
    return text.endsWith(suffix) ? text : text + suffix;
}

QString RemoveTrailing(const QString& text, QChar suffix) {
    return text.endsWith(suffix) ? text.chopped(1) : text;
}

}  // namespace ruvo
