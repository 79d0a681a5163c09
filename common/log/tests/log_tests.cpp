// Debug log line format, error file replacement and the error reporter, in a scratch folder.
#include "log/log.h"
#include "testing/work_folder_test.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class LogTest : public ruvo::testing::WorkFolderTest {
protected:
    LogTest() : WorkFolderTest("MIREL") {}
    void TearDown() override {
        ruvo::SetErrorBoxPresenter({});
        WorkFolderTest::TearDown();
    }
};

TEST_F(LogTest, LinesHaveProgramTimeTagTextAndCrLf) {
    ruvo::WriteLog("DispatchCmd", "DATA=x\ty");
    ruvo::WriteLog("", "");
    const QString log = QString::fromUtf8(read(ruvo::kLogFilePath));
    const QStringList lines = log.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    static const QRegularExpression first(
        R"(^MIREL\t\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\tDispatchCmd\tDATA=x\ty$)");
    EXPECT_TRUE(first.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1].count('\t'), 3) << "empty tag and text still give four fields";
    EXPECT_TRUE(lines[1].endsWith("\t\t"));
}

TEST_F(LogTest, TextIsWrittenAsUtf8AndMultiLineTextsContinue) {
    ruvo::WriteLog("PLSQL_END", "ORA-06550: 行\nPLS-00103");
    const QString log = QString::fromUtf8(read(ruvo::kLogFilePath));
    EXPECT_TRUE(log.endsWith("\tPLSQL_END\tORA-06550: 行\nPLS-00103\r\n"));
}

TEST_F(LogTest, MissingWorkFolderLosesTheLineQuietly) {
    QDir("VAR").removeRecursively();
    ruvo::WriteLog("Main", "Kicked:");
    ruvo::WriteErrMsg("lost");
    EXPECT_FALSE(QFile::exists(ruvo::kLogFilePath));
}

TEST_F(LogTest, ErrorFileHoldsOnlyTheLastText) {
    ruvo::WriteErrMsg("first");
    ruvo::WriteErrMsg("ORA-01476: divisor is equal to zero");
    EXPECT_EQ(read(ruvo::kErrMsgFilePath), QByteArray("ORA-01476: divisor is equal to zero\r\n"));
}

TEST_F(LogTest, ReadOnlyErrorFileIsRewritten) {
    ruvo::WriteErrMsg("old");
    ASSERT_EQ(::chmod(ruvo::kErrMsgFilePath.toLocal8Bit().constData(), 0444), 0);
    ruvo::WriteErrMsg("new");
    EXPECT_EQ(read(ruvo::kErrMsgFilePath), QByteArray("new\r\n"));
}

mode_t permissions(const QString& path) {
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0) return mode_t(-1);
    return st.st_mode & 07777;
}

// The files carry statements and database messages of the user's programs: other local users
// may not read them, whatever umask the program was started with.
TEST_F(LogTest, FilesAreCreatedReadableByTheirOwnerOnly) {
    const mode_t previous = ::umask(0);
    ruvo::WriteLog("Main", "Kicked:");
    ruvo::WriteErrMsg("ORA-01017: invalid username/password; logon denied");
    ::umask(previous);
    EXPECT_EQ(permissions(ruvo::kLogFilePath), mode_t(0600));
    EXPECT_EQ(permissions(ruvo::kErrMsgFilePath), mode_t(0600));

    // A read-only error file made writable again for its rewrite is not opened to others either.
    ASSERT_EQ(::chmod(ruvo::kErrMsgFilePath.toLocal8Bit().constData(), 0400), 0);
    ruvo::WriteErrMsg("again");
    EXPECT_EQ(read(ruvo::kErrMsgFilePath), QByteArray("again\r\n"));
    EXPECT_EQ(permissions(ruvo::kErrMsgFilePath) & 077, mode_t(0));
}

TEST_F(LogTest, ReportErrorShowsTheBoxFirstThenLogsOneLine) {
    QStringList events;
    ruvo::SetErrorBoxPresenter([&](const QString& text) {
        events << "box:" + text +
                      (QFile::exists(ruvo::kLogFilePath) ? ":logged" : ":not yet logged");
    });
    ruvo::ReportError("InitFiles",
                      ruvo::Error(-20001, "MIREL.SetCommand", "サイズが大きいため送信できません。"),
                      true);
    ruvo::ReportError("Main", ruvo::Error(13, "", "Type mismatch"), false);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0], "box:サイズが大きいため送信できません。:not yet logged");
    const QStringList lines =
        QString::fromUtf8(read(ruvo::kLogFilePath)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[0].endsWith("\tERR_HNLDR in:InitFiles\t-20001 サイズが大きいため送信できません。"));
    EXPECT_TRUE(lines[1].endsWith("\tERR_HNLDR in:Main\t13 Type mismatch"));
}

struct SuffixCase {
    const char* text;
    const char* appended;
    const char* removed;
};

class SuffixTest : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SuffixTest, AddsOrRemovesExactlyOneCharacter) {
    const SuffixCase& c = GetParam();
    EXPECT_EQ(ruvo::AppendIfMissing(c.text, '/'), QString(c.appended));
    EXPECT_EQ(ruvo::RemoveTrailing(c.text, '/'), QString(c.removed));
}

INSTANTIATE_TEST_SUITE_P(Paths, SuffixTest,
                         ::testing::Values(SuffixCase{"", "/", ""},
                                           SuffixCase{"/opt/ruvo", "/opt/ruvo/", "/opt/ruvo"},
                                           SuffixCase{"/opt/ruvo/", "/opt/ruvo/", "/opt/ruvo"},
                                           SuffixCase{"a//", "a//", "a/"}));

}  // namespace
