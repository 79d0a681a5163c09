// The two sessions' lives around a debug run: a debugger that goes away or detaches, a target
// whose program ends, interrupted waits, deep stacks, and the calls that only report state.
#include "debug/dbms_debug.h"
#include "debug_fixture.h"

namespace ruvo::engine::test {
namespace {

class Lifecycle : public DebugFixture {
protected:
    std::string runningFlag() {
        Outcome o = debugger->run(debugcalls::kTargetRunning, binds({{"PRET", Value()}}));
        EXPECT_TRUE(o.result.ok) << o.result.error;
        return bind(o, "PRET");
    }
};

TEST_F(Lifecycle, ADebuggerThatDisconnectsReleasesItsTarget) {
    begin();
    EXPECT_EQ(cont(14).where(), "/:2:9");
    debugger.reset();  // its session ends, as when the agent's connection drops
    Outcome o = finish();
    EXPECT_TRUE(o.result.ok) << o.result.error;
}

TEST_F(Lifecycle, ATargetWhoseDebuggerDetachedResumesAfterItsTimeout) {
    Outcome t = target->run("declare n binary_integer; begin n := dbms_debug.set_timeout(1); end;");
    ASSERT_TRUE(t.result.ok) << t.result.error;
    begin();
    EXPECT_EQ(cont(14).where(), "/:2:9");
    EXPECT_EQ(runningFlag(), "1");
    ASSERT_TRUE(debugger->run(debugcalls::kDetachSession).result.ok);
    const auto before = std::chrono::steady_clock::now();
    Outcome o = finish();
    EXPECT_TRUE(o.result.ok) << o.result.error;
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(900));
    EXPECT_EQ(runningFlag(), "0");
}

TEST_F(Lifecycle, TheEndOfTheProgramWakesAWaitingDebugger) {
    begin();
    // A continue without flags waits until the program has run to its end.
    Pos end = cont(0);
    EXPECT_EQ(end.where(), "end:25");
    EXPECT_EQ(end.line, "0");
    EXPECT_EQ(end.name, "");
    EXPECT_TRUE(finish().result.ok);
    // The next call of the target is debugged again and starts with the interpreter.
    run_ = target->submit("begin dbg_demo.run(1); end;");
    EXPECT_EQ(sync().where(), "/:1:2");
    EXPECT_EQ(cont(0).where(), "end:25");
    EXPECT_TRUE(finish().result.ok);
}

TEST_F(Lifecycle, AnInterruptedWaitFailsWithCancel) {
    startDebugging();
    std::future<Outcome> waiting = debugger->submit(debugcalls::kSynchronize, runtimeInfoBinds());
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    interruptDebugWaits(debugger->state());  // as the server does when the client goes
    Outcome o = waiting.get();
    EXPECT_EQ(o.result.error.substr(0, 9), "ORA-01013");

    // A paused target interrupted the same way ends its program with the error.
    clearDebugInterrupt(debugger->state());
    run_ = target->submit(kBlock);
    EXPECT_EQ(sync().where(), "/:1:2");
    interruptDebugWaits(target->state());
    Outcome ended = finish();
    EXPECT_EQ(ended.result.error.substr(0, 9), "ORA-01013");
}

TEST_F(Lifecycle, ARecursionOfOneHundredAndOneLevels) {
    ok(*target,
       "CREATE OR REPLACE PROCEDURE deep(n NUMBER) IS\n"
       "BEGIN\n"
       "  IF n > 1 THEN\n"
       "    deep(n - 1);\n"
       "  END IF;\n"
       "END;");
    begin("begin\n  deep(100);\nend;\n");
    std::string bp;
    Outcome set =
        debugger->run(debugcalls::kSetBreakpoint, binds({{"PRET", Value()},
                                                         {"PBRKPID", Value()},
                                                         {"PLINE", Value::ofInt(5)},
                                                         {"PNS", Value::ofInt(1)},
                                                         {"PNAME", Value::ofStr("DEEP")},
                                                         {"POWNER", Value::ofStr("SCOTT")}}));
    EXPECT_EQ(bind(set, "PRET"), "12");  // END IF
    set = debugger->run(debugcalls::kSetBreakpoint, binds({{"PRET", Value()},
                                                           {"PBRKPID", Value()},
                                                           {"PLINE", Value::ofInt(3)},
                                                           {"PNS", Value::ofInt(1)},
                                                           {"PNAME", Value::ofStr("DEEP")},
                                                           {"POWNER", Value::ofStr("SCOTT")}}));
    EXPECT_EQ(bind(set, "PRET"), "0");
    Pos p;
    for (int k = 0; k < 100; ++k) p = position(debugcalls::kContinueToException);
    EXPECT_EQ(p.where(), "1/DEEP:3:3");
    EXPECT_EQ(p.stck, "101");
    Outcome bt = debugger->run(debugcalls::kBacktraceText, binds({{"PMSG", Value()}}));
    EXPECT_NE(bind(bt, "PMSG").find("\n101: SCOTT.DEEP (line 3)\n"), std::string::npos);
    EXPECT_EQ(position(debugcalls::kContinueToException).where(), "end:25");
    EXPECT_TRUE(finish().result.ok);
}

TEST_F(Lifecycle, AOneLineLoopStopsOnEachPass) {
    begin("declare\n  x pls_integer := 0;\nbegin\n  loop\n    x := x + 1;\n  end loop;\nend;\n");
    std::vector<std::string> seen;
    for (int k = 0; k < 4; ++k) seen.push_back(cont(12).where());
    EXPECT_EQ(seen, (std::vector<std::string>{"/:2:9", "/:4:9", "/:5:9", "/:5:9"}));
    EXPECT_EQ(cont(8192).where(), "end:21");
    finish();
}

TEST_F(Lifecycle, RuntimeInfoAndPingWhileStopped) {
    begin();
    cont(14);
    Pos p = position(debugcalls::kRuntimeInfo);
    EXPECT_EQ(p.ret + " " + p.where() + " " + p.stck, "0 /:2:9 1");
    EXPECT_TRUE(debugger->run("begin dbms_debug.ping; end;").result.ok);
    cont(8192);
    finish();
    Outcome ping =
        debugger->run("begin dbms_debug.ping; end;");  // nothing waits for the debugger now
    EXPECT_FALSE(ping.result.ok);
}

}  // namespace
}  // namespace ruvo::engine::test
