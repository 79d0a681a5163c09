// Unit tests of the stub's logic: the statement rewriting, the replacement blocks for a statement
// that does not compile, TOVRA's two command lines, the install folder, and the whole DbgExecuteSQL
// sequence on a scripted database and desktop (each path through the developer's answers and the
// session's failures, as one ordered list of what happened).
#include "format_sql.h"
#include "install_setting.h"
#include "oracle/database_error.h"
#include "ruvo_stub.h"
#include "tovra_command_line.h"
#include "testing/case_name.h"

#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <deque>
#include <map>
#include <ostream>

// Readable failure output for texts.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ruvo::stub {
namespace {

// ---------------------------------------------------------------- FormatSQL

struct FormatCase {
    // The case's label; the instantiation below passes CaseName as the name generator, so each
    // label must be a valid, unique test name.
    const char* name;
    QString input;
    QString expected;
};

class FormatSqlTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatSqlTest, RewritesOneStatementPerLine) {
    // The comparison is exact, so every blank and every added "\n" in the expected text counts.
    EXPECT_EQ(FormatSQL(GetParam().input), GetParam().expected);
}

// The expected texts trace FormatSQL's rules. A CR LF pair, a lone LF and a lone CR each become
// one blank outside quotes and comments: "select a\r\nfrom t" gives "select a from t". A semicolon
// outside a quoted literal, a quoted name or a comment gets "\n" after it, so "a;\nb;\rc" gives
// "a;\n b;\n c". Inside quotes, breaks and semicolons stay as they are, and an unclosed quote
// keeps the rest unchanged. A line comment's closing CR LF becomes a single "\n", while a break
// inside a block comment becomes a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatSqlTest,
    ::testing::Values(FormatCase{"QuotedSemicolonKeepsItsLine",
                                 QStringLiteral("begin\r\nx := 'a;b';\r\ny := 1;\r\nend;"),
                                 QStringLiteral("begin x := 'a;b';\n y := 1;\n end;\n")},
                      FormatCase{"LineBreakBecomesABlank", QStringLiteral("select a\r\nfrom t"),
                                 QStringLiteral("select a from t")},
                      FormatCase{"NoSemicolonNoLineFeed", QStringLiteral("select 1 from dual"),
                                 QStringLiteral("select 1 from dual")},
                      FormatCase{"LoneLfAndCrBecomeBlanks", QStringLiteral("a;\nb;\rc"),
                                 QStringLiteral("a;\n b;\n c")},
                      FormatCase{"DoubledQuoteFlipsTwice",
                                 QStringLiteral("x := '''';y := 'it''s;';"),
                                 QStringLiteral("x := '''';\ny := 'it''s;';\n")},
                      FormatCase{"UnclosedQuoteSwallowsTheRest", QStringLiteral("x := 'a;b;"),
                                 QStringLiteral("x := 'a;b;")},
                      FormatCase{"LineBreakInALiteralIsPartOfItsValue",
                                 QStringLiteral("x := 'a\r\nb;c';\ny := 1;"),
                                 QStringLiteral("x := 'a\r\nb;c';\n y := 1;\n")},
                      FormatCase{"QuotedNameKeepsItsSemicolon",
                                 QStringLiteral("select \"a;b\" from t;"),
                                 QStringLiteral("select \"a;b\" from t;\n")},
                      FormatCase{"LineCommentEndsAtItsBreak",
                                 QStringLiteral("begin -- don't; stop\r\nx := 1; end;"),
                                 QStringLiteral("begin -- don't; stop\nx := 1;\n end;\n")},
                      FormatCase{"BlockCommentSpansLines",
                                 QStringLiteral("begin /* it's;\n done */ x := 1; end;"),
                                 QStringLiteral("begin /* it's;  done */ x := 1;\n end;\n")},
                      FormatCase{"Empty", QString(), QString()}),
    ruvo::testing::CaseName());

// ---------------------------------------------------------------- replacement blocks

