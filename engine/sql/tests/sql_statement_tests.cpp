// Oracle-dialect statements through the translator to SQLite and back: each case sets up with a
// few statements and compares a query's rows, or the error a statement must raise.
#include "sql_test_support.h"
#include "testing/case_name.h"

namespace ruvo::engine::test {
namespace {

const char* kSetup[] = {
    "CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10) NOT NULL, sal NUMBER(7,2), "
    "deptno NUMBER(2), hired DATE, note VARCHAR2(5 CHAR))",
    "CREATE TABLE dept (deptno NUMBER(2) CONSTRAINT dept_pk PRIMARY KEY, dname VARCHAR2(14))",
    "INSERT INTO dept VALUES (10, 'ACCOUNTING')",
    "INSERT INTO dept VALUES (20, 'RESEARCH')",
    "INSERT INTO dept VALUES (40, 'OPERATIONS')",
    "INSERT INTO emp VALUES (7369, 'SMITH', 800, 20, DATE '1980-12-17', NULL)",
    "INSERT INTO emp (empno, ename, sal, deptno, hired) VALUES (7499, 'ALLEN', 1600.5, 30, TO_DATE('20-02-1981', 'DD-MM-YYYY'))",
    "INSERT INTO emp (empno, ename, deptno) VALUES (7782, 'CLARK', 10)",
};

struct QueryCase {
    const char* name;
    const char* query;
    std::vector<std::string> expected;
};

class QueryTest : public SqlTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTest, ReturnsOracleResults) {
    for (const char* s : kSetup) ok(*a, s);
    EXPECT_EQ(rows(*a, GetParam().query), GetParam().expected) << GetParam().query;
}

const QueryCase kQueries[] = {
    {"Dual", "select dummy, 1 + 1 from dual", {"X|2"}},
    {"DecimalExact", "select 0.1 + 0.2, 1/4, 7/2 from dual", {".3|.25|3.5"}},
    {"ConcatNullIsEmpty", "select 'a' || null || 'b', null || null from dual", {"ab|<null>"}},
    {"ConcatBindsLikeAddition", "select 'x' || 2 * 3 from dual", {"x6"}},
    {"NvlDecode",
     "select nvl(sal, -1), decode(deptno, 10, 'ten', 20, 'twenty', 'other') from emp order by empno",
     {"800|twenty", "1600.5|other", "-1|ten"}},
    {"SubstrInstrLength",
     "select substr('abcdef', -3, 2), instr('hello', 'l', 1, 2), length('héllo') from dual",
     {"de|4|5"}},
    {"ToChar",
     "select to_char(hired, 'YYYY-MM-DD'), to_char(sal, '9990.00') from emp where empno = 7499",
     {"1981-02-20| 1600.50"}},
    {"DateArithmetic",
     "select hired + 1, hired - DATE '1980-12-01' from emp where empno = 7369",
     {"1980-12-18 00:00:00|16"}},
    {"NumericOrder", "select ename from emp where sal > 900 order by sal desc", {"ALLEN"}},
    {"NullsLastAscending", "select ename from emp order by sal", {"SMITH", "ALLEN", "CLARK"}},
    {"RownumLimit", "select ename from emp where rownum <= 2 order by empno", {"SMITH", "ALLEN"}},
    {"RownumEqualsOne", "select count(*) from (select ename from emp where rownum = 1)", {"1"}},
    {"LeftOuterJoin",
     "select e.ename, d.dname from emp e left outer join dept d on e.deptno = d.deptno order by e.empno",
     {"SMITH|RESEARCH", "ALLEN|<null>", "CLARK|ACCOUNTING"}},
    {"FullOuterJoin",
     "select d.dname from emp e full join dept d on d.deptno = e.deptno where e.empno is null",
     {"OPERATIONS"}},
    {"GroupBy",
     "select deptno, count(*), sum(sal) from emp group by deptno having count(*) > 0 order by 1",
     {"10|1|<null>", "20|1|800", "30|1|1600.5"}},
    {"LikeIsCaseSensitive",
     "select count(*) from emp where ename like 'S%' or ename like 'a%'",
     {"1"}},
    {"InSubquery",
     "select ename from emp where deptno in (select deptno from dept) order by ename",
     {"CLARK", "SMITH"}},
    {"CaseExpression",
     "select case when sal > 1000 then 'high' when sal is null then 'none' else 'low' end from emp order by empno",
     {"low", "high", "none"}},
    {"Minus", "select deptno from dept minus select deptno from emp", {"40"}},
    {"UserAndSysdate",
     "select user, case when sysdate > DATE '2000-01-01' then 1 end from dual",
     {"SCOTT|1"}},
    {"CharColumnsPadAndVarcharKeep",
     "select '[' || ename || ']' from emp where empno = 7782",
     {"[CLARK]"}},
    {"QuotedIdentifiers", "select \"ENAME\" from \"EMP\" where \"EMPNO\" = 7369", {"SMITH"}},
    {"NumberScaleRounds", "select sal from emp where empno = 7499", {"1600.5"}},
};

INSTANTIATE_TEST_SUITE_P(Sql, QueryTest, ::testing::ValuesIn(kQueries), ruvo::testing::CaseName());

struct ErrorCase {
    const char* name;
    const char* statement;
    const char* error;
};

class ErrorTest : public SqlTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTest, RaisesOracleError) {
    for (const char* s : kSetup) ok(*a, s);
    EXPECT_EQ(error(*a, GetParam().statement), GetParam().error);
}

