// Stored units in the database: source lines as ALL_SOURCE keeps them, status and errors in the
// dictionary views, invalidation of dependents, ALTER … COMPILE, DROP, and a second session
// calling what the first one created.
#include "sql_test_support.h"

namespace ruvo::engine::test {
namespace {

using Rows = std::vector<std::string>;

TEST_F(SqlTest, AllSourceKeepsEveryLineFromTheObjectKeyword) {
    ok(*a, "create or replace package pkg as\n  procedure p;\nend pkg;");
    ok(*a,
       "CREATE OR REPLACE\nPACKAGE BODY pkg AS\n  -- Comment\n\n  procedure p is begin null; end;\nEND pkg;\n/\n");
    auto r = a->run(
        "select line, text from all_source where owner = 'SCOTT' and name = 'PKG' and type in ('PACKAGE BODY') order by line");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& row : a->lastQuery().rows) got.emplace_back(render(row[0]), render(row[1]));
    std::vector<std::pair<std::string, std::string>> expected = {
        {"1", "PACKAGE BODY pkg AS\n"},
        {"2", "  -- Comment\n"},
        {"3", "\n"},
        {"4", "  procedure p is begin null; end;\n"},
        {"5", "END pkg;"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(
        rows(
            *a,
            "select type, count(*) from user_source where name = 'PKG' group by type order by type"),
        (Rows{"PACKAGE|3", "PACKAGE BODY|5"}));
}

TEST_F(SqlTest, CompileErrorsShowInUserErrorsAndStatus) {
    RunResult r = a->run("create or replace procedure bad is\nbegin\n  x := 1;\nend;");
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(r.compileErrors.empty());
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'BAD'"),
              Rows{"INVALID"});
    auto errs = rows(
        *a,
        "select line, position, attribute, text from user_errors where name = 'BAD' order by sequence");
    ASSERT_FALSE(errs.empty());
    EXPECT_EQ(errs[0].substr(0, 10), "3|3|ERROR|");
    ok(*a, "create or replace procedure bad is\nbegin\n  null;\nend;");
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'BAD'"), Rows{"VALID"});
    EXPECT_EQ(rows(*a, "select count(*) from user_errors where name = 'BAD'"), Rows{"0"});
}

TEST_F(SqlTest, ReplacingAUnitInvalidatesDependentsUntilTheyCompile) {
    ok(*a, "create or replace procedure base is begin null; end;");
    ok(*a, "create or replace procedure user_of_base is begin base; end;");
    ok(*a, "create or replace procedure base is begin dbms_output.put_line('again'); end;");
    EXPECT_EQ(
        rows(
            *a,
            "select object_name, status from user_objects where object_type = 'PROCEDURE' order by 1"),
        (Rows{"BASE|VALID", "USER_OF_BASE|INVALID"}));
    ok(*a, "alter procedure user_of_base compile debug");
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'USER_OF_BASE'"),
              Rows{"VALID"});
    EXPECT_EQ(error(*a, "alter procedure nosuch compile"),
              "ORA-04043: object NOSUCH does not exist");
}

TEST_F(SqlTest, AnotherSessionRunsStoredUnitsAndDropRemovesThem) {
    ok(*a, "create or replace procedure hello is begin dbms_output.put_line('hello'); end;");
    SqlSession& other = second();
    other.session().enableOutput();
    ok(other, "begin hello; end;");
    EXPECT_EQ(other.session().nextOutputLine(), std::optional<std::string>("hello"));
    ok(*a, "drop procedure hello");
    EXPECT_EQ(rows(other, "select count(*) from all_source where name = 'HELLO'"), Rows{"0"});
    EXPECT_FALSE(other.run("begin hello; end;").ok);
}

TEST_F(SqlTest, DictionaryShowsUsersAndDual) {
    EXPECT_EQ(rows(*a,
                   "select username from all_users where username in ('SCOTT', 'SYS') order by 1"),
              (Rows{"SCOTT", "SYS"}));
    EXPECT_EQ(rows(*a, "select owner, object_type from all_objects where object_name = 'DUAL'"),
              Rows{"SYS|TABLE"});
}

}  // namespace
}  // namespace ruvo::engine::test