TEST(ParseErrorBlockTest, DescriptionBecomesCommentLines) {
    // Three lines joined by "\n", the form in which a compile error's description arrives.
    const QString description = QStringLiteral(
        "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NOPE' must be declared\nORA-06550: line 1, column 7:");
    // Each description line becomes a "--" comment line under a two-line header; the first
    // description line comes out with four dashes. The block ends in "begin null; end; " with its
    // trailing blank.
    EXPECT_EQ(ParseErrorBlock(description),
              QStringLiteral("--以下の解析エラーが発生したためPL/SQLブロックを実行できません。\n"
                             "--PL/SQLブロックを書き換えました。\n"
                             "----ORA-06550: line 1, column 7:\n"
                             "--PLS-00201: identifier 'NOPE' must be declared\n"
                             "--ORA-06550: line 1, column 7:\n"
                             "begin null; end; "));
    // Takes no description: one header comment line and the same empty block.
    EXPECT_EQ(ParseErrorFallbackBlock(),
              QStringLiteral(
                  "--解析エラーが発生したためPL/SQLブロックを実行できません。\nbegin null; end; "));
}

// ---------------------------------------------------------------- TOVRA command lines

TEST(TovraCommandLineTest, ConnectionKeysOnlyWithAUserAndNeverThePassword) {
    // With no user, only DBGID is written and the service "ORCL" is dropped.
    EXPECT_EQ(TovraCommandLine(QStringLiteral("/opt/ruvo/"), QStringLiteral("0A2F"), QString(),
                               QStringLiteral("ORCL")),
              QStringLiteral("\"/opt/ruvo/TOVRA\" DBGID=0A2F"));
    // No user means no password is handed over, even a non-empty one.
    EXPECT_EQ(TovraPassword(QString(), QStringLiteral("pw")), std::nullopt);
    // With a user but an empty service, DBID= is still written, with nothing after it.
    EXPECT_EQ(TovraCommandLine(QStringLiteral("/opt/ruvo/"), QStringLiteral("0A2F"),
                               QStringLiteral("scott"), QString()),
              QStringLiteral("\"/opt/ruvo/TOVRA\" DBGID=0A2F DBUSER=scott DBID="));
    // A user with an empty password gives an engaged optional holding an empty string, not
    // nullopt.
    EXPECT_EQ(TovraPassword(QStringLiteral("scott"), QString()), std::optional<QString>(QString()));
}

TEST(TovraCommandLineTest, ValuesUnquotedAndDetachAppended) {
    const QString first =
        TovraCommandLine(QStringLiteral("/my tools/ruvo/"), QStringLiteral("id 1"),
                         QStringLiteral("scott"), QStringLiteral("ORCL"));
    // Only the program path is quoted; "id 1" goes out with its blank, unquoted.
    EXPECT_EQ(first, QStringLiteral("\"/my tools/ruvo/TOVRA\" DBGID=id 1 DBUSER=scott DBID=ORCL"));
    // The detach line is the attach line unchanged, plus " DBGOFF".
    EXPECT_EQ(TovraDetachCommandLine(first), first + QStringLiteral(" DBGOFF"));
}

// ---------------------------------------------------------------- install folder

class InstallSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        // Points native user-scope settings at the temporary folder, so each test starts with no
        // install setting and never touches the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    }
    // Removed when the fixture is destroyed, which gives the next test an empty folder.
    QTemporaryDir config;
};

TEST_F(InstallSettingTest, GetInstallDirFallsBackToTheStubFolderAndEndsWithASlash) {
    // With no setting, the stub's own folder is used, with a slash added.
    EXPECT_EQ(GetInstallDir(QStringLiteral("/usr/lib/ruvo")), QStringLiteral("/usr/lib/ruvo/"));
    WriteInstallDirSetting(QStringLiteral("/opt/ruvo"));
    EXPECT_EQ(GetInstallDir(QStringLiteral("/usr/lib/ruvo")), QStringLiteral("/opt/ruvo/"));
    // A setting that already ends with a slash does not get a second one.
    WriteInstallDirSetting(QStringLiteral("/opt/ruvo/"));
    EXPECT_EQ(GetInstallDir(QStringLiteral("/usr/lib/ruvo")), QStringLiteral("/opt/ruvo/"));
    WriteInstallDirSetting(QString());  // an emptied setting means "not installed"
    // The fallback's own slash is not doubled either.
    EXPECT_EQ(GetInstallDir(QStringLiteral("/usr/lib/ruvo/")), QStringLiteral("/usr/lib/ruvo/"));
}

