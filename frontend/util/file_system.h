// File-system helpers of the front end: the directory search clsFindFile and the module M93 that
// rebuilds the work folder and checks the settings file. Every helper that can fail reports to the
// debug log under its own name and answers false; none raises to its caller, because the callers
// (the debug start, the settings loader) only need a yes or no.
//
// Paths use "/" and may be relative to the current directory (the program folder). Attributes are
// mapped onto POSIX: "directory" is a real directory (symbolic links are not followed, so emptying
// a folder never reaches outside it), "read-only" is a missing owner write bit, "normal" restores
// owner read and write.
#pragma once

#include <QString>
#include <QStringList>

namespace ruvo::frontend {

inline constexpr qint32 kAttrReadOnly = 0x1;
inline constexpr qint32 kAttrDirectory = 0x10;

// The attribute bits of a path, or -1 when it does not exist.
qint32 PathAttributes(const QString& path);

class clsFindFile {
public:
    // A non-empty pattern ("folder/*.*", "folder/name") starts a new search and returns its first
    // entry; an empty pattern returns the next entry of the current search. Empty text = no more.
    QString List(const QString& pattern);
    qint32 FileAttributes() const { return fileAttributes_; }
    bool IfDirExists(const QString& path) const;
    bool IfFileExists(const QString& path) const;

private:
    QString folder_;
    QStringList entries_;
    int next_ = 0;
    qint32 fileAttributes_ = -1;
};

bool DirExists(const QString& path);
bool FileExists(const QString& path);
QString GetFullPath(const QString& path, const QString& fallback);
bool EnsurePathExists(const QString& path, bool isFile);
bool SetDirBlank(const QString& folder);
bool SetFileBlank(const QString& path);
bool SetFileWritable(const QString& path);

}  // namespace ruvo::frontend
