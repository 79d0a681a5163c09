// End to end through the real server: ruvodb serving a temporary data directory, a target and
// a debugger connected through the embedded driver exactly as the two agents connect, each
// blocking in its own statement while the other drives it.
#include "debugcalls/debug_calls.h"
#include "demo_program.h"
#include "ruvodb_launcher.h"

#include "oracle/database.h"

#include <gtest/gtest.h>

#include <future>

namespace ruvo::engine::test {
namespace {

using oracle::Database;
using oracle::DatabaseError;

class ServerDebugging : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        target_ = session_->OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode);
        debugger_ = session_->OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode);
    }
    // The identifier goes in as a bind, as the agent sends it.
    static void attach(Database& debugger, const std::string& id) {
        debugger.parameters().Add("pdbgsid", QString::fromStdString(id), oracle::kIoInput,
                                  oracle::kServerTypeVarchar2);
        debugger.ExecuteSQL(QString::fromStdString(debugcalls::kAttachSession));
        debugger.parameters().Remove("pdbgsid");
    }

    // A breakpoint at line 12 of SYSTEM.DBG_DEMO's body, set by the debugger; DBMS_DEBUG's result.
    std::string setBreakpointInDemo() {
        oracle::Parameters& p = debugger_->parameters();
        p.Add("pret", QVariant(), oracle::kIoOutput, oracle::kServerTypeNumber);
        p.Add("pbrkpid", QVariant(), oracle::kIoOutput, oracle::kServerTypeNumber);
        p.Add("pline", 12, oracle::kIoInput, oracle::kServerTypeNumber);
        p.Add("pns", 2, oracle::kIoInput, oracle::kServerTypeNumber);
        p.Add("pname", QString("DBG_DEMO"), oracle::kIoInput, oracle::kServerTypeVarchar2);
        p.Add("powner", QString("SYSTEM"), oracle::kIoInput, oracle::kServerTypeVarchar2);
        debugger_->ExecuteSQL(QString::fromStdString(debugcalls::kSetBreakpoint));
        std::string result = p.item("pret").Value().toString().toStdString();
        for (const char* name : {"pret", "pbrkpid", "pline", "pns", "pname", "powner"})
            p.Remove(name);
        return result;
    }

    // The agent's runtime-info parameters around one statement; "namespace/unit:line:reason".
    std::string position(const std::string& block) {
        oracle::Parameters& p = debugger_->parameters();
        for (const char* name : {"pret", "pline", "pterm", "pbrkn", "pstck", "prsn", "pns"})
            p.Add(name, QVariant(), oracle::kIoOutput, oracle::kServerTypeNumber);
        for (const char* name : {"pname", "powner"})
            p.Add(name, QVariant(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
        debugger_->ExecuteSQL(QString::fromStdString(block));
        auto value = [&](const char* name) {
            return p.item(name).Value().toString().toStdString();
        };
        std::string where = value("pterm") == "1" ? "end:" + value("prsn")
                                                  : value("pns") + "/" + value("pname") + ":" +
                                                        value("pline") + ":" + value("prsn");
        for (const char* name :
             {"pret", "pline", "pterm", "pbrkn", "pstck", "prsn", "pns", "pname", "powner"})
            p.Remove(name);
        return where;
    }

    // Declared first, so the connections close before the server stops.
    servertest::PrivateRuvodb server_{"dbgpkg"};
    std::unique_ptr<oracle::Session> session_ = oracle::CreateSession();
    std::shared_ptr<Database> target_, debugger_;
};

TEST_F(ServerDebugging, TwoConnectionsStepBreakExecuteAndAbort) {
    target_->ExecuteSQL(kPackageSpec);
    target_->ExecuteSQL(kPackageBody);
    oracle::Parameters& tp = target_->parameters();
    tp.Add("pmajor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pminor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pret", QString(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
    target_->ExecuteSQL(QString::fromStdString(debugcalls::kInitialize));
    const std::string id = tp.item("pret").Value().toString().toStdString();
    EXPECT_EQ(tp.item("pmajor").Value().toString() + "." + tp.item("pminor").Value().toString(),
              "2.4");
    for (const char* name : {"pmajor", "pminor", "pret"}) tp.Remove(name);

    attach(*debugger_, id);
    auto first = std::async(std::launch::async, [&] { return position(debugcalls::kSynchronize); });
    target_->ExecuteSQL(QString::fromStdString(debugcalls::kDebugOn));
    auto run = std::async(std::launch::async, [&] { target_->ExecuteSQL(kBlock); });
    EXPECT_EQ(first.get(), "/:1:2");

    EXPECT_EQ(position(debugcalls::continueWith(14)), "/:2:9");
    debugger_->ExecuteSQL(
        " DECLARE errm VARCHAR2(2000); myvc2coll sys.dbms_debug_vc2coll; BEGIN dbms_debug.execute"
        " ('begin dbms_output.enable(null); end;' ,-1 ,0 ,myvc2coll ,errm ); END;");
    EXPECT_EQ(setBreakpointInDemo(), "0");

    EXPECT_EQ(position(debugcalls::kContinueToException), "2/DBG_DEMO:12:3");
    oracle::Parameters& dp = debugger_->parameters();
    dp.Add("pcoll", QVariant(), oracle::kIoOutput, oracle::kServerTypeCollection,
           "sys.dbms_debug_vc2coll");
    dp.Add("pmsg", QString(4096, ' '), oracle::kIoInputOutput, oracle::kServerTypeVarchar2);
    debugger_->ExecuteSQL(
        QString::fromStdString(debugcalls::executeInTarget(debugcalls::kFetchOutput, true)));
    EXPECT_TRUE(dp.item("pmsg").Value().isNull() || dp.item("pmsg").Value().toString().isEmpty());
    EXPECT_EQ(dp.item("pcoll").collection().Elements(), QList<QVariant>{QString("start")});
    dp.Remove("pcoll");
    dp.Remove("pmsg");

    EXPECT_EQ(position(debugcalls::continueWith(8192)), "end:21");
    try {
        run.get();
        ADD_FAILURE() << "the aborted block succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number, 1013);
    }
}

TEST_F(ServerDebugging, ADebuggerConnectionThatDropsReleasesTheTarget) {
    oracle::Parameters& tp = target_->parameters();
    tp.Add("pmajor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pminor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pret", QString(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
    target_->ExecuteSQL(QString::fromStdString(debugcalls::kInitialize));
    const std::string id = tp.item("pret").Value().toString().toStdString();
    attach(*debugger_, id);
    target_->ExecuteSQL(QString::fromStdString(debugcalls::kDebugOn));
    auto run = std::async(std::launch::async,
                          [&] { target_->ExecuteSQL("begin\n  null;\n  null;\nend;\n"); });
    EXPECT_EQ(position(debugcalls::kSynchronize), "/:1:2");
    EXPECT_EQ(position(debugcalls::continueWith(14)), "/:2:9");
    debugger_->Close();
    EXPECT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_NO_THROW(run.get());
}

// A second account may attach to SYSTEM's debugged session only with DEBUG CONNECT ANY, and read
// the values of SYSTEM's package only with DEBUG on it; the identifier it would need is no
// counter it could guess.
TEST_F(ServerDebugging, AnotherAccountAttachesAndInspectsOnlyWithItsPrivileges) {
    auto admin = session_->OpenDatabase("ORCL", "system/manager", oracle::kDbOracleMode);
    admin->ExecuteSQL(kPackageSpec);
    admin->ExecuteSQL(kPackageBody);
    admin->ExecuteSQL("create user scott identified by tiger");
    admin->ExecuteSQL("create user watcher identified by owl");
    admin->ExecuteSQL("grant create session, debug connect session to scott, watcher");
    admin->ExecuteSQL("grant debug connect any to watcher");

    oracle::Parameters& tp = target_->parameters();
    tp.Add("pmajor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pminor", 0, oracle::kIoOutput, oracle::kServerTypeNumber);
    tp.Add("pret", QString(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
    std::vector<unsigned long long> ids;
    std::string id;
    for (int k = 0; k < 4; ++k) {
        target_->ExecuteSQL(QString::fromStdString(debugcalls::kInitialize));
        id = tp.item("pret").Value().toString().toStdString();
        ASSERT_EQ(id.size(), 12u) << id;
        ASSERT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
        ids.push_back(std::stoull(id, nullptr, 16));
    }
    for (size_t k = 1; k < ids.size(); ++k)
        EXPECT_GT(ids[k] > ids[k - 1] ? ids[k] - ids[k - 1] : ids[k - 1] - ids[k], 1u);
    for (const char* name : {"pmajor", "pminor", "pret"}) tp.Remove(name);

    auto scott = session_->OpenDatabase("ORCL", "scott/tiger", oracle::kDbOracleMode);
    try {
        attach(*scott, id);
        ADD_FAILURE() << "SCOTT attached to SYSTEM's session";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number, 1031);
    }

    debugger_ = session_->OpenDatabase("ORCL", "watcher/owl", oracle::kDbOracleMode);
    attach(*debugger_, id);
    target_->ExecuteSQL(QString::fromStdString(debugcalls::kDebugOn));
    auto value = [&](const char* name, int frame) {
        oracle::Parameters& dp = debugger_->parameters();
        dp.Add("pret", QVariant(), oracle::kIoOutput, oracle::kServerTypeNumber);
        dp.Add("pv", QString(), oracle::kIoOutput, oracle::kServerTypeVarchar2);
        dp.Add("pframe", frame, oracle::kIoInput, oracle::kServerTypeNumber);
        dp.Add("pvname", QString(name), oracle::kIoInput, oracle::kServerTypeVarchar2);
        debugger_->ExecuteSQL(QString::fromStdString(debugcalls::kGetValue));
        std::string out = dp.item("pret").Value().toString().toStdString() + "=" +
                          dp.item("pv").Value().toString().toStdString();
        for (const char* n : {"pret", "pv", "pframe", "pvname"}) dp.Remove(n);
        return out;
    };
    // Runs the block to the first stop in DBG_DEMO.RUN, reads there, and runs it to its end. (A
    // grant waits for no stopped program: the storage has one writer, which a program may hold.)
    auto readInRun = [&](const std::vector<std::pair<const char*, int>>& reads) {
        auto first =
            std::async(std::launch::async, [&] { return position(debugcalls::kSynchronize); });
        auto run = std::async(std::launch::async, [&] { target_->ExecuteSQL(kBlock); });
        EXPECT_EQ(first.get(), "/:1:2");
        for (const char* stop : {"/:2:9", "/:4:9", "/:5:9", "2/DBG_DEMO:9:6"})
            EXPECT_EQ(position(debugcalls::continueWith(14)), stop);
        std::vector<std::string> seen;
        for (const auto& [name, frame] : reads) seen.push_back(value(name, frame));
        EXPECT_EQ(position(debugcalls::continueWith(0)), "end:25");
        EXPECT_NO_THROW(run.get());
        return seen;
    };
    // A breakpoint in SYSTEM.DBG_DEMO's body: error_bad_handle (16) without DEBUG on it.
    EXPECT_EQ(setBreakpointInDemo(), "16");
    // error_no_such_object for SYSTEM.DBG_DEMO's n without DEBUG on it; the block's own total.
    EXPECT_EQ(readInRun({{"n", 0}, {"total", 1}}), (std::vector<std::string>{"3=", "0=0"}));
    admin->ExecuteSQL("grant debug on dbg_demo to watcher");
    EXPECT_EQ(readInRun({{"n", 0}}), std::vector<std::string>{"0=5"});
    EXPECT_EQ(setBreakpointInDemo(), "0");
}

}  // namespace
}  // namespace ruvo::engine::test