// ---------------------------------------------------------------- DbgExecuteSQL

using Events = std::vector<QString>;

// Records every statement; statements containing a key of `failures` raise its error (and leave it
// as the last server error, as a database does).
class ScriptedDatabase final : public oracle::Database {
public:
    explicit ScriptedDatabase(Events& events) : events_(events) {}

    // A statement fails if it contains a key as a substring. std::map walks its keys in sorted
    // order, so when several keys match, the first in that order decides the error.
    std::map<QString, oracle::DatabaseError> failures;
    // Every statement that succeeds returns this count, which is why the runs that execute the
    // statement expect 7.
    qint64 rows = 7;

    qint64 ExecuteSQL(const QString& sql) override {
        // Recorded before the failure check, so a statement that raises still shows up in the
        // events.
        events_.push_back(QStringLiteral("sql ") + sql);
        for (const auto& [key, error] : failures) {
            if (!sql.contains(key)) continue;
            // Records the number and position before throwing, so LastServerErr reports them,
            // which lets the tests check that the stub clears it.
            recordServerError(error.number, error.position);
            throw error;
        }
        // Acts as dbms_debug.initialize's session id: "00A1B2" reappears as DBGID=00A1B2 in
        // kAttachLine.
        if (sql.contains(QStringLiteral(":pret:=dbms_debug.initialize")))
            parameters().item(QStringLiteral("pret")).SetValue(QStringLiteral("00A1B2"));
        return rows;
    }
    QString Connect() const override { return QStringLiteral("SCOTT"); }
    std::unique_ptr<oracle::Dynaset> CreateDynaset(const QString&, int) override { return nullptr; }
    std::unique_ptr<oracle::SqlStatement> CreateSQL(const QString&, int) override {
        return nullptr;
    }
    void Close() override {}

private:
    // The fixture's list, shared with ScriptedDesktop so that database and desktop events
    // interleave in one order; the fixture outlives both.
    Events& events_;
};

class ScriptedDesktop final : public StubDesktop {
public:
    explicit ScriptedDesktop(Events& events) : events_(events) {}

    // Consumed from the front, one answer per box; once it is empty, every box returns Ok.
    std::deque<QMessageBox::StandardButton> answers;
    qint32 processId = 4242;  // 0: starting fails

