// What each handler sends to the database and what it answers: for one request and the output
// values the database gives back, the statement (one of the DBMS_DEBUG calls whose texts the
// engine's tests run, with the values the request put into it), the bind parameters as they stood
// when it ran, and the reply frames. One table row per case.
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "dispatcher.h"
#include "log_lines.h"
#include "protocol/protocol.h"
#include "recording_driver.h"
#include "testing/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ruvo::agent {
namespace {

using ::testing::ElementsAre;
using testing::Answer;
using testing::Driver;
using testing::InWorkFolder;
using testing::RecordingChannel;

// One table row. The name names the test and is all that PrintTo shows. The answer is queued on
// the driver before the message is dispatched. The statement must be the only ExecuteSQL text the
// handler issues. The binds are compared with the bind list recorded at the first driver call. The
// replies are every frame sent on the channel, in order.
struct StatementCase {
    std::string name;
    QString message;  // fields joined by TAB
    Answer answer;
    std::string statement;
    // Written in Describe's form, one "name io type value" line per bind. AddResult's output
    // number pret shows as "pret 2 2 NULL" and the input number pframe as "pframe 1 2 0", so io 2
    // is output and 1 is input, and type 2 is number and 1 is varchar2.
    std::string binds;
    QStringList replies;
};

// gtest calls this to print a parameter in failure messages, so a failing row is shown by its name
// instead of a dump of all its fields.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// The nine output binds of the runtime-information calls as they stand before the statement runs:
// all NULL, with pname and powner varchar2 and the rest number.
const std::string kRuntimeBinds =
    "pret 2 2 NULL\npline 2 2 NULL\npterm 2 2 NULL\npbrkn 2 2 NULL\npstck 2 2 NULL\nprsn 2 2 NULL\n"
    "pname 2 1 NULL\npowner 2 1 NULL\npns 2 2 NULL";

// A stop in a package body, as the database reports it.
Answer StopInPackageBody() {
    // Only scalar outputs are set; arrays, collections and error stay empty. Owner APP, name
    // PAYROLL and namespace 2 are what the DBG_CONT rows expect back, joined as the key
    // APP@@PAYROLL_2.
    return {{{"pret", "0"},
             {"pline", "7"},
             {"pterm", "0"},
             {"pbrkn", "2"},
             {"pstck", "3"},
             {"prsn", "3"},
             {"pname", "PAYROLL"},
             {"powner", "APP"},
             {"pns", "2"}},
            {},
            {},
            {}};
}

// Wraps scalar outputs into an Answer with no arrays, collections or error.
Answer Values(QMap<QString, QVariant> values) { return {std::move(values), {}, {}, {}}; }

// dbms_debug.execute reported no error and returned no output.
Answer Success() { return Values({{"pmsg", QVariant()}}); }

std::vector<StatementCase> Cases() {
    using namespace debugcalls;
    // Each reply starts with its tag, then the command name for RE_RESULT, then the status, which
    // is empty on success; the remaining fields come from the outputs. Outputs that an answer
    // leaves unset keep their bound value. An empty answer leaves pret NULL, which is answered as
    // the text NULL, while a NULL pv is answered as an empty value. The frame is read by its
    // leading digits, so "2nd" binds 2 and "frame" binds 0. Rows whose fields hold quotes or
    // comment text check that those reach the database only as bind values.
    return {
        {"SsnAlt",
         "SSN_ALT",
         {},
         "alter session set plsql_debug=true",
         "",
         {"RE_RESULT\tSSN_ALT\t"}},
        {"SsnAttachPassesTheIdentifierAsABindValue",
         "SSN_ATTACH\tA1'); drop table t; --",
         {},
         kAttachSession,
         "pdbgsid 1 1 A1'); drop table t; --",
         {"RE_RESULT\tSSN_ATTACH\t"}},
        {"SsnDetach", "SSN_DETACH", {}, kDetachSession, "", {"RE_RESULT\tSSN_DETACH\t"}},
        {"DbgInitAnswersIdentifierAndVersion",
         "DBG_INIT",
         Values({{"pmajor", "2"}, {"pminor", "4"}, {"pret", "00C0FFEE0001"}}),
         kInitialize,
         "pmajor 2 2 0\npminor 2 2 0\npret 2 1 ",
         {"RE_RESULT\tDBG_INIT\t\t00C0FFEE0001\t2\t4"}},
        {"DbgOn", "DBG_ON", {}, kDebugOn, "", {"RE_RESULT\tDBG_ON\t"}},
        {"DbgOff", "DBG_OFF", {}, kDebugOff, "", {"RE_RESULT\tDBG_OFF\t"}},
        {"DbgSyncAnswersTwelveFields",
         "DBG_SYNC",
         Values({{"pret", "0"},
                 {"pline", "1"},
                 {"pterm", "0"},
                 {"pbrkn", "0"},
                 {"pstck", "1"},
                 {"prsn", "2"}}),
         kSynchronize,
         kRuntimeBinds,
         {"RE_RESULT\tDBG_SYNC\t\t0\t1\t0\t0\t1\t2\t\t\t"}},
        {"DbgContStepsInAndKeysAPackageBody",
         "DBG_CONT",
         StopInPackageBody(),
         continueWith(12),
         kRuntimeBinds,
         {"RE_RESULT\tDBG_CONT\t\t0\t7\t0\t2\t3\t3\tPAYROLL\tAPP\t2\tAPP@@PAYROLL_2"}},
        {"DbgContParamUsesTheFlagsOfTheRequest",
         "DBG_CONT_PARAM\t34",
         Values({{"pret", "0"}, {"pline", "4"}}),
         continueWith(34),
         kRuntimeBinds,
         {"RE_RESULT\tDBG_CONT_PARAM\t\t0\t4\t\t\t\t\t\t\t\tLOCALSOURCE"}},
        {"NamespaceWithoutStoredSourceIsTheAnonymousBlock",
         "DBG_CONT_PARAM\t8192",
         Values({{"pret", "0"},
                 {"pterm", "1"},
                 {"prsn", "25"},
                 {"pname", "X"},
                 {"powner", "APP"},
                 {"pns", "127"}}),
         continueWith(8192),
         kRuntimeBinds,
         {"RE_RESULT\tDBG_CONT_PARAM\t\t0\t\t1\t\t\t25\tX\tAPP\t127\tLOCALSOURCE"}},
        {"DbgContExceptionAnswersAsDbgCont",
         "DBG_CONT_EXCEPTION",
         StopInPackageBody(),
         kContinueToException,
         kRuntimeBinds,
         {"RE_RESULT\tDBG_CONT\t\t0\t7\t0\t2\t3\t3\tPAYROLL\tAPP\t2\tAPP@@PAYROLL_2"}},
        {"DbgTargetRunning",
         "DBG_TARGET_RUNNING",
         Values({{"pret", "1"}}),
         kTargetRunning,
         "pret 2 2 0",
         {"RE_RESULT\tDBG_TARGET_RUNNING\t\t1"}},
        {"DbgTargetRunningReadsNullAsNotRunning",
         "DBG_TARGET_RUNNING",
         Values({{"pret", QVariant()}}),
         kTargetRunning,
         "pret 2 2 0",
         {"RE_RESULT\tDBG_TARGET_RUNNING\t\t0"}},
        {"DbgGetValueOfNullVariableAnswersEmptyValue",
         "DBG_GET_VALUE\tv_total\t0",
         Values({{"pret", "0"}}),
         kGetValue,
         "pret 2 2 NULL\npv 2 1 NULL\npframe 1 2 0\npvname 1 1 v_total",
         {"RE_GET_VALUE\t\t0\t"}},
        {"DbgGetValueTakesTheLeadingDigitsOfTheFrame",
         "DBG_GET_VALUE\tn\t2nd",
         Values({{"pret", "0"}, {"pv", "42"}}),
         kGetValue,
         "pret 2 2 NULL\npv 2 1 NULL\npframe 1 2 2\npvname 1 1 n",
         {"RE_GET_VALUE\t\t0\t42"}},
        {"DbgGetValueAnswersNullResultAsText",
         "DBG_GET_VALUE\tn\tframe",
         {},
         kGetValue,
         "pret 2 2 NULL\npv 2 1 NULL\npframe 1 2 0\npvname 1 1 n",
         {"RE_GET_VALUE\t\tNULL\t"}},
        {"DbgGetValuePackFillsAnEmptyOwnerWithTheSessionUser",
         "DBG_GET_VALUE_PACK\tg_count\t\tPAYROLL",
         Values({{"pret", "0"}, {"pv", "3"}}),
         kGetPackageValue,
         "pret 2 2 NULL\npv 2 1 NULL\npvname 1 1 g_count\npname 1 1 PAYROLL\npowner 1 1 SCOTT\npns 1 2 1",
         {"RE_GET_VALUE\t\t0\t3"}},
        {"DbgSetValueSendsTheAssignment",
         "DBG_SET_VALUE\tx\t10\t0",
         Values({{"pret", "0"}}),
         kSetValue,
         "pret 2 2 NULL\npframe 1 2 0\npvassign 1 1 x:=10;",
         {"RE_SET_VALUE\t\t0"}},
        {"DbgSetValueAnswersARefusalAsItsResultCode",
         "DBG_SET_VALUE\tnope\t'a'\t1",
         Values({{"pret", "16"}}),
         kSetValue,
         "pret 2 2 NULL\npframe 1 2 1\npvassign 1 1 nope:='a';",
         {"RE_SET_VALUE\t\t16"}},
        {"DbgSetValuePack",
         "DBG_SET_VALUE_PACK\tg_count\tg_count+1\tAPP\tPAYROLL",
         Values({{"pret", "0"}}),
         kSetPackageValue,
         "pret 2 2 NULL\npvassign 1 1 g_count:=g_count+1;\npname 1 1 PAYROLL\npowner 1 1 APP\npns 1 2 1",
         {"RE_SET_VALUE\t\t0\t"}},
        {"DbgSetBrkpInAPackageBody",
         "DBG_SET_BRKP\t12\tAPP\tPAYROLL\t2",
         Values({{"pret", "0"}, {"pbrkpid", "3"}}),
         kSetBreakpoint,
         "pret 2 2 NULL\npbrkpid 2 2 NULL\npline 1 2 12\npns 1 2 2\npname 1 1 PAYROLL\npowner 1 1 APP",
         {"RE_SET_BRKP\t\t0\t3"}},
        {"DbgSetBrkpPassesTheUnitAsBindValues",
         "DBG_SET_BRKP\t3\tO'NEIL\tX'; drop table t; --\t1",
         Values({{"pret", "0"}, {"pbrkpid", "4"}}),
         kSetBreakpoint,
         "pret 2 2 NULL\npbrkpid 2 2 NULL\npline 1 2 3\npns 1 2 1\npname 1 1 X'; drop table t; --\npowner 1 1 O'NEIL",
         {"RE_SET_BRKP\t\t0\t4"}},
        {"DbgSetBrkpInTheAnonymousBlock",
         "DBG_SET_BRKP\t4\t\t\t",
         Values({{"pret", "0"}, {"pbrkpid", "1"}}),
         kSetBreakpoint,
         "pret 2 2 NULL\npbrkpid 2 2 NULL\npline 1 2 4\npns 1 2 NULL\npname 1 1 NULL\npowner 1 1 NULL",
         {"RE_SET_BRKP\t\t0\t1"}},
        {"DbgSetBrkpRefusedOnALineWithoutCode",
         "DBG_SET_BRKP\t2\t\t\t",
         Values({{"pret", "15"}}),
         kSetBreakpoint,
         "pret 2 2 NULL\npbrkpid 2 2 NULL\npline 1 2 2\npns 1 2 NULL\npname 1 1 NULL\npowner 1 1 NULL",
         {"RE_SET_BRKP\t\t15\t0"}},
        {"DbgDelBrkp",
         "DBG_DEL_BRKP\t3",
         Values({{"pret", "0"}}),
         kDeleteBreakpoint,
         "pret 2 2 NULL\npbrkpid 1 2 3",
         {"RE_DEL_BRKP\t\t0"}},
        {"DbgBacktrace",
         "DBG_BACKTRACE",
         {},
         kBacktraceText,
         "pmsg 3 1 <4096 blanks>",
         {"RE_RESULT\tDBG_BACKTRACE\t"}},
        {"DbgBacktrace2",
         "DBG_BACKTRACE2",
         {},
         backtraceTable(100),
         "pcnt 2 1 0\npns 2 2 [100 x 0]\npline 2 2 [100 x 0]\npname 2 1 [100 x 128]\npowner 2 1 [100 x 128]\n"
         "pep 2 1 [100 x 512]",
         {"RE_RESULT\tDBG_BACKTRACE\t"}},
        {"DbgExecuteDoublesQuotesAndFlattens",
         "DBG_EXECUTE\tbegin\r\n  x := 'a'; -- note\r\nend;\t\t",
         Success(),
         executeInTarget("begin   x := ''a'';  end; ", false),
         "pcoll 2 247 sys.dbms_debug_vc2coll\npmsg 3 1 <4096 blanks>",
         {"RE_RESULT\tDBG_EXECUTE\t"}},
        {"DbgExecuteWithTheBindFlag",
         "DBG_EXECUTE\tnull;\tyes",
         Success(),
         executeInTarget("null; ", true),
         "pcoll 2 247 sys.dbms_debug_vc2coll\npmsg 3 1 <4096 blanks>",
         {"RE_RESULT\tDBG_EXECUTE\t"}},
        {"DbgExecuteAnswersTheExecutionsErrorAsStatus",
         "DBG_EXECUTE\tbad;\t0",
         Values({{"pmsg", "ORA-06550: line 1, column 7: PLS-00201"}}),
         executeInTarget("bad; ", false),
         "pcoll 2 247 sys.dbms_debug_vc2coll\npmsg 3 1 <4096 blanks>",
         {"RE_RESULT\tDBG_EXECUTE\tORA-06550: line 1, column 7: PLS-00201"}},
    };
}

// Each row runs with the current directory in a fresh work folder, so the handler's log lands
// there; the parameter interface supplies the row through GetParam.
class HandlerStatement : public InWorkFolder, public ::testing::WithParamInterface<StatementCase> {
protected:
    void SetUp() override {
        // The base SetUp changes directory first, so the session opened below already writes its
        // log into the work folder.
        InWorkFolder::SetUp();
        // Must come before SSN_BEGIN. It resets the driver and the current session and makes new
        // sessions RecordingSessions, so the logon goes through the recording database.
        testing::InstallRecordingDriver();
        RecordingChannel opening;
        // Logs on so that the handler under test finds an open session; the logon's reply goes to
        // this throwaway channel.
        DispatchCmd(opening, QStringLiteral("SSN_BEGIN\tORCL\tscott\ttiger"));
        // Drops the calls and binds the logon recorded, so the row's checks see only what its own
        // handler does. The answers queue was emptied by the install and is left as it is.
        Driver().calls.clear();
        Driver().binds.clear();
    }
};

TEST_P(HandlerStatement, SendsTheStatementAndAnswersFromTheBinds) {
    const StatementCase& c = GetParam();
    // Queued before dispatch, so the first ExecuteSQL consumes it. An empty answer still takes
    // that slot and changes no output.
    Driver().answers.push_back(c.answer);
    RecordingChannel channel;
    DispatchCmd(channel, c.message);
    // ASSERT stops the row when the statements differ, before binds.front() is read, which needs
    // at least one recorded call.
    ASSERT_THAT(Driver().Statements(), ElementsAre(c.statement));
    // The binds are recorded before the answer is applied, so the output binds show their values
    // from before the call, mostly NULL.
    EXPECT_EQ(Driver().binds.front(), c.binds);
    EXPECT_EQ(channel.sent, c.replies);
    // Whatever a handler adds it removes again.
    EXPECT_EQ(testing::Describe(CurrentSession().database->parameters()), "");
}

// ValuesIn makes one test per row of Cases(); CaseName is passed as gtest's naming function for
// those instances.
INSTANTIATE_TEST_SUITE_P(Commands, HandlerStatement, ::testing::ValuesIn(Cases()),
                         ruvo::testing::CaseName());

}  // namespace
}  // namespace ruvo::agent
