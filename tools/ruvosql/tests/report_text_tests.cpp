// Texts the client prints about statements: error reports with their "*" and line, and the
// feedback and unit names derived from a statement's words.
#include "error_format.h"
#include "feedback.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

namespace ruvo::ruvosql {
namespace {

// position is handed to formatStatementError; 0 in these cases means the error came with no
// position.
struct ErrorCase {
    const char* name;
    const char* statement;
    const char* message;
    int position;
    const char* printed;
};

class ErrorFormatTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorFormatTest, MarksTheErrorPlace) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(formatStatementError(c.statement, c.message, c.position), c.printed);
}

const ErrorCase kErrorCases[] = {
    {"SqlWithPosition", "select * from nosuch", "ORA-00942: table or view does not exist", 15,
     "select * from nosuch\n              *\nERROR at line 1:\nORA-00942: table or view does not exist\n"},
    {"RunTimeErrorMarksFirstLine", "begin\n  x := 1/0;\nend;",
     "ORA-01476: divisor is equal to zero\nORA-06512: at line 2", 0,
     "begin\n*\nERROR at line 1:\nORA-01476: divisor is equal to zero\nORA-06512: at line 2\n"},
    {"PositionOnSecondLine", "begin\n  x := 1;\nend;",
     "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared", 9,
     "  x := 1;\n  *\nERROR at line 2:\nORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared\n"},
    {"CompileErrorWithoutPositionUsesItsLine", "begin\n  x := 1;\nend;",
     "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared", 0,
     "  x := 1;\n  *\nERROR at line 2:\nORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared\n"},
    {"PositionPastTheEnd", "select 1\nfrom", "ORA-00903: invalid table name", 99,
     "from\n    *\nERROR at line 2:\nORA-00903: invalid table name\n"},
    {"WideCharactersBeforeTheError", "select '日本' x from nosuch",
     "ORA-00942: table or view does not exist", 20,
     "select '日本' x from nosuch\n                     *\nERROR at line 1:\nORA-00942: table or view does not exist\n"},
    {"MalformedCompilePlace", "begin null; end;", "ORA-06550: line x, column 3:", 0,
     "begin null; end;\n*\nERROR at line 1:\nORA-06550: line x, column 3:\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ErrorFormatTest, ::testing::ValuesIn(kErrorCases),
                         ruvo::testing::CaseName());

// unit marks a PL/SQL block or a stored unit; rows is the count used in the row messages.
struct FeedbackCase {
    const char* statement;
    bool unit;
    long long rows;
    const char* message;
};

class FeedbackTest : public ::testing::TestWithParam<FeedbackCase> {};

TEST_P(FeedbackTest, NamesWhatTheStatementDid) {
    const FeedbackCase& c = GetParam();
    EXPECT_EQ(statementFeedback(c.statement, c.unit, c.rows), c.message) << c.statement;
}

// The message follows the statement's first words. A leading comment is skipped, and so are words
// such as GLOBAL TEMPORARY, UNIQUE, OR REPLACE and EDITIONABLE. Exactly 1 gives "row" and 0 gives
// "rows". A block reports completion whatever rows holds.
const FeedbackCase kFeedbackCases[] = {
    {"create table t (x number)", false, 0, "Table created."},
    {"CREATE GLOBAL TEMPORARY TABLE t (x int)", false, 0, "Table created."},
    {"create unique index i on t(x)", false, 0, "Index created."},
    {"create or replace view v as select 1 x from dual", false, 0, "View created."},
    {"create sequence s", false, 0, "Sequence created."},
    {"create user demo identified by secret", false, 0, "User created."},
    {"drop table t purge", false, 0, "Table dropped."},
    {"alter session set nls_date_format = 'YYYY'", false, 0, "Session altered."},
    {"insert into t values (1)", false, 1, "1 row created."},
    {"insert into t select * from u", false, 0, "0 rows created."},
    {"update t set x = 2", false, 3, "3 rows updated."},
    {"-- why\ndelete from t", false, 2, "2 rows deleted."},
    {"merge into t using u on (1=1) when matched then update set x = 1", false, 4,
     "4 rows merged."},
    {"commit", false, 0, "Commit complete."},
    {"rollback to savepoint a", false, 0, "Rollback complete."},
    {"grant connect to demo", false, 0, "Grant succeeded."},
    {"truncate table t", false, 0, "Table truncated."},
    {"begin null; end;", true, 0, "PL/SQL procedure successfully completed."},
    {"declare x number; begin null; end;", true, 1, "PL/SQL procedure successfully completed."},
    {"create or replace procedure p is begin null; end;", true, 0, "Procedure created."},
    {"CREATE OR REPLACE EDITIONABLE PACKAGE BODY demo_pkg AS", true, 0, "Package Body created."},
    {"create type body t as", true, 0, "Type Body created."},
};

// No name generator is given, so these cases get gtest's numbered names.
INSTANTIATE_TEST_SUITE_P(Cases, FeedbackTest, ::testing::ValuesIn(kFeedbackCases));

// The kind is written in title case after the create words, two words for a package body.
TEST(Feedback, CompilationWarningNamesTheUnitKind) {
    EXPECT_EQ(compilationWarning("create or replace package body p as\nend;"),
              "Warning: Package Body created with compilation errors.");
    EXPECT_EQ(compilationWarning("CREATE FUNCTION f RETURN NUMBER IS BEGIN x; END;"),
              "Warning: Function created with compilation errors.");
}

// Unquoted names and owners are upper-cased, and quoted ones are kept as written, even with spaces
// around the dot. owner is empty when none is given. createdUnit gives nothing for a missing name,
// a block or a table. unitFromShowArguments leaves type empty when only a name is given, and gives
// nothing for a kind with no name or for a lone symbol.
TEST(Feedback, UnitNames) {
    auto unit = createdUnit("CREATE OR REPLACE NONEDITIONABLE FUNCTION scott.f RETURN NUMBER");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->type, "FUNCTION");
    EXPECT_EQ(unit->name, "F");
    EXPECT_EQ(unit->owner, "SCOTT");
    unit = createdUnit("create package \"MixedCase\" as end;");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->name, "MixedCase");
    EXPECT_EQ(unit->owner, "");
    unit = createdUnit("create or replace package body \"Other\" . demo_pkg as");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->type, "PACKAGE BODY");
    EXPECT_EQ(unit->name, "DEMO_PKG");
    EXPECT_EQ(unit->owner, "Other");
    EXPECT_FALSE(createdUnit("create procedure scott. (x number) is"));
    EXPECT_FALSE(createdUnit("begin null; end;"));
    EXPECT_FALSE(createdUnit("create table t (x number)"));
    EXPECT_FALSE(createdUnit("create or replace procedure"));

    unit = unitFromShowArguments("package body demo_pkg");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->type, "PACKAGE BODY");
    EXPECT_EQ(unit->name, "DEMO_PKG");
    unit = unitFromShowArguments("p");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->type, "");
    EXPECT_EQ(unit->name, "P");
    unit = unitFromShowArguments("procedure demo.p");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->owner, "DEMO");
    EXPECT_EQ(unit->name, "P");
    EXPECT_FALSE(unitFromShowArguments("procedure"));
    EXPECT_FALSE(unitFromShowArguments("+"));
}

}  // namespace
}  // namespace ruvo::ruvosql
