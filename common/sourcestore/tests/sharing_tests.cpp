// The store shared by two processes: a second program (store_holder) holds a record set while
// this one opens, clears and re-creates. The two synchronise through pipes, never through timing
// alone: the holder says "held" once its set is open and "releasing" just before it closes it.
#include "store_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class Holder {
public:
    Holder(const char* folder, const char* key) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(RUVO_STORE_HOLDER), const_cast<char*>(folder),
                        const_cast<char*>(key), nullptr};
        if (::posix_spawn(&pid_, RUVO_STORE_HOLDER, &actions, nullptr, argv, environ) != 0)
            pid_ = 0;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toHolder_ = in[1];
        fromHolder_ = out[0];
    }
    ~Holder() {
        ::close(toHolder_);  // end of input: a holder still waiting lets go and ends
        ::close(fromHolder_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }

    // The next line from the holder, waiting at most timeoutMs for each piece of it.
    QByteArray readLine(int timeoutMs = 10000) {
        QByteArray line;
        char c = 0;
        while (waitReadable(timeoutMs) && ::read(fromHolder_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Whatever the holder has written by now, without waiting.
    QByteArray writtenSoFar() {
        QByteArray bytes;
        char c = 0;
        while (waitReadable(0) && ::read(fromHolder_, &c, 1) == 1) bytes += c;
        return bytes;
    }
    void send(const QByteArray& line) {
        ASSERT_EQ(::write(toHolder_, line.constData(), line.size()), line.size());
    }
    int exitCode() {
        int status = 0;
        if (::waitpid(std::exchange(pid_, 0), &status, 0) <= 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    bool waitReadable(int timeoutMs) {
        pollfd pfd{fromHolder_, POLLIN, 0};
        return ::poll(&pfd, 1, timeoutMs) == 1;
    }

    pid_t pid_ = 0;
    int toHolder_ = -1;
    int fromHolder_ = -1;
};

TEST_F(StoreTest, ClearWaitsUntilTheOtherProcessLetsGo) {
    ASSERT_TRUE(db.OpenSourceRecordset("APP@@PAYROLL_2"));
    ASSERT_TRUE(db.AppendSource(1, "old"));
    // Clear closes its own handle before deleting, so the other program can only take the file in
    // that moment. The test makes the moment last: the file is replaced under the open set and
    // the holder locks the new one.
    ASSERT_TRUE(QFile::remove("VAR/APP@@PAYROLL_2.SourceDb"));
    Holder holder("VAR", "APP@@PAYROLL_2");
    ASSERT_EQ(holder.readLine(), "held");

    ruvo::CTextSourceDB other;
    ASSERT_TRUE(other.OpenDB("VAR/SOURCEDB.MDB"));
    EXPECT_FALSE(other.OpenSourceRecordset("APP@@PAYROLL_2")) << "the holder has it";
    EXPECT_EQ(errorLines("ISourceDB_OpenSourceRecordset"), 1);

    holder.send("release 300\n");
    EXPECT_TRUE(db.ClearSourceRecordset());
    EXPECT_EQ(holder.writtenSoFar(), "releasing\n")
        << "Clear must not succeed while the holder has the file";
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(errorLines("ISourceDB_ClearSourceRecoredset"), 0);

    EXPECT_TRUE(db.Eof());
    ASSERT_TRUE(db.AppendSource(1, "new"));
    ASSERT_TRUE(db.CloseSourceRecordset());
    EXPECT_EQ(read("VAR/APP@@PAYROLL_2.SourceDb"), raw("\x01\x00\x00\x00\x03\x00"
                                                       "new"));
}

TEST_F(StoreTest, IndexHeldByAnotherProcessRefusesCreateDB) {
    // The holder opens the index file itself as its record set.
    Holder holder("VAR", "SOURCENAME");
    ASSERT_EQ(holder.readLine(), "held");
    EXPECT_FALSE(db.CreateDB("VAR/SOURCEDB.MDB"));
    EXPECT_EQ(errorLines("ISourceDB_CreateDB"), 1);
    EXPECT_NE(read("VAR/SOURCENAME.SourceDb"), QByteArray())
        << "a refused CreateDB truncates nothing";

    holder.send("release 0\n");
    ASSERT_EQ(holder.readLine(), "releasing");
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_TRUE(db.CreateDB("VAR/SOURCEDB.MDB"));
    EXPECT_EQ(read("VAR/SOURCENAME.SourceDb"), QByteArray());
}

TEST_F(StoreTest, ClearGivesUpAfterOneHundredAttempts) {
    ASSERT_TRUE(db.OpenSourceRecordset("U"));
    ASSERT_TRUE(QFile::remove("VAR/U.SourceDb"));
    ruvo::CTextSourceDB other;  // a lock conflicts with any other open, in this process too
    ASSERT_TRUE(other.OpenDB("VAR/SOURCEDB.MDB"));
    ASSERT_TRUE(other.OpenSourceRecordset("U"));

    EXPECT_FALSE(db.ClearSourceRecordset());
    EXPECT_EQ(errorLines("ISourceDB_ClearSourceRecoredset"), 1);
    EXPECT_EQ(errorLines(), 1);
    EXPECT_FALSE(db.AppendSource(1, "x")) << "the record set stays closed";
    EXPECT_TRUE(other.AppendSource(1, "the holder's file is untouched"));
}

}  // namespace
