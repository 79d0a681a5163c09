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

// The lock lies in the current directory when the window is made: the program folder.
WorkFolderLock::WorkFolderLock() : lock_(QDir::current().absoluteFilePath(kWorkFolderLockPath)) {}

bool WorkFolderLock::TryLock(qint64& holderPid) {
    return lock_.TryLock(holderPid) == paths::ProcessLock::Outcome::Taken;
}

void WorkFolderLock::Unlock() { lock_.Unlock(); }

}  // namespace ruvo::frontend
