// The local source store: the file cache through which the front end and the agents exchange
// program text (the block to run under "ENTRYPOINT", the fetched lines of each program unit).
// ISourceDB speaks in database terms; CTextSourceDB maps it onto record files in the work folder:
// "SOURCENAME.SourceDb" (the index of units) and "<SOURCE KEY>.SourceDb" (one unit's lines, the key
// upper-cased, as keys match without regard to letter case).
//
// Three processes use the same files. A record set holds an exclusive advisory lock on its open
// file for as long as it is open, which stands in for "others may read but not write": a second
// record set on the same file, in any process, is refused until the first is closed.
#pragma once

#include "sourcestore/record_file.h"

#include <QString>
#include <QStringList>

namespace ruvo {

// Members in slot order. Failures are reported to the debug log under "ISourceDB_<member>" and
// answered with false / an empty text / an empty list; nothing is thrown.
class ISourceDB {
public:
    virtual ~ISourceDB() = default;

    virtual bool CreateDB(const QString& strPath) = 0;
    virtual bool OpenDB(const QString& strPath) = 0;
    virtual bool RefreshDB() = 0;
    virtual bool CloseDB() = 0;
    virtual bool OpenSourceNameRecordset() = 0;
    virtual bool OpenSourceRecordset(const QString& strSourceName) = 0;
    virtual bool HasRecordset(const QString& strSourceName) = 0;
    virtual bool ClearSourceRecordset() = 0;
    virtual bool CloseSourceRecordset() = 0;
    virtual bool CloseSourceNameRecordset() = 0;
    virtual bool AppendSource(qint32 ln, const QString& s) = 0;
    virtual bool AppendSourceName(const QString& strName, const QString& strOwner,
                                  const QString& strPack, const QString& strType) = 0;
    // The next line record of the open unit: its text, its number into ln.
    virtual QString FetchSource(qint32& ln) = 0;
    // Name, owner, unit name and namespace code of the first index record of that key (letter
    // case ignored); four empty texts when there is none; an empty list on failure.
    virtual QStringList SeekSourceName(const QString& strName) = 0;
    // End of the open unit file. Named Eof because EOF is the C library's macro. Without an open
    // unit it answers true (after reporting), which ends a caller's read loop.
    virtual bool Eof() = 0;
};

class CTextSourceDB final : public ISourceDB {
public:
    CTextSourceDB() = default;
    ~CTextSourceDB() override;
    CTextSourceDB(const CTextSourceDB&) = delete;
    CTextSourceDB& operator=(const CTextSourceDB&) = delete;

    bool CreateDB(const QString& strPath) override;
    bool OpenDB(const QString& strPath) override;
    bool RefreshDB() override;
    bool CloseDB() override;
    bool OpenSourceNameRecordset() override;
    bool OpenSourceRecordset(const QString& strSourceName) override;
    bool HasRecordset(const QString& strSourceName) override;
    bool ClearSourceRecordset() override;
    bool CloseSourceRecordset() override;
    bool CloseSourceNameRecordset() override;
    bool AppendSource(qint32 ln, const QString& s) override;
    bool AppendSourceName(const QString& strName, const QString& strOwner, const QString& strPack,
                          const QString& strType) override;
    QString FetchSource(qint32& ln) override;
    QStringList SeekSourceName(const QString& strName) override;
    bool Eof() override;

private:
    QString filePath(const QString& fileName) const;
    QString unitPath(const QString& strSourceName) const;

    QString folder_;
    RecordFile source_;
    RecordFile names_;
};

}  // namespace ruvo
