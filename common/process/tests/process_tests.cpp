// Exec and ShellOpen against real programs, in a scratch folder that is the current directory.
#include "log/log.h"
#include "process/process.h"
#include "testing/work_folder_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each test runs in the base fixture's scratch folder `dir`, which is also the current directory;
// path() names files inside it by absolute path, so children can write there wherever they run.
class ExecTest : public ruvo::testing::WorkFolderTest {
protected:
    // Runs commandLine, expects it to start and end within 5 s; answers its exit code.
    static int run(const QString& commandLine) {
        // The outputs start at -1 so that the zeros expected afterwards prove Exec wrote them.
        qint32 pid = -1, tid = -1, thread = -1;
        ruvo::ProcessHandle handle;
        const qint32 ret = ruvo::Exec(commandLine, pid, tid, handle, thread);
        EXPECT_NE(ret, 0) << commandLine.toStdString();
        EXPECT_EQ(pid, ret);
        EXPECT_EQ(tid, 0);
        EXPECT_EQ(thread, 0);
        // The 5 s bound keeps a hung child from stalling the suite; a time-out leaves ExitCode()
        // empty, so run() answers -1 rather than a plausible exit code.
        EXPECT_TRUE(handle.Wait(5000));
        return handle.ExitCode().value_or(-1);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ExecTest, StartsTheProgramAndTheHandleReportsItsExit) {
    qint32 pid = 0, tid = -1, thread = -1;
    ruvo::ProcessHandle handle;
    const qint32 ret = ruvo::Exec("/bin/sh -c \"exit 3\"", pid, tid, handle, thread);
    ASSERT_GT(ret, 0);
    EXPECT_EQ(pid, ret);
    EXPECT_EQ(tid, 0);
    EXPECT_EQ(thread, 0);
    ASSERT_TRUE(handle.IsOpen());
    ASSERT_TRUE(handle.Wait(5000));
    EXPECT_EQ(handle.ExitCode(), 3);
    // Wait(0) does not block, and after the reaping wait it must still answer true because the
    // handle keeps the ended state.
    EXPECT_TRUE(handle.Wait(0)) << "an ended process stays ended";
    // The log record ends with TAB, "Exec", TAB, the command line, " ret:" and the id, then CRLF;
    // for id 4242 it ends in "ret:4242\r\n".
    EXPECT_TRUE(
        read(ruvo::kLogFilePath)
            .endsWith("\tExec\t/bin/sh -c \"exit 3\" ret:" + QByteArray::number(ret) + "\r\n"));
}

TEST_F(ExecTest, ChildRunsInTheCallersDirectory) {
    // The root folder loses its only "/" to the trailing-separator rule and must still be kept.
    for (const QString& folder : {dir.path(), QString("/")}) {
        ASSERT_TRUE(QDir::setCurrent(folder));
        // The output file is named by absolute path, so the child finds it even while its own
        // directory is "/".
        EXPECT_EQ(run("/bin/sh -c \"pwd > '" + path("cwd.txt") + "'\""), 0);
        EXPECT_EQ(QString::fromLocal8Bit(read(path("cwd.txt")).trimmed()),
                  QFileInfo(folder).canonicalFilePath());
    }
}

TEST_F(ExecTest, UnquotedProgramPathWithBlanks) {
    ASSERT_TRUE(QDir().mkpath(path("program folder")));
    // A copy of the shell under a name with blanks, passed unquoted, makes Exec try shorter
    // prefixes of the line before the whole path is found to be executable.
    ASSERT_TRUE(QFile::copy("/bin/sh", path("program folder/my shell")));
    EXPECT_EQ(run(path("program folder/my shell") + " -c \"exit 7\""), 7);
}

TEST_F(ExecTest, NoDescriptorOtherThanTheStandardOnesIsInherited) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);  // deliberately without close-on-exec
    // Descriptor 57 sits well above the pipe's own numbers, so the child must not inherit high
    // descriptors either, not just the low ones.
    const int high = ::dup2(fds[0], 57);
    ASSERT_EQ(high, 57);
    // The check exits 0 only when fd 2 is visible and none of the three pipe descriptors are;
    // requiring fd 2 rules out a /proc that shows no descriptors at all.
    const QString check = QString(
                              "/bin/sh -c \"[ -e /proc/self/fd/2 ] && [ ! -e /proc/self/fd/%1 ] && "
                              "[ ! -e /proc/self/fd/%2 ] && [ ! -e /proc/self/fd/57 ]\"")
                              .arg(fds[0])
                              .arg(fds[1]);
    EXPECT_EQ(run(check), 0);
    ::close(fds[0]);
    ::close(fds[1]);
    ::close(high);
}

