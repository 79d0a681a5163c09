// CTextSourceDB: the source store on record files in the work folder. Each member catches its
// own failures at one place (guarded), reports them under its "ISourceDB_" tag and answers its
// failure value, so callers in the front end and the agents never see an exception.
#include "sourcestore.h"

#include "log/log.h"

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <thread>

namespace ruvo {

namespace {

const QString kIndexFileName = QStringLiteral("SOURCENAME.SourceDb");
const QString kRecordFileSuffix = QStringLiteral(".SourceDb");
constexpr int kRetryAttempts = 100;
constexpr auto kRetryPause = std::chrono::milliseconds(50);

template <typename Result, typename Body>
Result guarded(const char* tag, Result failure, Body body) {
    try {
        return body();
    } catch (const std::exception& error) {
        ReportError(QString::fromLatin1(tag), error);
        return failure;
    }
}

// The other program may hold the file for a moment (it reads a unit the moment it is told to);
// the pause lets the event loop run, like every other wait of the programs.
template <typename Body> auto retried(Body body) {
    for (int attempt = 1;; ++attempt) {
        try {
            return body();
        } catch (const Error&) {
            if (attempt == kRetryAttempts) throw;
        }
        std::this_thread::sleep_for(kRetryPause);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
}

void requireOpen(const RecordFile& file, const char* which) {
    if (!file.IsOpen())
        throw Error(EBADF, QStringLiteral("CTextSourceDB"),
                    QStringLiteral("the %1 record set is not open").arg(which));
}

QStringList readNameRecord(RecordFile& file) {
    QStringList record;
    for (int field = 0; field < 4; ++field) record << file.ReadText();
    return record;
}

// Folder part of the database path: everything before its last "/".
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

}  // namespace

CTextSourceDB::~CTextSourceDB() {
    CloseSourceRecordset();
    CloseSourceNameRecordset();
}

QString CTextSourceDB::filePath(const QString& fileName) const {
    return folder_.isEmpty() ? fileName : AppendIfMissing(folder_, u'/') + fileName;
}

QString CTextSourceDB::unitPath(const QString& strSourceName) const {
    // A key naming a path rather than a file would read or write outside the store's folder.
    if (strSourceName.contains(u'/') || strSourceName.contains(QChar(0)))
        throw Error(EINVAL, QStringLiteral("CTextSourceDB"),
                    QStringLiteral("not a valid file name: ") + strSourceName + kRecordFileSuffix);
    // Keys match without regard to letter case in the index, so they must on disk too: the file
    // carries the key in upper case, whichever case the writer or the reader used.
    return filePath(strSourceName.toUpper() + kRecordFileSuffix);
}

bool CTextSourceDB::CreateDB(const QString& strPath) {
    folder_ = folderOf(strPath);
    return guarded("ISourceDB_CreateDB", false, [&] {
        // Truncated only once the lock is held, so a holder's index is never cut under it.
        RecordFile index = RecordFile::Open(filePath(kIndexFileName), RecordFile::Lock::Exclusive);
        index.Truncate();
        return true;
    });
}

bool CTextSourceDB::OpenDB(const QString& strPath) {
    folder_ = folderOf(strPath);
    return true;
}

bool CTextSourceDB::RefreshDB() { return true; }

bool CTextSourceDB::CloseDB() {
    const bool sourceClosed = CloseSourceRecordset();
    const bool namesClosed = CloseSourceNameRecordset();
    return sourceClosed && namesClosed;
}

bool CTextSourceDB::OpenSourceNameRecordset() {
    if (names_.IsOpen()) return false;
    return guarded("ISourceDB_OpenSourceNameRecordset", false, [&] {
        names_ = RecordFile::Open(filePath(kIndexFileName), RecordFile::Lock::Exclusive);
        return true;
    });
}

bool CTextSourceDB::OpenSourceRecordset(const QString& strSourceName) {
    if (source_.IsOpen()) return false;
    return guarded("ISourceDB_OpenSourceRecordset", false, [&] {
        source_ = RecordFile::Open(unitPath(strSourceName), RecordFile::Lock::Exclusive);
        return true;
    });
}

bool CTextSourceDB::HasRecordset(const QString& strSourceName) {
    return guarded("ISourceDB_HasRecordset", false, [&] {
        RecordFile index = RecordFile::Open(filePath(kIndexFileName), RecordFile::Lock::None);
        const QString wanted = strSourceName.toUpper();
        while (!index.AtEnd())
            if (readNameRecord(index).first().toUpper() == wanted) return true;
        return false;
    });
}

bool CTextSourceDB::ClearSourceRecordset() {
    if (!source_.IsOpen()) return false;
    return guarded("ISourceDB_ClearSourceRecoredset", false, [&] {
        const QString path = source_.Path();
        source_.Close();
        retried([&] { RecordFile::RemoveUnlessLocked(path); });
        source_ = retried([&] { return RecordFile::Open(path, RecordFile::Lock::Exclusive); });
        return true;
    });
}

bool CTextSourceDB::CloseSourceRecordset() {
    if (!source_.IsOpen()) return true;
    source_.Close();
    WriteLog(QStringLiteral("CTextSourceDB_CloseSourceRecordset"), QStringLiteral("Flush"));
    return true;
}

bool CTextSourceDB::CloseSourceNameRecordset() {
    if (!names_.IsOpen()) return true;
    names_.Close();
    WriteLog(QStringLiteral("CTextSourceDB_CloseSourceNameRecordset"), QStringLiteral("Flush"));
    return true;
}

bool CTextSourceDB::AppendSource(qint32 ln, const QString& s) {
    if (!source_.IsOpen()) return false;
    return guarded("ISourceDB_AppendSource", false, [&] {
        source_.AppendRecord(RecordFile::EncodeLong(ln) + RecordFile::EncodeText(s));
        return true;
    });
}

bool CTextSourceDB::AppendSourceName(const QString& strName, const QString& strOwner,
                                     const QString& strPack, const QString& strType) {
    if (!names_.IsOpen()) return false;
    return guarded("ISourceDB_AppendSourceName", false, [&] {
        names_.AppendRecord(RecordFile::EncodeText(strName) + RecordFile::EncodeText(strOwner) +
                            RecordFile::EncodeText(strPack) + RecordFile::EncodeText(strType));
        return true;
    });
}

QString CTextSourceDB::FetchSource(qint32& ln) {
    return guarded("ISourceDB_FetchSource", QString(), [&] {
        requireOpen(source_, "source");
        const qint32 number = source_.ReadLong();
        const QString text = source_.ReadText();
        ln = number;
        return text;
    });
}

QStringList CTextSourceDB::SeekSourceName(const QString& strName) {
    return guarded("ISourceDB_SeekSourceName", QStringList(), [&] {
        requireOpen(names_, "name");
        names_.Rewind();
        const QString wanted = strName.toUpper();
        while (!names_.AtEnd()) {
            QStringList record = readNameRecord(names_);
            if (record.first().toUpper() == wanted) return record;
        }
        return QStringList{QString(), QString(), QString(), QString()};
    });
}

bool CTextSourceDB::Eof() {
    return guarded("ISourceDB_EOF", true, [&] {
        requireOpen(source_, "source");
        return source_.AtEnd();
    });
}

}  // namespace ruvo