    QMessageBox::StandardButton ShowMessage(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::Icon icon, const QString& title) override {
        // The format behind the expected box lines: the icon and buttons go out as Qt's enum
        // integers, so NoIcon is 0, Information 1, Warning 2, and Ok alone is 1024.
        events_.push_back(QStringLiteral("box %1 %2 %3 %4")
                              .arg(title)
                              .arg(int(icon))
                              .arg(int(buttons))
                              .arg(text));
        if (answers.empty()) return QMessageBox::Ok;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    qint32 StartProgram(const QString& commandLine, const std::optional<QString>& password,
                        ProcessHandle&) override {
        // The password is appended only when one is handed over, which shows that it never appears
        // in the command line itself.
        events_.push_back(QStringLiteral("start ") + commandLine +
                          (password ? QStringLiteral(" with password ") + *password : QString()));
        // Zero tells the stub that the start failed.
        return processId;
    }
    // Returns at once; there is no real process to wait for.
    void WaitForProgram(ProcessHandle&) override { events_.push_back(QStringLiteral("wait")); }

private:
    Events& events_;
};

const QString kStatement = QStringLiteral("begin\r\n  demo_pkg.run(1);\r\nend;");
// Traced from kStatement: the first CR LF becomes a blank in front of the two-blank indent (three
// blanks in all), each semicolon gets "\n", and the second CR LF becomes the blank before "end;".
const QString kFormatted = QStringLiteral("begin   demo_pkg.run(1);\n end;\n");
// Must match the stub's set-up block exactly; it also contains the ":pret:=dbms_debug.initialize"
// text that makes ScriptedDatabase supply the session id.
const QString kInitBlock = QStringLiteral(
    "begin dbms_debug.self_check; dbms_debug.probe_version(:pmajor,:pminor); :pret:=dbms_debug.initialize; end;");
// A confirmation with no icon (0) and Yes, No and Cancel as its buttons.
const QString kConfirm =
    QStringLiteral(
        "box RUVOStub 0 %1 SQLをRUVOで実行しますか？\r\n"
        "SQL文の実行中は、RUVOを閉じるまで待ち状態となりますので注意してください。")
        .arg(int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
// A warning (2) with only an Ok button (1024).
const QString kCannotStart =
    QStringLiteral("box RUVOStub 2 1024 TOVRA.EXEが起動できませんでした。");
// This box has an empty title, hence the two blanks after "box".
const QString kDetach = QStringLiteral(
    "box  0 1024 デバッグ・セッションを切り離します。\r\n"
    "(2回メッセージボックスが表示されますので、OKボタンを押してください。)");
// The path comes from the install setting written in SetUp, and DBGID is the id ScriptedDatabase
// supplied.
const QString kAttachLine =
    QStringLiteral("start \"/opt/ruvo/TOVRA\" DBGID=00A1B2 DBUSER=scott DBID=ORCL");
// Appended because the runs pass the user "scott".
const QString kHandedPassword = QStringLiteral(" with password tiger");

class DbgExecuteSqlTest : public InstallSettingTest {
protected:
    void SetUp() override {
        InstallSettingTest::SetUp();
        // Every expected start line uses /opt/ruvo, not the stub folder /usr/lib/ruvo given to the
        // stub.
        WriteInstallDirSetting(QStringLiteral("/opt/ruvo"));
    }

    qint32 run(QMessageBox::StandardButton answer) {
        // Put in front so that it answers the first box, the confirmation; later boxes get Ok once
        // the queue is empty.
        desktop.answers.push_front(answer);
        // sql is a fixture member, so the tests can check afterwards whether the stub replaced it
        // with its formatted form.
        return stub.DbgExecuteSQL(database, sql, QStringLiteral("scott"), QStringLiteral("tiger"),
                                  QStringLiteral("ORCL"));
    }

    // The events of a debugged run from the confirmation up to switching debugging on.
    Events attachEvents() const {
        // In order: the confirmation, session debugging switched on, the set-up block, TOVRA
        // started to attach with the password, and debugging switched on.
        return {kConfirm, QStringLiteral("sql alter session set plsql_debug=true"),
                QStringLiteral("sql ") + kInitBlock, kAttachLine + kHandedPassword,
                QStringLiteral("sql begin dbms_debug.debug_on; end;")};
    }
    Events detachEvents() const {
        // In order: waiting for the first TOVRA, the detach notice, TOVRA started again with
        // DBGOFF, debugging switched off, and waiting for the second TOVRA.
        return {QStringLiteral("wait"), kDetach,
                kAttachLine + QStringLiteral(" DBGOFF") + kHandedPassword,
                QStringLiteral("sql begin dbms_debug.debug_off; end;"), QStringLiteral("wait")};
    }
    static Events concat(std::initializer_list<Events> parts) {
        Events all;
        for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Declared before database and desktop, which hold references to it; members are built in
    // declaration order.
    Events events;
    ScriptedDatabase database{events};
    ScriptedDesktop desktop{events};
    RUVOStub stub{desktop, QStringLiteral("/usr/lib/ruvo")};
    QString sql = kStatement;
};

TEST_F(DbgExecuteSqlTest, CancelRunsNothing) {
    // Cancel returns 0 and shows an information box (icon 1, Ok only); no SQL runs.
    EXPECT_EQ(run(QMessageBox::Cancel), 0);
    EXPECT_EQ(events, (Events{kConfirm,
                              QStringLiteral("box RUVOStub 1 1024 SQLは実行されませんでした。")}));
    EXPECT_EQ(sql, kStatement);
}

TEST_F(DbgExecuteSqlTest, NoRunsTheStatementAsItIsAndPassesItsErrorThrough) {
    EXPECT_EQ(run(QMessageBox::No), 7);
    // "No" runs the original text, CR LF pairs included, not the formatted one.
    EXPECT_EQ(events, (Events{kConfirm, QStringLiteral("sql ") + kStatement}));
    EXPECT_EQ(sql, kStatement);

    database.failures.emplace(
        QStringLiteral("demo_pkg"),
        oracle::DatabaseError(1476, QStringLiteral("ORA-01476: divisor is equal to zero")));
    try {
        run(QMessageBox::No);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number, 1476);
        // The database's own error reaches the host unchanged, still with the database's source,
        // unlike the debugged run below.
        EXPECT_EQ(e.source, QStringLiteral("ruvo.oracle"));
    }
    EXPECT_EQ(sql, kStatement);
}

TEST_F(DbgExecuteSqlTest, YesDebugsTheFormattedStatementAndDetaches) {
    EXPECT_EQ(run(QMessageBox::Yes), 7);
    EXPECT_EQ(events,
              concat({attachEvents(), {QStringLiteral("sql ") + kFormatted}, detachEvents()}));
    EXPECT_EQ(sql, kFormatted);
    // The set-up bound pret, so this checks that the binds are removed.
    EXPECT_EQ(database.parameters().Count(), 0) << "the debug session's binds are removed";
}

TEST_F(DbgExecuteSqlTest, RuntimeErrorIsRaisedAfterDetachingAndOnlyOnce) {
    database.failures.emplace(
        QStringLiteral("demo_pkg"),
        oracle::DatabaseError(1476, QStringLiteral("ORA-01476: divisor is equal to zero")));
    try {
        run(QMessageBox::Yes);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number, 1476);
        // On the debugged path the error is re-raised under the stub's source, after detaching has
        // run.
        EXPECT_EQ(e.source, QStringLiteral("RUVO Stub Module"));
        EXPECT_EQ(e.description, QStringLiteral("ORA-01476: divisor is equal to zero"));
    }
    EXPECT_EQ(events,
              concat({attachEvents(), {QStringLiteral("sql ") + kFormatted}, detachEvents()}));
    EXPECT_EQ(sql, kFormatted);

    database.failures.clear();
    events.clear();
    // A clean Cancel run returns 0 instead of re-raising the earlier error.
    EXPECT_EQ(run(QMessageBox::Cancel), 0) << "the saved error belongs to the call that saved it";
}

// What the host gets from a call that raised: the error, or number 0 when the call returned.
Error RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e;
    }
    // Returns number 0 with empty texts when nothing was raised, so a test can still check the
    // events after a call that throws.
    return Error(0, QString(), QString());
}

