// Directory search and work-folder helpers on POSIX calls (lstat, mkdir, rmdir, unlink, chmod), so
// that every failure carries errno and can be reported as the platform's error 70 (permission
// denied) or 75 (any other path or file access error).
#include "util/file_system.h"

#include "log/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::frontend {
namespace {

Error PathError(const QString& tag, const QString& path, int err) {
    const qint32 number = (err == EACCES || err == EPERM) ? 70 : 75;
    return Error(number, tag,
                 QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(": ") + path);
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Owner read and write on, the rest of the mode as it was.
void MakeNormal(const QString& path, const QString& tag) {
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0) throw PathError(tag, path, errno);
    if (S_ISLNK(st.st_mode)) return;
    if (::chmod(Native(path).constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        throw PathError(tag, path, errno);
}

// "*.*" is the platform's "everything", which a POSIX wildcard would read as "names with a dot".
QString NameFilter(const QString& pattern) {
    return pattern == u"*.*" ? QStringLiteral("*") : pattern;
}

}  // namespace

qint32 PathAttributes(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(Native(path).constData(), &st) != 0) return -1;
    qint32 attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : 0;
    if (!(st.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
    return attributes;
}

QString clsFindFile::List(const QString& pattern) {
    fileAttributes_ = -1;
    if (!pattern.isEmpty()) {
        const int slash = pattern.lastIndexOf(u'/');
        folder_ = slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1);
        const QString filter = NameFilter(slash < 0 ? pattern : pattern.mid(slash + 1));
        QDir dir(folder_);
        entries_ = dir.exists()
                       ? dir.entryList({filter}, QDir::AllEntries | QDir::Hidden | QDir::System,
                                       QDir::Name)
                       : QStringList();
        next_ = 0;
        if (entries_.isEmpty()) {
            fileAttributes_ = PathAttributes(pattern);
            return {};
        }
    }
    if (next_ >= entries_.size()) return {};
    const QString name = entries_.at(next_++);
    fileAttributes_ = PathAttributes(AppendIfMissing(folder_, u'/') + name);
    return name;
}

bool clsFindFile::IfDirExists(const QString& path) const {
    const qint32 attributes = PathAttributes(path);
    return attributes != -1 && (attributes & kAttrDirectory);
}

bool clsFindFile::IfFileExists(const QString& path) const {
    const qint32 attributes = PathAttributes(path);
    return attributes != -1 && !(attributes & kAttrDirectory);
}

bool DirExists(const QString& path) { return clsFindFile().IfDirExists(path); }
bool FileExists(const QString& path) { return clsFindFile().IfFileExists(path); }

QString GetFullPath(const QString& path, const QString& fallback) {
    if (path.isEmpty()) return fallback;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool EnsurePathExists(const QString& path, bool isFile) {
    try {
        QString full = GetFullPath(path, QString());
        if (isFile) {
            const int slash = full.lastIndexOf(u'/');
            if (slash < 0) return false;
            full.truncate(slash + 1);
        }
        full = AppendIfMissing(full, u'/');
        // Every prefix up to a "/" is a folder to have, from the root downwards.
        for (int sep = full.indexOf(u'/'); sep >= 0; sep = full.indexOf(u'/', sep + 1)) {
            const QString folder = full.left(sep + 1);
            if (DirExists(folder)) continue;
            if (::mkdir(Native(folder).constData(), 0777) != 0 &&
                !(errno == EEXIST && DirExists(folder)))
                throw PathError(QStringLiteral("EnsurePathExists"), folder, errno);
        }
        return true;
    } catch (const Error& e) {
        ReportError(QStringLiteral("EnsurePathExists"), e);
        return false;
    }
}

bool SetDirBlank(const QString& folder) {
    if (!DirExists(folder)) return false;
    const QString tag = QStringLiteral("SetDirBlank");
    const QString prefix = AppendIfMissing(folder, u'/');
    bool result = true;
    clsFindFile finder;
    for (QString name = finder.List(prefix + QStringLiteral("*.*")); !name.isEmpty();
         name = finder.List({})) {
        if (name == u"." || name == u"..") continue;
        const QString full = prefix + name;
        try {
            if (finder.FileAttributes() != -1 && (finder.FileAttributes() & kAttrDirectory)) {
                MakeNormal(full, tag);
                if (!SetDirBlank(full)) result = false;
                if (::rmdir(Native(full).constData()) != 0) throw PathError(tag, full, errno);
            } else {
                if (::unlink(Native(full).constData()) != 0) throw PathError(tag, full, errno);
            }
        } catch (const Error& e) {
            ReportError(tag, e);
            result = false;
        }
    }
    return result;
}

bool SetFileBlank(const QString& path) {
    if (!SetFileWritable(path)) return false;
    // The work folder's log files carry what the user's programs said and did: owner only, also
    // when an older file of looser mode is emptied in place.
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ReportError(QStringLiteral("SetFileBlank"),
                    PathError(QStringLiteral("SetFileBlank"), path, error));
        return false;
    }
    ::close(fd);
    return true;
}

bool SetFileWritable(const QString& path) {
    if (DirExists(path)) return false;
    try {
        if (FileExists(path)) MakeNormal(path, QStringLiteral("SetFileWritable"));
        return true;
    } catch (const Error& e) {
        ReportError(QStringLiteral("SetFileWritable"), e);
        return false;
    }
}

}  // namespace ruvo::frontend
