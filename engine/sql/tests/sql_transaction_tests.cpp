// Transactions across two sessions on one database file (two SQLite connections): isolation until
// COMMIT, ROLLBACK, savepoints, and the atomicity of a statement and of a client's call.
#include "sql_test_support.h"

#include "syntax/parser.h"

namespace ruvo::engine::test {
namespace {

using Rows = std::vector<std::string>;

TEST_F(SqlTest, UncommittedChangesStayInvisibleToOtherSessionsUntilCommit) {
    ok(*a, "create table t (id number, v varchar2(10))");
    ok(*a, "insert into t values (1, 'one')");
    EXPECT_EQ(rows(*a, "select count(*) from t"), Rows{"1"});
    EXPECT_EQ(rows(second(), "select count(*) from t"), Rows{"0"});
    ok(*a, "commit");
    EXPECT_EQ(rows(second(), "select v from t"), Rows{"one"});
    ok(*a, "update t set v = 'uno'");
    ok(*a, "rollback");
    EXPECT_EQ(rows(*a, "select v from t"), Rows{"one"});
    EXPECT_EQ(rows(second(), "select v from t"), Rows{"one"});
}

TEST_F(SqlTest, SavepointsRollBackToTheirPointAndUnknownOnesFail) {
    ok(*a, "create table t (id number)");
    ok(*a, "insert into t values (1)");
    ok(*a, "savepoint s1");
    ok(*a, "insert into t values (2)");
    ok(*a, "savepoint s2");
    ok(*a, "insert into t values (3)");
    ok(*a, "rollback to savepoint s1");
    EXPECT_EQ(rows(*a, "select id from t order by id"), Rows{"1"});
    EXPECT_EQ(error(*a, "rollback to s2"),
              "ORA-01086: savepoint 'S2' never established in this session or is invalid");
    ok(*a, "rollback to s1");
    ok(*a, "commit");
    EXPECT_EQ(error(*a, "rollback to s1"),
              "ORA-01086: savepoint 'S1' never established in this session or is invalid");
    EXPECT_EQ(rows(second(), "select id from t"), Rows{"1"});
}

TEST_F(SqlTest, AFailingStatementUndoesOnlyItself) {
    ok(*a, "create table t (id number primary key)");
    ok(*a, "create table src (id number)");
    ok(*a, "insert into src values (5)");
    ok(*a, "insert into src values (1)");
    ok(*a, "insert into t values (1)");
    // The first row of the INSERT … SELECT goes in, the second collides: neither stays.
    EXPECT_EQ(error(*a, "insert into t select id from src"),
              "ORA-00001: unique constraint (SCOTT.SYS_C0000001) violated");
    EXPECT_EQ(rows(*a, "select id from t"), Rows{"1"});
    ok(*a, "commit");
    EXPECT_EQ(rows(second(), "select id from t"), Rows{"1"});
}

TEST_F(SqlTest, AFailedCallUndoesItsChangesButNotEarlierOnes) {
    ok(*a, "create table t (id number)");
    ok(*a, "insert into t values (1)");
    auto& x = a->executor();
    auto insert = parseUnit("insert into t values (2)");
    ASSERT_TRUE(insert.ok());
    x.beginCall();
    x.execute(insert.unit->as<ast::SqlUnit>().sql, {});
    x.endCall(true);
    EXPECT_EQ(rows(*a, "select id from t"), Rows{"1"});
    x.beginCall();
    x.execute(insert.unit->as<ast::SqlUnit>().sql, {});
    x.endCall(false);
    EXPECT_EQ(rows(*a, "select id from t order by id"), (Rows{"1", "2"}));
}

TEST_F(SqlTest, DdlCommitsTheOpenTransaction) {
    ok(*a, "create table t (id number)");
    ok(*a, "insert into t values (1)");
    ok(*a, "create table u (id number)");
    ok(*a, "rollback");
    EXPECT_EQ(rows(second(), "select id from t"), Rows{"1"});
}

// A kept statement is handed out unbound and reset; a use nested inside another of the same text
// gets a statement of its own instead of rebinding the outer one.
TEST_F(SqlTest, KeptStatementsAreNeverSharedWhileInUse) {
    Database& db = a->database();
    const char* sql = "SELECT ?1";
    auto column = [](sqlite3_stmt* st) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    };
    {
        auto outer = db.kept(sql);
        bindText(outer.get(), 1, "outer");
        ASSERT_EQ(sqlite3_step(outer.get()), SQLITE_ROW);
        {
            auto inner = db.kept(sql);
            EXPECT_NE(inner.get(), outer.get());
            bindText(inner.get(), 1, "inner");
            ASSERT_EQ(sqlite3_step(inner.get()), SQLITE_ROW);
            EXPECT_EQ(column(inner.get()), "inner");
        }
        EXPECT_EQ(column(outer.get()), "outer");
    }
    auto again = db.kept(sql);
    ASSERT_EQ(sqlite3_step(again.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(again.get(), 0), SQLITE_NULL);  // the old binding is gone
}

}  // namespace
}  // namespace ruvo::engine::test
