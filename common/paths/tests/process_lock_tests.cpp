// The lock file that keeps a second copy of a program out: who gets it, what the loser learns, and
// that a holder's end (however it ends) frees it.
#include "paths/process_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ruvo::paths::ProcessLock;
using Outcome = ProcessLock::Outcome;

class ProcessLockTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString path_ = dir_.filePath(QStringLiteral("VAR.lock"));
};

TEST_F(ProcessLockTest, SecondHolderLearnsTheFirstAndGetsItAfterTheUnlock) {
    ProcessLock first(path_), second(path_);
    qint64 holder = -1;
    ASSERT_EQ(first.TryLock(holder), Outcome::Taken);
    EXPECT_EQ(holder, 0);
    EXPECT_EQ(first.TryLock(holder), Outcome::Taken);  // held already: still its own
    EXPECT_EQ(second.TryLock(holder), Outcome::HeldElsewhere);
    EXPECT_EQ(holder, qint64(getpid()));
    EXPECT_FALSE(second.IsLocked());
    first.Unlock();
    EXPECT_FALSE(QFile::exists(path_));
    EXPECT_EQ(second.TryLock(holder), Outcome::Taken);
    EXPECT_TRUE(second.IsLocked());
}

// Whatever an earlier program left in the file (another lock format, nothing, a number of a
// process long gone), a lock nobody holds is taken.
TEST_F(ProcessLockTest, LeftoverFileIsTakenOver) {
    for (const QByteArray& leftover : {QByteArray("4242\nTOVRA\nhost\n"), QByteArray(),
                                       QByteArray("not a number"), QByteArray("999999999\n")}) {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(leftover);
        file.close();
        ProcessLock lock(path_);
        qint64 holder = -1;
        EXPECT_EQ(lock.TryLock(holder), Outcome::Taken) << leftover.constData();
    }
}

TEST_F(ProcessLockTest, FolderWithoutRoomIsUnavailable) {
    ProcessLock lock(dir_.filePath(QStringLiteral("missing/VAR.lock")));
    qint64 holder = -1;
    EXPECT_EQ(lock.TryLock(holder), Outcome::Unavailable);
    EXPECT_EQ(holder, 0);
    EXPECT_FALSE(lock.IsLocked());
}

// A holder killed without a word frees the lock at once; while it lives, it is named.
TEST_F(ProcessLockTest, KilledHolderFreesTheLock) {
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProcessLock lock(path_);
        qint64 holder = 0;
        const char taken = lock.TryLock(holder) == Outcome::Taken ? 'y' : 'n';
        if (write(toParent[1], &taken, 1) != 1) _exit(2);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(toParent[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    ProcessLock lock(path_);
    qint64 holder = -1;
    EXPECT_EQ(lock.TryLock(holder), Outcome::HeldElsewhere);
    EXPECT_EQ(holder, qint64(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(toParent[0]);
    close(toParent[1]);
    EXPECT_EQ(lock.TryLock(holder), Outcome::Taken);
}

}  // namespace
