// FORALL and dynamic blocks over a recording SQL layer: what each run hands to SQL (elements as
// placeholders), how SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS are indexed, and the debugger's
// events (FORALL is one statement; a dynamic block is a call of its own).
#include "runtime/convert.h"
#include "runtime/program.h"
#include "runtime/session.h"
#include "runtime/session_state.h"

#include <gtest/gtest.h>

namespace ruvo::engine {
namespace {

// Every statement "affects" as many rows as its first bind's value when that is a number (one
// otherwise); a NULL first bind fails as a NOT NULL column would.
struct RecordingSql : SqlExecutor {
    std::vector<std::string> runs;
    SqlResult execute(const ast::SqlStatement& st, const SqlBindValues& binds) override {
        std::string run;
        for (auto& t : st.tokens)
            run += (run.empty() ? "" : " ") + std::string(t.kind == TokenKind::Bind ? ":" : "") +
                   t.text;
        for (size_t i = 0; i < binds.names.size(); ++i)
            run += " [" + binds.names[i] + "=" +
                   (binds.values[i].isNull() ? "NULL" : strOf(binds.values[i])) + "]";
        runs.push_back(run);
        if (binds.values.empty()) return {};
        if (binds.values[0].isNull()) throw OraError(1400, "cannot insert NULL");
        SqlResult r;
        const VKind k = binds.values[0].kind();
        r.rowsAffected = k == VKind::Int || k == VKind::Num ? intOf(binds.values[0]) : 1;
        return r;
    }
};

struct RecordingHook : DebugHook {
    std::vector<std::string> events;
    void onLine(Frame& f) override { events.push_back("line " + std::to_string(f.line)); }
    void onCall(Frame& f) override { events.push_back("call " + f.routine->name); }
    void onReturn(Frame& f) override { events.push_back("return " + f.routine->name); }
    void onException(Frame&, const RaisedException& e) override {
        events.push_back("raise " + std::to_string(e.sqlcode()));
    }
    void onHandler(Frame&, const RaisedException&) override { events.push_back("handler"); }
};

struct BulkFixture : ::testing::Test {
    InMemoryCatalog catalog;
    RecordingSql sql;
    Session session{"SCOTT", catalog, &sql};
    BulkFixture() { session.enableOutput(); }
    std::string output() {
        std::string out;
        while (auto l = session.nextOutputLine()) out += *l + "\n";
        return out;
    }
};

TEST_F(BulkFixture, EachRunBindsTheElementsOfItsIndex) {
    RunResult r = session.run(
        "DECLARE\n"
        "  TYPE rec_t IS RECORD (a NUMBER, b VARCHAR2(5));\n"
        "  TYPE recs_t IS TABLE OF rec_t INDEX BY PLS_INTEGER;\n"
        "  v recs_t;\n"
        "BEGIN\n"
        "  v(1).a := 2; v(1).b := 'x'; v(3).a := 4; v(3).b := 'y';\n"
        "  FORALL i IN INDICES OF v\n"
        "    UPDATE t SET b = v(i).b WHERE a = v(i).a;\n"
        "END;");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> expected{
        "UPDATE T SET B = :$E1 WHERE A = :$E2 [:$E1=x] [:$E2=2]",
        "UPDATE T SET B = :$E1 WHERE A = :$E2 [:$E1=y] [:$E2=4]",
    };
    EXPECT_EQ(sql.runs, expected);
}

// BULK_ROWCOUNT is indexed like the collection, ERROR_INDEX counts the runs.
TEST_F(BulkFixture, SparseRunsKeepTheirIndexAndTheirPosition) {
    RunResult r = session.run(
        "DECLARE\n"
        "  TYPE nums_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n"
        "  v nums_t;\n"
        "BEGIN\n"
        "  v(10) := 3; v(20) := NULL; v(30) := 5;\n"
        "  FORALL i IN INDICES OF v SAVE EXCEPTIONS\n"
        "    DELETE FROM t WHERE n = v(i);\n"
        "EXCEPTION WHEN OTHERS THEN\n"
        "  DBMS_OUTPUT.PUT_LINE(SQLCODE || ' rows ' || SQL%ROWCOUNT);\n"
        "  FOR k IN 1 .. 3 LOOP\n"
        "    DBMS_OUTPUT.PUT_LINE(k * 10 || ': ' || SQL%BULK_ROWCOUNT(k * 10));\n"
        "  END LOOP;\n"
        "  DBMS_OUTPUT.PUT_LINE(SQL%BULK_EXCEPTIONS(1).ERROR_INDEX || ' ' ||\n"
        "                       SQL%BULK_EXCEPTIONS(1).ERROR_CODE);\n"
        "END;");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(output(), "-24381 rows 8\n10: 3\n20: 0\n30: 5\n2 1400\n");
}

TEST_F(BulkFixture, ForallIsOneStatementAndADynamicBlockACall) {
    RecordingHook hook;
    session.setDebugHook(&hook);
    RunResult r = session.run(
        "DECLARE\n"
        "  TYPE nums_t IS TABLE OF NUMBER;\n"
        "  v nums_t := nums_t(1, 2, 3);\n"
        "  n NUMBER;\n"
        "BEGIN\n"
        "  FORALL i IN 1 .. 3\n"
        "    INSERT INTO t VALUES (v(i));\n"
        "  EXECUTE IMMEDIATE 'BEGIN\n"
        "    :x := :y + 1;\n"
        "  END;' USING OUT n, v(3);\n"
        "  DBMS_OUTPUT.PUT_LINE(n);\n"
        "END;");
    session.setDebugHook(nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(output(), "4\n");
    std::vector<std::string> expected{"call ",  "line 3",  "line 6",  "line 8", "call ",
                                      "line 2", "return ", "line 11", "return "};
    EXPECT_EQ(hook.events, expected);
    EXPECT_EQ(sql.runs.size(), 3u);
}

}  // namespace
}  // namespace ruvo::engine