TEST_F(ExecTest, MissingProgramGivesZeroEverywhere) {
    QFile plain(path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The three lines fail in different ways: a folder that does not exist, an existing empty file
    // without the execute bit, and an empty line.
    for (const QString& line :
         {QString("/no such folder/MIREL -DEBUG 60001"), path("plain.txt"), QString()}) {
        qint32 pid = -1, tid = -1, thread = -1;
        ruvo::ProcessHandle handle;
        EXPECT_EQ(ruvo::Exec(line, pid, tid, handle, thread), 0) << line.toStdString();
        EXPECT_EQ(pid, 0);
        EXPECT_EQ(tid, 0);
        EXPECT_EQ(thread, 0);
        EXPECT_FALSE(handle.IsOpen());
        // A failed start is logged too, with ret:0.
        EXPECT_TRUE(read(ruvo::kLogFilePath).endsWith("\tExec\t" + line.toUtf8() + " ret:0\r\n"));
    }
}

TEST_F(ExecTest, TerminateEndsASleepingChildAndClosingDoesNot) {
    qint32 pid = 0, tid = 0, thread = 0;
    ruvo::ProcessHandle handle;
    ASSERT_NE(ruvo::Exec("/bin/sleep 30", pid, tid, handle, thread), 0);
    EXPECT_FALSE(handle.Wait(50));
    EXPECT_FALSE(handle.ExitCode().has_value());
    ASSERT_TRUE(handle.Terminate());
    ASSERT_TRUE(handle.Wait(5000));
    // SIGKILL is signal 9, so the expected code is 128 + 9 = 137.
    EXPECT_EQ(handle.ExitCode(), 128 + SIGKILL);

    ASSERT_NE(ruvo::Exec("/bin/sleep 30", pid, tid, handle, thread), 0);
    handle.Close();
    EXPECT_FALSE(handle.IsOpen());
    // kill with signal 0 only checks that the id still exists; the process is then killed so it
    // does not outlive the test for 30 s.
    EXPECT_EQ(::kill(pid, 0), 0) << "closing the handle must leave the process running";
    ::kill(pid, SIGKILL);
}

TEST_F(ExecTest, ShellOpenRefusesMissingDocuments) {
    // In turn: a missing folder, a missing file in an existing folder, and an empty file name.
    EXPECT_FALSE(ruvo::ShellOpen(path("no such folder"), "index.html", "", 1));
    EXPECT_FALSE(ruvo::ShellOpen(dir.path(), "index.html", "", 1));
    EXPECT_FALSE(ruvo::ShellOpen(dir.path(), "", "", 1));
}

TEST_F(ExecTest, ShellOpenHandsTheDocumentToTheDesktopOpener) {
    // A stand-in xdg-open first in PATH records what it was asked to open.
    ASSERT_TRUE(QDir().mkpath(path("bin")));
    QFile opener(path("bin/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script writes to a temporary name and renames it, so opened.txt appears only when
    // complete and the poll below never reads half a line.
    opener.write(("#!/bin/sh\necho \"$1\" > '" + path("opened.tmp") + "' && mv '" +
                  path("opened.tmp") + "' '" + path("opened.txt") + "'\n")
                     .toUtf8());
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(path("help")));
    QFile index(path("help/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(path("bin")) + ":" + oldPath);
    const bool accepted = ruvo::ShellOpen(path("help"), "index.html", "", 1);
    // PATH is restored before any assertion can end the test early.
    qputenv("PATH", oldPath);
    ASSERT_TRUE(accepted);
    // The opener runs detached, so the result is polled for up to 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && !QFile::exists(path("opened.txt")); ++i) QThread::msleep(10);
    EXPECT_EQ(read(path("opened.txt")).trimmed(), QFile::encodeName(path("help/index.html")));
}

}  // namespace
