// The work folder VAR, rebuilt at every debug start so that the debug log, the error file and the
// source store cover one run only.
#pragma once

#include "paths/process_lock.h"
#include "sourcestore/sourcestore.h"

#include <memory>

namespace ruvo::frontend {

inline const QString kWorkFolder = QStringLiteral("VAR");
inline const QString kSourceDbPath = QStringLiteral("VAR/SOURCEDB.MDB");
inline const QString kWorkFolderLockPath = QStringLiteral("VAR.lock");

// Empties VAR (creating it when missing), creates empty LOGFILE.DAT and ERRMSG.DAT and a new
// source store in `store`. False when any of it failed.
bool InitFiles(std::unique_ptr<ISourceDB>& store);

// Keeps two windows of one program folder from sharing the work folder and the port: the window
// whose run uses them holds the lock (VAR.lock beside VAR) from its start until the run has ended
// and its agents are gone. A holder that died leaves a lock the next window takes over.
class WorkFolderLock {
public:
    WorkFolderLock();
    // True when this window holds the lock afterwards; otherwise holderPid names the window's
    // process that holds it (0 when unknown).
    bool TryLock(qint64& holderPid);
    void Unlock();
    bool IsLocked() const { return lock_.IsLocked(); }

private:
    paths::ProcessLock lock_;
};

}  // namespace ruvo::frontend
