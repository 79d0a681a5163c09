// What the handlers do beyond one statement: the session's life (logon, password kept out of the
// log, ALREADY_SET, reopening), failures (no session, fields that are no numbers, database errors)
// ending in the specified status with the reply still sent, the block run with its transaction
// ended only after the reply, source fetched into the store, and the work files of the backtrace
// and execute commands.
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "dispatcher.h"
#include "log_lines.h"
#include "protocol/protocol.h"
#include "recording_driver.h"
#include "store_lines.h"
#include "testing/case_name.h"

#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ruvo::agent {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::AppearInOrder;
using testing::Answer;
using testing::Driver;
using testing::InWorkFolder;
using testing::StoredLines;

// Text that handlers log, after their tag, when they run without an open session, as the failure
// table shows.
const QString kNoObject = QStringLiteral("Object variable or With block variable not set");

// Every database error built here has the number 6550 whatever ORA code its text names. That
// number is what appears in lines such as "ERR_HNLDR in:get_runtime_info|6550 ...".
oracle::DatabaseError OraError(const char* text) {
    return oracle::DatabaseError(6550, QString::fromUtf8(text));
}
// Fails sets only the error field of an Answer, so the driver's next statement fails; Values sets
// only the scalar output values.
Answer Fails(const char* text) { return {{}, {}, {}, OraError(text)}; }
Answer Values(QMap<QString, QVariant> values) { return {std::move(values), {}, {}, {}}; }

// Replies land in the driver's call list too, so their order against transactions shows.
class OrderedChannel : public ReplyChannel {
public:
    bool SetCommand(const QString& message) override {
        sent << message;
        Driver().calls.push_back("reply " + message.toStdString());
        return true;
    }
    bool FrontEndLost() override { return lost; }
    QStringList sent;
    bool lost = false;
};

class Handlers : public InWorkFolder {
protected:
    // The work folder is set up first; installing the recording driver then routes every database
    // call the handlers make into Driver().
    void SetUp() override {
        InWorkFolder::SetUp();
        testing::InstallRecordingDriver();
    }

    // A fresh channel per message, so the returned list holds only the replies to this one
    // message, in the order they were sent.
    QStringList Run(const QString& message) {
        OrderedChannel channel;
        DispatchCmd(channel, message);
        return channel.sent;
    }

    // Logs on and requires the plain success reply, then clears calls and binds so a test's
    // expectations see only its own statements.
    void OpenSession() {
        ASSERT_EQ(Run(QStringLiteral("SSN_BEGIN\tORCL\tscott\ttiger")),
                  QStringList{"RE_RESULT\tSSN_BEGIN\t"});
        Driver().calls.clear();
        Driver().binds.clear();
    }

