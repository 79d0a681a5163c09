// An exclusive lock held by one process through a lock file: the kernel's flock(2) on the open
// file, so a holder that dies releases it at once and no stale file ever needs judging. Taking it
// writes the holder's process id into the file but never syncs it to disk: the id only names the
// holder to a process that finds the lock taken, and a program start must not wait on the disk.
#pragma once

#include <QString>

namespace ruvo::paths {

class ProcessLock {
public:
    enum class Outcome { Taken, HeldElsewhere, Unavailable };

    explicit ProcessLock(QString path) : path_(std::move(path)) {}
    ~ProcessLock() { Unlock(); }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Taken (also when this object holds it already), HeldElsewhere with holderPid naming the
    // holder (0 when its file names none), or Unavailable when no lock file can be made there.
    Outcome TryLock(qint64& holderPid);
    // Removes the file and lets go; nothing happens when this object does not hold the lock.
    void Unlock();
    bool IsLocked() const { return fd_ >= 0; }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace ruvo::paths
