// The helpers report their own failures and never raise, so a failed step simply makes the whole
// answer false; the debug start then tells the developer.
#include "controller/work_files.h"

#include "log/log.h"
#include "util/file_system.h"

#include <QDir>
#include <QFile>

namespace ruvo::frontend {

bool InitFiles(std::unique_ptr<ISourceDB>& store) {
    bool ok = EnsurePathExists(kWorkFolder, false);
    // The work files hold sources, values and results of the user's session: owner only, whatever
    // the umask or an older folder's mode.
    ok = QFile::setPermissions(kWorkFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner) &&
         ok;
    ok = SetDirBlank(kWorkFolder) && ok;
    ok = SetFileBlank(kLogFilePath) && ok;
    ok = SetFileBlank(kErrMsgFilePath) && ok;
    if (!ok) return false;
    store = std::make_unique<CTextSourceDB>();
    return store->CreateDB(kSourceDbPath);
}

// The lock lies in the current directory when the window is made: the program folder. A run may
// last any time, so the lock never goes stale by age.
WorkFolderLock::WorkFolderLock() : lock_(QDir::current().absoluteFilePath(kWorkFolderLockPath)) {
    lock_.setStaleLockTime(0);
}

bool WorkFolderLock::TryLock(qint64& holderPid) {
    holderPid = 0;
    if (lock_.isLocked() || lock_.tryLock(0)) return true;
    QString host, application;
    lock_.getLockInfo(&holderPid, &host, &application);
    return false;
}

void WorkFolderLock::Unlock() {
    if (lock_.isLocked()) lock_.unlock();
}

}  // namespace ruvo::frontend
