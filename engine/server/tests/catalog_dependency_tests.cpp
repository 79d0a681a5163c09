// Stored units and what they depend on: dropping a table or replacing a unit turns its
// dependants, and theirs, INVALID; an INVALID unit compiles again on its next use in any session
// (outside the caller's transaction) and ALL_OBJECTS / ALL_ERRORS show the outcome; ALTER …
// COMPILE of one's own units, and of anyone's for the administrators.
#include "sql_test_support.h"

namespace ruvo::engine::test {
namespace {

using Rows = std::vector<std::string>;

class CatalogDependencies : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        ok(*a, "create table t (n number)");
        ok(*a, "insert into t values (1)");
        ok(*a, "commit");
        ok(*a,
           "create or replace procedure q is n number; begin select count(*) into n from t; dbms_output.put_line('q ' || n); end;");
        ok(*a, "create or replace procedure p is begin q; end;");
        ok(*a, "create or replace package k is procedure run; end;");
        ok(*a, "create or replace package body k is procedure run is begin q; end; end;");
        ok(*a, "create or replace procedure lone is begin null; end;");
    }
    static Rows statuses(SqlSession& s) {
        return rows(s,
                    "select object_name || ' ' || object_type || ' ' || status from user_objects "
                    "where object_type <> 'TABLE' order by object_name, object_type");
    }
    static Rows errors(SqlSession& s) {
        return rows(s, "select name || ': ' || text from user_errors order by name, sequence");
    }
    static const inline Rows allValid{"K PACKAGE VALID", "K PACKAGE BODY VALID",
                                      "LONE PROCEDURE VALID", "P PROCEDURE VALID",
                                      "Q PROCEDURE VALID"};
};