TEST_F(DbgExecuteSqlTest, ParseErrorRunsTheReplacementBlockAndTheHostGetsTheCompileError) {
    const QString message =
        QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00103: Encountered the symbol \"X\"");
    // Unlike the 1476 cases, this error carries a position (7). The replacement block built from
    // the message does not contain "demo_pkg", so it runs without error.
    database.failures.emplace(QStringLiteral("demo_pkg"), oracle::DatabaseError(6550, message, 7));
    const Error raised = RaisedBy([&] { run(QMessageBox::Yes); });
    EXPECT_EQ(raised.number, 6550);
    EXPECT_EQ(raised.source, kStubErrorSource);
    EXPECT_EQ(raised.description, message);
    EXPECT_EQ(events, concat({attachEvents(),
                              {QStringLiteral("sql ") + kFormatted,
                               QStringLiteral("sql ") + ParseErrorBlock(message)},
                              detachEvents()}));
    // The call must leave no server error behind, even though the statement recorded 6550.
    EXPECT_EQ(database.LastServerErr(), 0);
}

TEST_F(DbgExecuteSqlTest, ReplacementBlockThatDoesNotCompileFallsBackToTheShortOne) {
    database.failures.emplace(QStringLiteral("demo_pkg"),
                              oracle::DatabaseError(6550, QStringLiteral("ORA-06550"), 3));
    // The key is a header line that only ParseErrorBlock's output contains, so the replacement
    // fails and the fallback block, which lacks it, succeeds.
    database.failures.emplace(QStringLiteral("--PL/SQLブロックを書き換えました。"),
                              oracle::DatabaseError(6550, QStringLiteral("ORA-06550 again"), 5));
    const Error raised = RaisedBy([&] { run(QMessageBox::Yes); });
    EXPECT_EQ(raised.number, 6550);
    EXPECT_EQ(raised.description, QStringLiteral("ORA-06550"))
        << "the statement's own error, not the replacement's";
    EXPECT_EQ(events,
              concat({attachEvents(),
                      {QStringLiteral("sql ") + kFormatted,
                       QStringLiteral("sql ") + ParseErrorBlock(QStringLiteral("ORA-06550")),
                       QStringLiteral("sql ") + ParseErrorFallbackBlock()},
                      detachEvents()}));
}

