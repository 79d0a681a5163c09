// The debugger's view of a running session: events in order, frames numbered from the
// innermost, variables read and assigned by path, a block run in a paused frame's scope, and
// aborting a run by throwing from the hook.
#include "runtime/convert.h"
#include "runtime/debug_access.h"
#include "runtime/program.h"
#include "runtime/session.h"
#include "runtime/session_state.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace ruvo::engine {
namespace {

struct RecordingHook : DebugHook {
    std::vector<std::string> events;
    std::function<void(Frame&)> atLine;
    void onLine(Frame& f) override {
        events.push_back("line " + std::to_string(f.line));
        if (atLine) atLine(f);
    }
    void onCall(Frame& f) override { events.push_back("call " + f.routine->name); }
    void onReturn(Frame& f) override { events.push_back("return " + f.routine->name); }
    void onException(Frame& f, const RaisedException& e) override {
        events.push_back("raise " + std::to_string(e.sqlcode()) + " at " + std::to_string(f.line));
    }
    void onHandler(Frame& f, const RaisedException&) override {
        events.push_back("handler " + std::to_string(f.line));
    }
};

// A hook that hears only the lines it watches, and every line once its attention is raised.
struct WatchingHook : RecordingHook {
    std::atomic<bool> raised{false};
    explicit WatchingHook(std::vector<uint8_t> lines) {
        everyLine = false;
        watchedLines = std::move(lines);
        attention = &raised;
    }
};

struct DebugFixture : ::testing::Test {
    InMemoryCatalog catalog;
    Session session{"SCOTT", catalog};
    RecordingHook hook;
    DebugFixture() {
        session.enableOutput();
        session.setDebugHook(&hook);
    }
};

TEST_F(DebugFixture, EventsFollowTheProgram) {
    RunResult r = session.run(
        "DECLARE\n"
        "  PROCEDURE p IS BEGIN\n"
        "    RAISE NO_DATA_FOUND;\n"
        "  END;\n"
        "BEGIN\n"
        "  p;\n"
        "EXCEPTION WHEN OTHERS THEN\n"
        "  NULL;\n"
        "END;");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> expected{"call ",    "line 6",    "call P", "line 3", "raise 100 at 3",
                                      "return P", "handler 6", "line 8", "return "};
    EXPECT_EQ(hook.events, expected);
}

TEST_F(DebugFixture, FramesVariablesAndExecuteInAPausedFrame) {
    ASSERT_TRUE(
        session
            .run("CREATE PROCEDURE show(n NUMBER) IS\n  local VARCHAR2(10) := 'in p';\nBEGIN\n"
                 "  DBMS_OUTPUT.PUT_LINE(local || n);\nEND;")
            .ok);
    std::vector<std::string> seen;
    hook.atLine = [&](Frame& f) {
        SessionState& s = *f.session;
        if (f.routine->name != "SHOW" || f.line != 4) return;
        ASSERT_EQ(debug::stackDepth(s), 2);
        debug::FrameInfo top = debug::describeFrame(*debug::frameAt(s, 0));
        debug::FrameInfo caller = debug::describeFrame(*debug::frameAt(s, 1));
        EXPECT_EQ(top.owner + "." + top.name + " " + std::to_string(top.line), "SCOTT.SHOW 4");
        EXPECT_TRUE(caller.anonymous);
        EXPECT_EQ(caller.line, 5);
        Frame& outer = *debug::frameAt(s, 1);
        EXPECT_EQ(debug::readVariable(outer, "r.name").value.asStr(), "rec");
        EXPECT_EQ(debug::readVariable(outer, "t(2)").value.asInt(), 20);
        EXPECT_EQ(debug::readVariable(outer, "t(3)").status, debug::VarStatus::IllegalIndex);
        EXPECT_EQ(debug::readVariable(outer, "t").status, debug::VarStatus::WholeCollection);
        EXPECT_EQ(debug::readVariable(outer, "r").status, debug::VarStatus::WholeRecord);
        EXPECT_EQ(debug::readVariable(outer, "nothing").status, debug::VarStatus::UnknownName);
        EXPECT_EQ(debug::assignVariable(outer, "t(2)", Value::ofInt(99)), debug::VarStatus::Ok);
        EXPECT_EQ(debug::assignVariable(outer, "r.name", Value::ofStr("far too long")),
                  debug::VarStatus::BadValue);
        EXPECT_EQ(debug::assignVariable(f, "local", Value::ofStr("changed")), debug::VarStatus::Ok);
        RunResult ex = debug::executeInFrame(outer, "BEGIN r.name := r.name || t(1); END;");
        EXPECT_TRUE(ex.ok) << ex.error;
        seen.push_back("paused");
    };
    RunResult r = session.run(
        "DECLARE\n  TYPE rec_t IS RECORD (name VARCHAR2(5));\n  TYPE tab_t IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER;\n"
        "  r rec_t; t tab_t; BEGIN r.name := 'rec'; t(1) := 10; t(2) := 20;\n  show(1);\n"
        "  DBMS_OUTPUT.PUT_LINE(r.name || ' ' || t(2));\nEND;");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(session.nextOutputLine().value_or(""), "changed1");
    EXPECT_EQ(session.nextOutputLine().value_or(""), "rec10 99");
}

TEST_F(DebugFixture, GotoAndIterationControlsStepLineByLine) {
    std::vector<std::string> iterands;
    hook.atLine = [&](Frame& f) {
        if (f.line != 10) return;
        iterands.push_back(debug::readVariable(f, "k").value.asStr() + "=" +
                           strOf(debug::readVariable(f, "v").value));
    };
    RunResult r = session.run(
        "DECLARE\n"
        "  TYPE t_t IS TABLE OF NUMBER INDEX BY VARCHAR2(5);\n"
        "  t t_t := t_t('b' => 2, 'a' => 1);\n"
        "  n PLS_INTEGER := 0;\n"
        "BEGIN\n"
        "  <<again>>\n"
        "  n := n + 1;\n"
        "  IF n < 2 THEN GOTO again; END IF;\n"
        "  FOR k, v IN PAIRS OF t WHEN v > 0 LOOP\n"
        "    NULL;\n"
        "  END LOOP;\n"
        "END;");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> lines;
    for (const std::string& e : hook.events)
        if (e.rfind("line ", 0) == 0) lines.push_back(e);
    const std::vector<std::string> expected{"line 3", "line 4", "line 7", "line 8",  "line 8",
                                            "line 7", "line 8", "line 9", "line 10", "line 10"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(iterands, (std::vector<std::string>{"a=1", "b=2"}));
}

TEST_F(DebugFixture, HookThrowingAbortsTheRun) {
    int lines = 0;
    hook.atLine = [&](Frame&) {
        if (++lines == 100) throw OraError(1013, "user requested cancel of current operation");
    };
    RunResult r = session.run("BEGIN LOOP NULL; END LOOP; END;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "ORA-01013: user requested cancel of current operation\nORA-06512: at line 1");
}

}  // namespace
}  // namespace ruvo::engine

namespace ruvo::engine {
namespace {

// Line 3 runs in the loop; only line 4 and (after the loop raised the attention flag) every
// later line reach the hook, while calls and returns always do.
TEST(WatchedLines, OnlyWatchedLinesAndLinesAfterAttentionAreReported) {
    InMemoryCatalog catalog;
    Session session{"SCOTT", catalog};
    WatchingHook hook({0, 0, 0, 0, 1});
    hook.atLine = [&](Frame& f) {
        if (f.line == 4) hook.raised = true;
    };
    session.setDebugHook(&hook);
    RunResult r = session.run(
        "BEGIN\n"
        "  FOR i IN 1 .. 3 LOOP\n"
        "    NULL;\n"
        "    NULL;\n"
        "  END LOOP;\n"
        "  NULL;\n"
        "END;");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> expected{"call ",  "line 4", "line 3", "line 4",
                                      "line 3", "line 4", "line 6", "return "};
    EXPECT_EQ(hook.events, expected);
}

// Lines past the end of the watched map are not watched.
TEST(WatchedLines, LinesBeyondTheMapAreNotReported) {
    InMemoryCatalog catalog;
    Session session{"SCOTT", catalog};
    WatchingHook hook({0, 0, 1});
    session.setDebugHook(&hook);
    RunResult r = session.run("BEGIN\n  NULL;\n  NULL;\n  NULL;\nEND;");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> expected{"call ", "line 2", "return "};
    EXPECT_EQ(hook.events, expected);
}

}  // namespace
}  // namespace ruvo::engine