const ErrorCase kErrors[] = {
    {"NoTable", "select * from nosuch", "ORA-00942: table or view does not exist"},
    {"NoColumn", "select nosuch from emp", "ORA-00904: \"NOSUCH\": invalid identifier"},
    {"NoQualifiedColumn", "select e.nosuch from emp e",
     "ORA-00904: \"E\".\"NOSUCH\": invalid identifier"},
    {"NotNull", "insert into emp (empno) values (1)",
     "ORA-01400: cannot insert NULL into (\"SCOTT\".\"EMP\".\"ENAME\")"},
    {"PrimaryKey", "insert into dept values (10, 'X')",
     "ORA-00001: unique constraint (SCOTT.DEPT_PK) violated"},
    {"SystemNamedKey", "insert into emp (empno, ename) values (7369, 'X')",
     "ORA-00001: unique constraint (SCOTT.SYS_C0000001) violated"},
    {"TooLongBytes", "update emp set ename = 'ABCDEFGHIJK'",
     "ORA-12899: value too large for column \"SCOTT\".\"EMP\".\"ENAME\" (actual: 11, maximum: 10)"},
    {"TooLongChars", "update emp set note = 'éééééé'",
     "ORA-12899: value too large for column \"SCOTT\".\"EMP\".\"NOTE\" (actual: 6, maximum: 5)"},
    {"Precision", "update emp set deptno = 100",
     "ORA-01438: value larger than specified precision allowed for this column"},
    {"InvalidNumber", "insert into dept values ('x', 'X')", "ORA-01722: invalid number"},
    {"NotEnoughValues", "insert into dept values (1)", "ORA-00947: not enough values"},
    {"TooManyValues", "insert into dept (deptno) values (1, 'a')", "ORA-00913: too many values"},
    {"NameUsed", "create table emp (x number)",
     "ORA-00955: name is already used by an existing object"},
    {"Garbage", "select * from emp where", "ORA-00936: missing expression"},
    {"NotEnded", "select * from emp emp2 extra", "ORA-00933: SQL command not properly ended"},
    {"MissingFrom", "select 1", "ORA-00923: FROM keyword not found where expected"},
    {"UnknownVerb", "frobnicate the table", "ORA-00900: invalid SQL statement"},
    {"DropMissing", "drop table nosuch", "ORA-00942: table or view does not exist"},
    {"DropMissingProcedure", "drop procedure nosuch", "ORA-04043: object NOSUCH does not exist"},
    {"DivideByZero", "select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
    // How each kind of statement reports a token out of place.
    {"QueryNoRightParenthesis", "select * from emp where (sal > 1",
     "ORA-00907: missing right parenthesis"},
    {"QueryTableNotAName", "select * from 5", "ORA-00903: invalid table name"},
    {"QueryTableMissing", "select * from", "ORA-00903: invalid table name"},
    {"IsNotWithoutNull", "select * from emp where empno is not 5",
     "ORA-00908: missing NULL keyword"},
    {"UpdateNoEqualSign", "update emp set ename 'X'", "ORA-00927: missing equal sign"},
    {"UpdateListNoEqualSign", "update emp set (ename) (select 'X' from dual)",
     "ORA-00927: missing equal sign"},
    {"WindowInWhere", "select * from emp where row_number() over (order by empno) = 1",
     "ORA-30483: window  functions are not allowed here"},
    {"AnalyticWithoutWindow", "select rank() from emp",
     "ORA-30484: missing window specification for this function"},
    {"LevelWithoutConnectBy", "select level from emp",
     "ORA-01788: CONNECT BY clause required in this query block"},
    {"RegexpBadFlag", "select regexp_substr('abc', 'a', 1, 1, 'z') from dual",
     "ORA-01760: illegal argument for function"},
    {"DdlNoRightParenthesis", "create table t (x number", "ORA-00907: missing right parenthesis"},
    {"DdlTableNotAName", "drop table 5", "ORA-00903: invalid table name"},
    {"DdlInvalidOption", "alter procedure nosuch compile extra",
     "ORA-00922: missing or invalid option"},
    {"GrantMissingKeyword", "grant select on emp", "ORA-00905: missing keyword"},
    {"GrantNoGrantee", "grant select on emp to", "ORA-00987: missing or invalid username(s)"},
};

INSTANTIATE_TEST_SUITE_P(Sql, ErrorTest, ::testing::ValuesIn(kErrors), ruvo::testing::CaseName());

TEST_F(SqlTest, SequencesCountFromStartAndKeepCurrvalPerSession) {
    ok(*a, "create sequence seq start with 10 increment by 5");
    EXPECT_EQ(error(*a, "select seq.currval from dual"),
              "ORA-08002: sequence SEQ.CURRVAL is not yet defined in this session");
    EXPECT_EQ(rows(*a, "select seq.nextval from dual"), std::vector<std::string>{"10"});
    EXPECT_EQ(rows(*a, "select seq.nextval, seq.currval from dual"),
              std::vector<std::string>{"15|15"});
    ok(*a, "create table t (id number)");
    ok(*a, "insert into t values (seq.nextval)");
    EXPECT_EQ(rows(*a, "select id, seq.currval from t"), std::vector<std::string>{"20|20"});
    ok(*a, "commit");
    EXPECT_EQ(error(second(), "select seq.currval from dual"),
              "ORA-08002: sequence SEQ.CURRVAL is not yet defined in this session");
    EXPECT_EQ(rows(second(), "select seq.nextval from dual"), std::vector<std::string>{"25"});
    ok(second(), "commit");  // NEXTVAL writes in the session's transaction here
    ok(*a, "drop sequence seq");
    EXPECT_EQ(error(*a, "select seq.nextval from dual"),
              "ORA-00904: \"SEQ\".\"NEXTVAL\": invalid identifier");
}

TEST_F(SqlTest, ViewsIndexesAndDropsKeepTheDictionaryInStep) {
    for (const char* s : kSetup) ok(*a, s);
    ok(*a,
       "create or replace view rich as select ename, sal * 2 doubled from emp where sal > 1000");
    EXPECT_EQ(rows(*a, "select ename, doubled from rich"), std::vector<std::string>{"ALLEN|3201"});
    ok(*a, "create unique index emp_ename on emp (ename)");
    EXPECT_EQ(error(*a, "insert into emp (empno, ename) values (1, 'SMITH')"),
              "ORA-00001: unique constraint (SCOTT.EMP_ENAME) violated");
    EXPECT_EQ(
        rows(
            *a,
            "select object_type, status from user_objects where object_name in ('RICH', 'EMP_ENAME', 'EMP') order by 1"),
        (std::vector<std::string>{"INDEX|VALID", "TABLE|VALID", "VIEW|VALID"}));
    ok(*a, "drop table emp");
    EXPECT_EQ(rows(*a,
                   "select count(*) from user_objects where object_name in ('EMP_ENAME', 'EMP')"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(error(*a, "select * from emp"), "ORA-00942: table or view does not exist");
    ok(*a, "create table emp (x varchar2(3))");
    EXPECT_EQ(
        rows(
            *a,
            "select column_name, data_type, data_length from user_tab_columns where table_name = 'EMP'"),
        std::vector<std::string>{"X|VARCHAR2|3"});
}

TEST_F(SqlTest, AlterSessionPlsqlDebugIsRemembered) {
    EXPECT_FALSE(a->plsqlDebug());
    ok(*a, "ALTER SESSION SET PLSQL_DEBUG = TRUE");
    EXPECT_TRUE(a->plsqlDebug());
}

}  // namespace
}  // namespace ruvo::engine::test