TEST_F(DbgExecuteSqlTest, FailedSessionSetupRunsTheStatementUndebugged) {
    database.failures.emplace(
        QStringLiteral("self_check"),
        oracle::DatabaseError(6550, QStringLiteral("ORA-06550: DBMS_DEBUG must be declared"), 7));
    EXPECT_EQ(run(QMessageBox::Yes), 7);
    // After the warning, the original, unformatted text runs without debugging, and TOVRA is never
    // started.
    EXPECT_EQ(events, (Events{kConfirm, QStringLiteral("sql alter session set plsql_debug=true"),
                              QStringLiteral("sql ") + kInitBlock, kCannotStart,
                              QStringLiteral("sql ") + kStatement}));
    EXPECT_EQ(database.parameters().Count(), 0);
    EXPECT_EQ(database.LastServerErr(), 0) << "reset before the undebugged run";
    EXPECT_EQ(sql, kStatement);
}

TEST_F(DbgExecuteSqlTest, TovraThatDoesNotStartRunsTheStatementUndebugged) {
    // Makes StartProgram report failure after the start has been recorded.
    desktop.processId = 0;
    EXPECT_EQ(run(QMessageBox::Yes), 7);
    // The failed start gets no wait and no detach; the statement runs undebugged.
    EXPECT_EQ(events, (Events{kConfirm, QStringLiteral("sql alter session set plsql_debug=true"),
                              QStringLiteral("sql ") + kInitBlock, kAttachLine + kHandedPassword,
                              kCannotStart, QStringLiteral("sql ") + kStatement}));
}

TEST_F(DbgExecuteSqlTest, FailedDebugOnWaitsForTovraButRunsNothingAndDoesNotDetach) {
    database.failures.emplace(QStringLiteral("debug_on"),
                              oracle::DatabaseError(1, QStringLiteral("ORA-00001")));
    // Returns 0: the statement never runs.
    EXPECT_EQ(run(QMessageBox::Yes), 0);
    // Only the wait for the first TOVRA follows; there is no detach sequence.
    EXPECT_EQ(events, concat({attachEvents(), {QStringLiteral("wait")}}));
    EXPECT_EQ(sql, kStatement);
}

TEST_F(DbgExecuteSqlTest, WithoutAUserTheCommandLineHasOnlyTheIdentifier) {
    // Called directly, not through run(), in order to pass an empty user; the queue is empty here,
    // so the answer goes in as its only entry.
    desktop.answers.push_back(QMessageBox::Yes);
    stub.DbgExecuteSQL(database, sql, QString(), QStringLiteral("tiger"), QStringLiteral("ORCL"));
    // Index 3 follows the confirmation, the session setting and the set-up block. With no user,
    // the line has no DBUSER or DBID and no password is handed over.
    EXPECT_EQ(events.at(3), QStringLiteral("start \"/opt/ruvo/TOVRA\" DBGID=00A1B2"));
}

}  // namespace
}  // namespace ruvo::stub