TEST_F(CatalogDependencies,
       ADroppedTableInvalidatesItsUsersThroughEveryLevelUntilTheyCompileAgain) {
    EXPECT_EQ(statuses(*a), allValid);
    ok(*a, "drop table t");
    EXPECT_EQ(statuses(*a),
              (Rows{"K PACKAGE VALID", "K PACKAGE BODY INVALID", "LONE PROCEDURE VALID",
                    "P PROCEDURE INVALID", "Q PROCEDURE INVALID"}));

    // Used again while the table is missing: each compiles again, fails, and says why.
    EXPECT_EQ(
        error(*a, "begin p; end;"),
        "ORA-06550: line 1, column 7:\nPLS-00905: object SCOTT.P is invalid\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
    EXPECT_EQ(errors(*a),
              (Rows{"P: PLS-00905: object SCOTT.Q is invalid", "P: PL/SQL: Statement ignored",
                    "Q: PL/SQL: ORA-00942: table or view does not exist",
                    "Q: PL/SQL: SQL Statement ignored"}));
    std::string body = error(*a, "begin\n  k.run;\nend;");
    EXPECT_EQ(
        body.substr(0, body.find("\nORA-06512")),
        "ORA-04063: package body \"SCOTT.K\" has errors\nORA-06508: PL/SQL: could not find program unit being called: \"SCOTT.K\"");

    // Once the table is back, the next use compiles them, they run and turn VALID.
    ok(*a, "create table t (n number)");
    a->session().enableOutput();
    ok(*a, "begin p; k.run; end;");
    EXPECT_EQ(a->session().nextOutputLine(), std::optional<std::string>("q 0"));
    EXPECT_EQ(statuses(*a), allValid);
    EXPECT_EQ(errors(*a), Rows{});
}

TEST_F(CatalogDependencies, AlteringATableChangesItsColumnsAndInvalidatesItsUsers) {
    ok(*a, "create or replace procedure r is x number; begin select max(n) into x from t; end;");
    ok(*a, "alter table t add (s varchar2(10) default 'x', d date)");
    EXPECT_EQ(statuses(*a),
              (Rows{"K PACKAGE VALID", "K PACKAGE BODY INVALID", "LONE PROCEDURE VALID",
                    "P PROCEDURE INVALID", "Q PROCEDURE INVALID", "R PROCEDURE INVALID"}));
    ok(*a, "alter table t modify s varchar2(20 char)");
    ok(*a, "alter table t rename column s to label");
    ok(*a, "alter table t drop column n");
    EXPECT_EQ(
        rows(
            *a,
            "select column_id || ' ' || column_name || ' ' || data_type || ' ' || data_length from user_tab_columns "
            "where table_name = 'T' order by column_id"),
        (Rows{"1 LABEL VARCHAR2 20", "2 D DATE 7"}));
    EXPECT_EQ(rows(*a, "select label from t"), Rows{"x"});
    EXPECT_EQ(error(*a, "alter table t add label number"),
              "ORA-01430: column being added already exists in table");
    EXPECT_EQ(error(*a, "alter table t drop column n"), "ORA-00904: \"N\": invalid identifier");
    EXPECT_EQ(error(*a, "alter table t add m number not null"),
              "ORA-01758: table must be empty to add mandatory (NOT NULL) column");
    EXPECT_EQ(error(*a, "alter table nosuch add m number"),
              "ORA-00942: table or view does not exist");

    // R reads column N, which is gone: it fails to compile on its next use, and compiles once N is
    // back.
    EXPECT_NE(error(*a, "begin r; end;").find("PLS-00905: object SCOTT.R is invalid"),
              std::string::npos);
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'R'"), Rows{"INVALID"});
    ok(*a, "alter table t add n number");
    ok(*a, "begin r; p; end;");
    EXPECT_EQ(
        rows(
            *a,
            "select object_name || ' ' || status from user_objects where object_name in ('P', 'R') order by 1"),
        (Rows{"P VALID", "R VALID"}));
}

TEST_F(CatalogDependencies, AnotherSessionCompilesAReplacedUnitsUsersAgainOnTheirNextUse) {
    SqlSession& other = second();
    other.session().enableOutput();
    ok(other, "begin p; end;");  // compiled and kept by that session
    EXPECT_EQ(other.session().nextOutputLine(), std::optional<std::string>("q 1"));

    ok(*a, "create or replace procedure q(x number) is begin null; end;");
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'P'"), Rows{"INVALID"});
    EXPECT_NE(error(other, "begin p; end;").find("PLS-00905: object SCOTT.P is invalid"),
              std::string::npos);

    ok(*a, "create or replace procedure q is begin dbms_output.put_line('new q'); end;");
    ok(other, "begin p; end;");
    EXPECT_EQ(other.session().nextOutputLine(), std::optional<std::string>("new q"));
    // K's body uses Q as well and waits for its own next use.
    EXPECT_EQ(statuses(other),
              (Rows{"K PACKAGE VALID", "K PACKAGE BODY INVALID", "LONE PROCEDURE VALID",
                    "P PROCEDURE VALID", "Q PROCEDURE VALID"}));
}

TEST_F(CatalogDependencies, CompilingOnUseIsNoPartOfTheCallersTransaction) {
    ok(*a, "create or replace procedure q is begin null; end;");
    ASSERT_EQ(rows(*a, "select status from user_objects where object_name = 'P'"), Rows{"INVALID"});
    // The compilation's record does not disturb the writes around it, nor go with their rollback.
    ok(*a, "begin insert into t values (5); p; insert into t values (6); end;");
    ok(*a, "rollback");
    EXPECT_EQ(rows(*a, "select count(*) from t"), Rows{"1"});
    EXPECT_EQ(rows(second(), "select status from user_objects where object_name = 'P'"),
              Rows{"VALID"});
}

TEST_F(CatalogDependencies, AlterCompileOfOnesOwnUnitsAndOfOthersForTheAdministrators) {
    ok(*a, "drop table t");
    ok(*a, "alter procedure q compile");
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'Q'"), Rows{"INVALID"});
    EXPECT_EQ(errors(*a), (Rows{"Q: PL/SQL: ORA-00942: table or view does not exist",
                                "Q: PL/SQL: SQL Statement ignored"}));
    ok(*a, "create table t (n number)");
    ok(*a, "alter procedure scott.q compile debug");
    ok(*a, "alter package k compile body");
    EXPECT_EQ(statuses(*a), (Rows{"K PACKAGE VALID", "K PACKAGE BODY VALID", "LONE PROCEDURE VALID",
                                  "P PROCEDURE INVALID", "Q PROCEDURE VALID"}));
    EXPECT_EQ(error(*a, "alter procedure nosuch compile"),
              "ORA-04043: object NOSUCH does not exist");

    SqlSession system(path_, "SYSTEM");
    ok(system, "create or replace procedure admin_only is begin null; end;");
    EXPECT_EQ(error(*a, "alter procedure system.admin_only compile"),
              "ORA-01031: insufficient privileges");
    EXPECT_EQ(error(*a, "alter procedure system.nosuch compile"),
              "ORA-04043: object SYSTEM.NOSUCH does not exist");
    // SYSTEM's compilation of SCOTT's unit takes effect in SCOTT's name at its next use.
    ok(system, "alter procedure scott.lone compile");
    EXPECT_EQ(rows(*a, "select status from user_objects where object_name = 'LONE'"),
              Rows{"INVALID"});
    ok(*a, "begin lone; p; end;");
    EXPECT_EQ(statuses(*a), allValid);
}

}  // namespace
}  // namespace ruvo::engine::test