    // Returns "<missing>" when the file cannot be opened, so a missing file and an empty one can
    // be told apart.
    static QByteArray File(const char* path) { return WorkFolderFile(QString::fromLatin1(path)); }
    static QByteArray WorkFolderFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Prepares a file before a handler runs, such as an earlier backtrace, to check whether the
    // handler replaces or keeps it.
    static void Write(const char* path, const QByteArray& content) {
        QFile f(QString::fromLatin1(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // The front end's part of a block run: a fresh store with the block under ENTRYPOINT.
    static void StoreBlock(const QStringList& lines) {
        // CreateDB at kStorePath makes a fresh store, and StoreEntryPoint writes the lines under
        // ENTRYPOINT, where the block run reads them.
        CTextSourceDB store;
        ASSERT_TRUE(store.CreateDB(testing::kStorePath));
        testing::StoreEntryPoint(store, lines);
    }
};

// ---- Session ------------------------------------------------------------------------------------

// The mask has one length for every password, so the log does not tell how long it is.
TEST_F(Handlers, SessionBeginLogsAFixedPasswordMaskAndKeepsAnOpenSession) {
    // The second begin, while a session is open, answers ALREADY_SET without calling the driver.
    // SSN_END closes the session, after which a new logon succeeds, even with a password that
    // contains a space.
    EXPECT_EQ(Run(QStringLiteral("SSN_BEGIN\tORCL\tscott\ttiger")),
              QStringList{"RE_RESULT\tSSN_BEGIN\t"});
    EXPECT_EQ(Run(QStringLiteral("SSN_BEGIN\tOTHER\tsys\tmanager")),
              QStringList{"RE_RESULT\tSSN_BEGIN\tALREADY_SET"});
    EXPECT_EQ(Run(QStringLiteral("SSN_END")), QStringList{"RE_RESULT\tSSN_END\t"});
    EXPECT_EQ(Run(QStringLiteral("SSN_BEGIN\tORCL\tapp\tp@ss word!")),
              QStringList{"RE_RESULT\tSSN_BEGIN\t"});
    EXPECT_THAT(Driver().calls,
                ElementsAre("OpenDatabase ORCL scott/tiger 2", "reply RE_RESULT\tSSN_BEGIN\t",
                            "reply RE_RESULT\tSSN_BEGIN\tALREADY_SET", "Close",
                            "reply RE_RESULT\tSSN_END\t", "OpenDatabase ORCL app/p@ss word! 2",
                            "reply RE_RESULT\tSSN_BEGIN\t"));
    // Both logons log the same eight-asterisk mask. The ALREADY_SET line comes from DispatchCmd
    // with the parameters hidden.
    EXPECT_TRUE(AppearInOrder(Log(), {"SSN_BEGIN|scott/********@ORCL",
                                      "DispatchCmd|SSN_BEGIN(parameters are hidden):ALREADY_SET",
                                      "SSN_BEGIN|app/********@ORCL"}));
    // No log line contains either password anywhere, not just in the SSN_BEGIN lines.
    EXPECT_THAT(Log(), Each(Not(HasSubstr("tiger"))));
    EXPECT_THAT(Log(), Each(Not(HasSubstr("p@ss"))));
}

// A refused logon answers ERR and writes the error text, ending in CRLF, to VAR/ERRMSG.DAT. It
// leaves no session open, so once openError is reset the next begin opens one instead of answering
// ALREADY_SET.
TEST_F(Handlers, RefusedLogonAnswersErrAndTheNextBeginTriesAgain) {
    Driver().openError =
        oracle::DatabaseError(1017,
                              QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_EQ(Run(QStringLiteral("SSN_BEGIN")), QStringList{"RE_RESULT\tSSN_BEGIN\tERR"});
    EXPECT_EQ(File("VAR/ERRMSG.DAT"),
              QByteArray("ORA-01017: invalid username/password; logon denied\r\n"));
    Driver().openError.reset();
    EXPECT_EQ(Run(QStringLiteral("SSN_BEGIN\tORCL\tscott\ttiger")),
              QStringList{"RE_RESULT\tSSN_BEGIN\t"});
    // The begin with no fields opens with an empty database name, user and password.
    EXPECT_THAT(Driver().calls, Contains("OpenDatabase  / 2"));
    EXPECT_TRUE(
        AppearInOrder(Log(), {"SSN_BEGIN|/********@",
                              "SSN_BEGIN|ORA-01017: invalid username/password; logon denied",
                              "DispatchCmd|SSN_BEGIN(parameters are hidden):ERR",
                              "SSN_BEGIN|scott/********@ORCL"}));
}

// ---- Failures -----------------------------------------------------------------------------------

struct FailureCase {
    // Test name, printed by PrintTo and used by CaseName.
    std::string name;
    bool session;                  // a session is open
    std::optional<Answer> answer;  // what the database answers (an error)
    QString message;
    QStringList replies;
    std::string logLine;  // "tag|text" among the handler's lines
    size_t statements;    // statements that reached the database
};

// gtest prints a parameter that fails; this makes it show only the case name, not the raw bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Nine tabs. After "ERR" they make a reply of twelve fields in all: RE_RESULT, the command, the
// status and nine empty fields.
const QString kTwelveEmpty = QStringLiteral("\t\t\t\t\t\t\t\t\t");

// Without a session no statement reaches the database and the kNoObject text is logged. A field
// that is missing or no number logs one fixed text, and a breakpoint line too large logs another,
// with no statement sent. DBG_CONT_EXCEPTION replies as DBG_CONT but logs under its own name,
// while DBG_BACKTRACE2 replies and logs as DBG_BACKTRACE.
std::vector<FailureCase> FailureCases() {
    // Converted once, because the log lines are std::string and the failure log lines are built by
    // concatenation.
    const std::string noObject = kNoObject.toStdString();
    return {
        {"SsnAltWithoutSession",
         false,
         {},
         "SSN_ALT",
         {"RE_RESULT\tSSN_ALT\tERR"},
         "SSN_ALT|" + noObject,
         0},
        {"SsnAttachRefused",
         true,
         Fails("ORA-20000: unknown debug session"),
         "SSN_ATTACH\tX",
         {"RE_RESULT\tSSN_ATTACH\tERR"},
         "SSN_ATTACH|ORA-20000: unknown debug session",
         1},
        {"DbgInitWithoutSession",
         false,
         {},
         "DBG_INIT",
         {"RE_RESULT\tDBG_INIT\tERR\t\t\t"},
         "DBG_INIT|" + noObject,
         0},
        {"DbgSyncWithoutSessionStillAnswersTwelveFields",
         false,
         {},
         "DBG_SYNC",
         {"RE_RESULT\tDBG_SYNC\tERR" + kTwelveEmpty},
         "DBG_SYNC|" + noObject,
         0},
        {"DbgContWithoutSession",
         false,
         {},
         "DBG_CONT",
         {"RE_RESULT\tDBG_CONT\tERR" + kTwelveEmpty + "\tLOCALSOURCE"},
         "DBG_CONT|" + noObject,
         0},
        {"DbgContParamFlagsNotANumber",
         true,
         {},
         "DBG_CONT_PARAM\tstep",
         {"RE_RESULT\tDBG_CONT_PARAM\tERR" + kTwelveEmpty + "\tLOCALSOURCE"},
         "DBG_CONT_PARAM|型が一致しません。",
         0},
        {"DbgContParamFlagsMissing",
         true,
         {},
         "DBG_CONT_PARAM",
         {"RE_RESULT\tDBG_CONT_PARAM\tERR" + kTwelveEmpty + "\tLOCALSOURCE"},
         "DBG_CONT_PARAM|型が一致しません。",
         0},
        {"DbgContExceptionLogsUnderItsOwnName",
         true,
         Fails("ORA-03113: end-of-file on communication channel"),
         "DBG_CONT_EXCEPTION",
         {"RE_RESULT\tDBG_CONT\tERR" + kTwelveEmpty + "\tLOCALSOURCE"},
         "DBG_CONT_EXCEPTION|ORA-03113: end-of-file on communication channel",
         1},
        {"DbgTargetRunningWithoutSession",
         false,
         {},
         "DBG_TARGET_RUNNING",
         {"RE_RESULT\tDBG_TARGET_RUNNING\tERR\t"},
         "DBG_TARGET_RUNNING|" + noObject,
         0},
        {"DbgGetValueDatabaseError",
         true,
         Fails("ORA-06550: line 1"),
         "DBG_GET_VALUE\tx\t0",
         {"RE_GET_VALUE\tERR\t\t"},
         "DBG_GET_VALUE|ORA-06550: line 1",
         1},
        {"DbgGetValuePackWithoutSession",
         false,
         {},
         "DBG_GET_VALUE_PACK\tx\t\tP",
         {"RE_GET_VALUE\tERR\t\t"},
         "DBG_GET_VALUE_PACK|" + noObject,
         0},
        {"DbgSetValueWithoutSession",
         false,
         {},
         "DBG_SET_VALUE\tx\t1\t0",
         {"RE_SET_VALUE\tERR\t"},
         "DBG_SET_VALUE|" + noObject,
         0},
        {"DbgSetValuePackWithoutSession",
         false,
         {},
         "DBG_SET_VALUE_PACK\tx\t1\t\tP",
         {"RE_SET_VALUE\tERR\t\t"},
         "DBG_SET_VALUE_PACK|" + noObject,
         0},
        {"DbgSetBrkpLineNotANumber",
         true,
         {},
         "DBG_SET_BRKP\tten\tAPP\tP\t2",
         {"RE_SET_BRKP\tERR\t\t0"},
         "DBG_SET_BRKP|型が一致しません。",
         0},
        {"DbgSetBrkpLineTooLarge",
         true,
         {},
         "DBG_SET_BRKP\t99999999999\t\t\t",
         {"RE_SET_BRKP\tERR\t\t0"},
         "DBG_SET_BRKP|オーバーフローしました。",
         0},
        {"DbgDelBrkpNumberMissing",
         true,
         {},
         "DBG_DEL_BRKP",
         {"RE_DEL_BRKP\tERR\t"},
         "DBG_DEL_BRKP|型が一致しません。",
         0},
        {"DbgBacktrace2LogsAsDbgBacktrace",
         false,
         {},
         "DBG_BACKTRACE2",
         {"RE_RESULT\tDBG_BACKTRACE\tERR"},
         "DBG_BACKTRACE|" + noObject,
         0},
        {"DbgBacktraceDatabaseError",
         true,
         Fails("ORA-01403: no data found"),
         "DBG_BACKTRACE",
         {"RE_RESULT\tDBG_BACKTRACE\tERR"},
         "DBG_BACKTRACE|ORA-01403: no data found",
         1},
        {"DbgExecuteWithoutSession",
         false,
         {},
         "DBG_EXECUTE\tnull;",
         {"RE_RESULT\tDBG_EXECUTE\tERR"},
         "DBG_EXECUTE|" + noObject,
         0},
        {"DbgShowSourceWithoutSession",
         false,
         {},
         "DBG_SHOW_SOURCE\tAPP\tP\t2",
         {"RE_SHOW_SOURCE_BEGIN\t", "RE_SHOW_SOURCE_END\tERR\t0\t\t\t\t"},
         "ERR_HNLDR in:DBG_SHOW_SOURCE|91 " + noObject,
         0},
    };
}

class HandlerFailure : public Handlers, public ::testing::WithParamInterface<FailureCase> {};

// A session is opened only where the case needs one, and the queued answer makes that case's first
// statement fail. The replies must match exactly, including the empty trailing fields that still
// arrive on failure.
TEST_P(HandlerFailure, AnswersTheStatusAndLogsTheCause) {
    const FailureCase& c = GetParam();
    if (c.session) OpenSession();
    if (c.answer) Driver().answers.push_back(*c.answer);
    EXPECT_EQ(Run(c.message), c.replies);
    EXPECT_THAT(Log(), Contains(c.logLine));
    // Counts the statements that reached the driver: 0 means the handler stopped before the
    // database, 1 that the failing statement was the only one.
    EXPECT_EQ(Driver().Statements().size(), c.statements);
    if (c.session) {
        // After a failure the session's database keeps no bound parameters, so the next command
        // starts with none left over.
        EXPECT_EQ(testing::Describe(CurrentSession().database->parameters()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, HandlerFailure, ::testing::ValuesIn(FailureCases()),
                         ruvo::testing::CaseName());

// A failed backtrace statement leaves the existing BKTRC.DAT byte for byte. Compare the stack that
// is too deep, where the file is emptied.
TEST_F(Handlers, FailedStatementLeavesTheEarlierBacktraceFile) {
    OpenSession();
    Write("VAR/BKTRC.DAT", "0\tLOCALSOURCE\t3\t\t\t\t\t\r\n");
    Driver().answers.push_back(Fails("ORA-01403: no data found"));
    Run(QStringLiteral("DBG_BACKTRACE2"));
    EXPECT_EQ(File("VAR/BKTRC.DAT"), "0\tLOCALSOURCE\t3\t\t\t\t\t\r\n");
}

// ---- Block execution ----------------------------------------------------------------------------

TEST_F(Handlers, BlockRunsAsStoredLinesAndCommitsAfterTheReply) {
    // The block text comes from the store, not from the DATA message: "with a tab" never reaches
    // the executed SQL.
    OpenSession();
    EXPECT_EQ(Run(QStringLiteral("PLSQL_BEGIN")), QStringList{"RE_RESULT\tPLSQL_BEGIN\t"});
    StoreBlock({"begin", "  null;", "end;"});
    EXPECT_EQ(Run(QStringLiteral("DATA\tENTRYPOINT\twith a tab")),
              QStringList{"RE_RESULT\tDATA\t"});
    EXPECT_EQ(Run(QStringLiteral("PLSQL_END\t2")), QStringList{"RE_RESULT\tPLSQL_END\t"});
    // The stored lines are joined, each followed by a line feed, and run inside BeginTrans. End
    // code 2 then commits, but only after the PLSQL_END reply has been sent.
    EXPECT_THAT(Driver().calls,
                ElementsAre("reply RE_RESULT\tPLSQL_BEGIN\t", "reply RE_RESULT\tDATA\t",
                            "BeginTrans", "ExecuteSQL begin\n  null;\nend;\n",
                            "reply RE_RESULT\tPLSQL_END\t", "CommitTrans"));
    // The end is logged as the rollback and commit choices, then "Commit!:" with the result number
    // and text, here 0 and empty.
    EXPECT_TRUE(AppearInOrder(Log(), {"PLSQL_END|Rollback:False", "PLSQL_END|Commit:True",
                                      "PLSQL_END|Commit!:0/"}));

    // The block has run: a second end has nothing begun.
    EXPECT_EQ(Run(QStringLiteral("PLSQL_END\t2")), QStringList{"RE_RESULT\tPLSQL_END\tERR"});
    // The failed end logs its text after a colon and also writes it, ending in CRLF, to
    // VAR/ERRMSG.DAT.
    EXPECT_THAT(Log(), Contains("PLSQL_END|:内部エラー: BEGINの前にENDが呼ばれました。"));
    EXPECT_EQ(File("VAR/ERRMSG.DAT"), "内部エラー: BEGINの前にENDが呼ばれました。\r\n");
}

// A block that ran to its end after the front end went away was not ended under its control:
// whatever end it asked for, the work is rolled back, never committed.
TEST_F(Handlers, BlockEndedAfterTheFrontEndWentIsRolledBack) {
    OpenSession();
    // Calls are cleared for each round, and PLSQL_BEGIN is sent again because the previous round's
    // end closed the block. An empty end code is one of the cases.
    for (const char* endCode : {"2", "1", ""}) {
        SCOPED_TRACE(endCode);
        Driver().calls.clear();
        Run(QStringLiteral("PLSQL_BEGIN"));
        StoreBlock({"begin insert into t values (1); end;"});
        OrderedChannel gone;
        gone.lost = true;
        // The channel reports the front end as lost. The reply is still sent through it, and only
        // after that does the rollback follow.
        DispatchCmd(gone, QStringLiteral("PLSQL_END\t") + QString::fromLatin1(endCode));
        EXPECT_THAT(Driver().calls, ElementsAre("reply RE_RESULT\tPLSQL_BEGIN\t", "BeginTrans",
                                                "ExecuteSQL begin insert into t values (1); end;\n",
                                                "reply RE_RESULT\tPLSQL_END\t", "Rollback"));
    }
    EXPECT_THAT(Log(), Contains("PLSQL_END|Rollback!:0/"));
    // No round, whatever its end code, ever logs a commit result.
    EXPECT_THAT(Log(), Each(Not(HasSubstr("Commit!"))));
}

// After the failed statement the transaction is reset and begun again before the ERR reply; end
// code 1 then rolls it back. ERRMSG.DAT holds the full error text, line feed included, and the log
// shows the block text, a colon, then the error.
TEST_F(Handlers, FailedBlockIsReportedRolledBackAndCanRunAgain) {
    OpenSession();
    Run(QStringLiteral("PLSQL_BEGIN"));
    StoreBlock({"begin x; end;"});
    Driver().answers.push_back(
        Fails("ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X' must be declared"));
    EXPECT_EQ(Run(QStringLiteral("PLSQL_END\t1")), QStringList{"RE_RESULT\tPLSQL_END\tERR"});
    EXPECT_THAT(Driver().calls,
                ElementsAre("reply RE_RESULT\tPLSQL_BEGIN\t", "BeginTrans",
                            "ExecuteSQL begin x; end;\n", "ResetTrans", "BeginTrans",
                            "reply RE_RESULT\tPLSQL_END\tERR", "Rollback"));
    EXPECT_EQ(File("VAR/ERRMSG.DAT"),
              "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X' must be declared\r\n");
    EXPECT_THAT(
        Log(),
        Contains(
            "PLSQL_END|begin x; end;\n:ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X' "
            "must be declared"));
    EXPECT_THAT(Log(), Contains("PLSQL_END|Rollback!:0/"));

    // Still begun: the stored block runs again, and an empty end code ends no transaction.
    Driver().calls.clear();
    // Without an end code the block runs inside BeginTrans, and after the reply neither a commit
    // nor a rollback is issued.
    EXPECT_EQ(Run(QStringLiteral("PLSQL_END")), QStringList{"RE_RESULT\tPLSQL_END\t"});
    EXPECT_THAT(Driver().calls, ElementsAre("BeginTrans", "ExecuteSQL begin x; end;\n",
                                            "reply RE_RESULT\tPLSQL_END\t"));
}

TEST_F(Handlers, TransactionEndFailureIsLoggedWithItsNumber) {
    OpenSession();
    Run(QStringLiteral("PLSQL_BEGIN"));
    // Makes the transaction-ending call fail. End code 2 still leads to a commit attempt after the
    // failed block, and its failure is logged as number/text.
    Driver().transactionError =
        oracle::DatabaseError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    // Nothing stored: the empty block goes to the database, which refuses it.
    Driver().answers.push_back(Fails("ORA-06550: empty block"));
    EXPECT_EQ(Run(QStringLiteral("PLSQL_END\t2")), QStringList{"RE_RESULT\tPLSQL_END\tERR"});
    EXPECT_THAT(Log(), Contains("PLSQL_END|Commit!:3114/ORA-03114: not connected to ORACLE"));
}

// DATA before any PLSQL_BEGIN is refused with an internal error. Once begun, an end without a
// session fails to run the block and logs its commit attempt with number 91 and the no-session
// text.
TEST_F(Handlers, BlockCommandsOutOfOrderOrWithoutSessionAnswerErr) {
    EXPECT_EQ(Run(QStringLiteral("DATA\tENTRYPOINT")), QStringList{"RE_RESULT\tDATA\tERR"});
    EXPECT_THAT(Log(), Contains("DATA|内部エラー: BEGINの前にDATAが呼ばれました。"));
    Run(QStringLiteral("PLSQL_BEGIN"));
    EXPECT_EQ(Run(QStringLiteral("PLSQL_END\t2")), QStringList{"RE_RESULT\tPLSQL_END\tERR"});
    EXPECT_THAT(Log(), Contains("PLSQL_END|:" + kNoObject.toStdString()));
    EXPECT_THAT(Log(), Contains("PLSQL_END|Commit!:91/" + kNoObject.toStdString()));
}

// ---- Source retrieval ---------------------------------------------------------------------------

TEST_F(Handlers, StoredUnitIsFetchedOnceWithProgressEveryHundredLines) {
    // 250 lines give two DATA progress replies, one per full hundred. The END reply carries an
    // empty status, the line count, the store name owner@@name_type, then owner, name and type.
    // The type field " 2 " is trimmed to 2.
    OpenSession();
    QStringList source;
    for (int k = 1; k <= 250; ++k) source << QStringLiteral("line %1\n").arg(k);
    Driver().queryRows.push_back(source);
    const QStringList first = Run(QStringLiteral("DBG_SHOW_SOURCE\tAPP\tPAYROLL\t 2 "));
    EXPECT_EQ(first, (QStringList{"RE_SHOW_SOURCE_BEGIN\t", "DATA\t", "DATA\t",
                                  "RE_SHOW_SOURCE_END\t\t250\tAPP@@PAYROLL_2\tAPP\tPAYROLL\t2"}));
    // Type 2 selects the body kinds from all_source, in line order, with owner and name bound as
    // parameters.
    EXPECT_THAT(Driver().calls,
                Contains("CreateDynaset 12  select text from all_source where owner=:powner and "
                         "name=:pname and type in ('PACKAGE BODY','TYPE BODY') order by line"));
    EXPECT_THAT(Driver().binds.front(), HasSubstr("\npowner 1 1 APP\npname 1 1 PAYROLL"));
    // Every fetched row is stored unchanged, trailing line feed included, under the store name.
    EXPECT_EQ(StoredLines(QStringLiteral("APP@@PAYROLL_2")), source);

    // The unit is already in the store, so asking again sends no query and reports 0 lines, with
    // just the two replies.
    Driver().calls.clear();
    EXPECT_EQ(Run(QStringLiteral("DBG_SHOW_SOURCE\tAPP\tPAYROLL\t2")),
              (QStringList{"RE_SHOW_SOURCE_BEGIN\t",
                           "RE_SHOW_SOURCE_END\t\t0\tAPP@@PAYROLL_2\tAPP\tPAYROLL\t2"}));
    EXPECT_THAT(Driver().calls,
                ElementsAre("reply RE_SHOW_SOURCE_BEGIN\t",
                            "reply RE_SHOW_SOURCE_END\t\t0\tAPP@@PAYROLL_2\tAPP\tPAYROLL\t2"));
}

// An empty owner becomes the session user, upper-cased (scott gives SCOTT), and type 1 selects the
// specification kinds instead of the bodies.
TEST_F(Handlers, EmptyOwnerIsTheSessionUser) {
    OpenSession();
    Driver().queryRows.push_back({QStringLiteral("procedure p is\n")});
    EXPECT_EQ(Run(QStringLiteral("DBG_SHOW_SOURCE\t\tP\t1")).last(),
              QStringLiteral("RE_SHOW_SOURCE_END\t\t1\tSCOTT@@P_1\tSCOTT\tP\t1"));
    EXPECT_THAT(Driver().calls,
                Contains(HasSubstr("where owner=:powner and name=:pname and type in "
                                   "('PACKAGE','PROCEDURE','FUNCTION','TYPE')")));
    EXPECT_THAT(Driver().binds.front(), HasSubstr("\npowner 1 1 SCOTT\npname 1 1 P"));
}

// No pns value is given, which takes the anonymous-block path with no dictionary query. Source
// comes in pieces: pcnt 3 after the first, piece 2 fails and is skipped, and piece 3 is still
// read. The "N. " prefixes are stripped from the stored lines, and the reply counts 4.
TEST_F(Handlers, AnonymousBlockAtTheStopIsReadFromTheDebuggerInPieces) {
    OpenSession();
    // get_runtime_info: stopped in the anonymous block.
    Driver().answers.push_back(
        Values({{"pret", "0"}, {"pline", "2"}, {"pterm", "0"}, {"pstck", "1"}, {"prsn", "3"}}));
    Driver().answers.push_back(Values({{"pl01", "1. declare\n2.   n number;\n"}, {"pcnt", "3"}}));
    Driver().answers.push_back(Fails("ORA-06502: buffer too small"));  // piece 2 is lost
    Driver().answers.push_back(Values({{"pl01", "3. begin\n4.   n := 1;\n5. end"}}));
    EXPECT_EQ(Run(QStringLiteral("DBG_SHOW_SOURCE\tAPP\tP\t")),
              (QStringList{"RE_SHOW_SOURCE_BEGIN\t",
                           "RE_SHOW_SOURCE_END\t\t4\tLOCALSOURCE\t\t\t"}));
    EXPECT_THAT(Driver().Statements(),
                ElementsAre(debugcalls::kRuntimeInfo, debugcalls::kShowSource,
                            debugcalls::kMoreSource, debugcalls::kMoreSource));
    // The first source call binds a 4096-blank buffer, a window from 1 to 999 and a NULL piece.
    // Later calls bind the piece number instead, 3 for the last one here.
    EXPECT_EQ(Driver().binds[1],
              "pl01 3 1 <4096 blanks>\npcnt 2 2 NULL\npfrom 1 2 1\npto 1 2 999\npwnd 1 2 999\n"
              "pbl 1 2 4096\nppiece 1 2 NULL");
    EXPECT_THAT(Driver().binds[3], HasSubstr("ppiece 1 2 3"));
    // The text after the last line feed is a cut-off line and is not stored.
    EXPECT_EQ(StoredLines(QStringLiteral("LOCALSOURCE")),
              (QStringList{"declare", "  n number;", "begin", "  n := 1;"}));
    // Runtime info is logged as a tab-joined list of its values. The source handler logs each
    // step, and each further piece is logged under GET as number=text.
    EXPECT_TRUE(AppearInOrder(Log(), {"get_runtime_info|\t0\t2\t0\t\t1\t3\t\t\t",
                                      "DBG_SHOW_SOURCE|get_runtime_info:\t",
                                      "DBG_SHOW_SOURCE|source:\t\t\t\t",
                                      "DBG_SHOW_SOURCE|1. declare\n2.   n number;\n/3",
                                      "GET|3=3. begin\n4.   n := 1;\n5. end"}));
}

// Some databases report the anonymous block's namespace as 0 rather than NULL; it has no
// dictionary source either way.
TEST_F(Handlers, AnonymousBlockReportedInNamespaceZeroIsReadFromTheDebugger) {
    // Namespace 0 is treated as anonymous too: the text comes from the debugger, all_source is
    // never queried, and the reply's last field repeats the reported 0.
    OpenSession();
    Driver().answers.push_back(
        Values({{"pret", "0"}, {"pline", "1"}, {"pstck", "1"}, {"pns", "0"}}));
    Driver().answers.push_back(
        Values({{"pl01", "1. begin\n2.   null;\n3. end;\n"}, {"pcnt", "1"}}));
    EXPECT_EQ(Run(QStringLiteral("DBG_SHOW_SOURCE")).last(),
              QStringLiteral("RE_SHOW_SOURCE_END\t\t3\tLOCALSOURCE\t\t\t0"));
    EXPECT_THAT(Driver().Statements(), Contains(debugcalls::kShowSource));
    EXPECT_THAT(Driver().calls, Not(Contains(HasSubstr("all_source"))));
    EXPECT_EQ(StoredLines(QStringLiteral("LOCALSOURCE")),
              (QStringList{"begin", "  null;", "end;"}));
}

// A failed runtime-info call is logged by the error handler with its own number, then the source
// handler fails with a second number, -20001. The reply still opens with BEGIN and ends with ERR
// and a count of 0.
TEST_F(Handlers, NoStopPositionFailsTheSourceRequest) {
    OpenSession();
    Driver().answers.push_back(Fails("ORA-20001: not attached"));
    EXPECT_EQ(Run(QStringLiteral("DBG_SHOW_SOURCE")),
              (QStringList{"RE_SHOW_SOURCE_BEGIN\t", "RE_SHOW_SOURCE_END\tERR\t0\t\t\t\t"}));
    EXPECT_TRUE(
        AppearInOrder(Log(),
                      {"ERR_HNLDR in:get_runtime_info|6550 ORA-20001: not attached",
                       "DBG_SHOW_SOURCE|get_runtime_info:\tERR",
                       "ERR_HNLDR in:DBG_SHOW_SOURCE|-20001 実行時情報の取得に失敗しました。"}));
}

// ---- Backtrace and execute ----------------------------------------------------------------------

TEST_F(Handlers, BacktraceTableIsWrittenTopFrameFirstWithEscapedFields) {
    OpenSession();
    Answer frames = Values({{"pcnt", "3"}});
    frames.arrays["pns"] = {"2", " 1 ", QVariant()};
    frames.arrays["pname"] = {"PAYROLL", "TAB\tBACK\\", QVariant()};
    frames.arrays["powner"] = {"APP", "APP", QVariant()};
    frames.arrays["pline"] = {"12", "3", "5"};
    frames.arrays["pep"] = {"RAISE_ALL", QVariant(), QVariant()};
    Driver().answers.push_back(frames);
    EXPECT_EQ(Run(QStringLiteral("DBG_BACKTRACE2")), QStringList{"RE_RESULT\tDBG_BACKTRACE\t"});
    EXPECT_EQ(File("VAR/BKTRC.DAT"),
              "0\tAPP@@PAYROLL_2\t12\tRAISE_ALL\tAPP\tPAYROLL\t2\t\r\n"
              "2\tAPP@@TAB\\tBACK\\\\_1\t3\t\tAPP\tTAB\\tBACK\\\\\t1\t\r\n"
              "1\tLOCALSOURCE\t5\t\t\t\t\t\r\n");
}

// A frame count of 101 is refused with the message appended to the status after "ERR:". Unlike a
// failed statement, this empties BKTRC.DAT.
TEST_F(Handlers, TooDeepAStackLeavesTheBacktraceFileEmpty) {
    OpenSession();
    Write("VAR/BKTRC.DAT", "old\r\n");
    Driver().answers.push_back(Values({{"pcnt", "101"}}));
    EXPECT_EQ(Run(QStringLiteral("DBG_BACKTRACE2")),
              QStringList{"RE_RESULT\tDBG_BACKTRACE\tERR:スタック不足。"});
    EXPECT_EQ(File("VAR/BKTRC.DAT"), "");
}

// Each line feed of the text form becomes CRLF, and the last line also gets one.
TEST_F(Handlers, TextBacktraceGetsCrLfLineEnds) {
    OpenSession();
    Driver().answers.push_back(
        Values({{"pmsg", "1: APP.PAYROLL (line 12)\n2: anonymous block (line 5)"}}));
    EXPECT_EQ(Run(QStringLiteral("DBG_BACKTRACE")), QStringList{"RE_RESULT\tDBG_BACKTRACE\t"});
    EXPECT_EQ(File("VAR/BKTRC.DAT"), "1: APP.PAYROLL (line 12)\r\n2: anonymous block (line 5)\r\n");
}

// An empty file field writes to VAR/RESULT.DAT. Each collection element becomes vc(i)=value,
// counting from 1; a NULL element writes an empty value and non-ASCII text is kept.
TEST_F(Handlers, ExecuteWritesOneLinePerCollectionElement) {
    OpenSession();
    Answer output = Values({{"pmsg", QVariant()}});
    output.collections["pcoll"] = QList<QVariant>{"first", QVariant(), "日本語"};
    Driver().answers.push_back(output);
    EXPECT_EQ(Run(QStringLiteral("DBG_EXECUTE\tbegin null; end;\t1\t")),
              QStringList{"RE_RESULT\tDBG_EXECUTE\t"});
    EXPECT_EQ(File("VAR/RESULT.DAT"), "vc(1)=first\r\nvc(2)=\r\nvc(3)=日本語\r\n");
    EXPECT_TRUE(AppearInOrder(Log(), {"DBG_EXECUTE|Start Execute:begin null; end; ",
                                      "DBG_EXECUTE|End Execute", "DBG_EXECUTE|SUCCESS",
                                      "DBG_EXECUTE|Open File", "DBG_EXECUTE|Start File Out",
                                      "DBG_EXECUTE|End File Out"}));

    // A NULL collection: the named file is emptied; an execution error leaves it alone.
    Write("VAR/OTHER.DAT", "kept\r\n");
    // A NULL collection empties the named file rather than leaving its old content.
    Driver().answers.push_back(Values({{"pmsg", QVariant()}}));
    EXPECT_EQ(Run(QStringLiteral("DBG_EXECUTE\tnull;\t0\tVAR/RESULT.DAT")),
              QStringList{"RE_RESULT\tDBG_EXECUTE\t"});
    EXPECT_EQ(File("VAR/RESULT.DAT"), "");
    // A non-NULL pmsg is an execution error: its text becomes the reply status, FAIL is logged,
    // and the named file is left untouched.
    Driver().answers.push_back(Values({{"pmsg", "ORA-06550: line 1, column 1"}}));
    EXPECT_EQ(Run(QStringLiteral("DBG_EXECUTE\tx;\t0\tVAR/OTHER.DAT")),
              QStringList{"RE_RESULT\tDBG_EXECUTE\tORA-06550: line 1, column 1"});
    EXPECT_EQ(File("VAR/OTHER.DAT"), "kept\r\n");
    EXPECT_THAT(Log(), Contains("DBG_EXECUTE|FAIL"));
}

}  // namespace
}  // namespace ruvo::agent
