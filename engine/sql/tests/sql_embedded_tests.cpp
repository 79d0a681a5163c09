// Embedded SQL as the interpreter hands it over: the statements of a parsed block run through the
// executor with the PL/SQL names the interpreter resolved. Covers SELECT INTO's row-count errors,
// columns winning over variables, qualified variables and binds, RETURNING, and the reuse of the
// prepared statement of one tree node with new values.
#include "sql_test_support.h"

#include "syntax/parser.h"

namespace ruvo::engine::test {
namespace {

using Rows = std::vector<std::string>;

class EmbeddedTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        ok(*a, "create table t (id number primary key, name varchar2(10))");
        ok(*a, "insert into t values (1, 'one')");
        ok(*a, "insert into t values (2, 'two')");
        ok(*a, "insert into t values (3, NULL)");
    }
    // The first SQL statement of `<<main>> declare … begin <statement> end;`.
    const ast::SqlStatement& statement(const std::string& sql) {
        parsed_ = parseUnit("<<main>> begin " + sql + "; end;");
        EXPECT_TRUE(parsed_.ok()) << sql;
        const auto& block = *parsed_.unit->as<ast::AnonymousBlockUnit>().block;
        return block.body.at(0)->as<ast::SqlStmt>().sql;
    }
    Rows run(const ast::SqlStatement& st, SqlBindValues binds = {}) {
        SqlResult r = a->executor().execute(st, binds);
        Rows out;
        for (auto& row : r.rows) {
            std::string line;
            for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + render(row[i]);
            out.push_back(line);
        }
        affected_ = r.rowsAffected;
        return out;
    }
    std::string failure(const ast::SqlStatement& st, SqlBindValues binds = {}) {
        try {
            run(st, std::move(binds));
        } catch (const OraError& e) {
            return e.formatted();
        }
        return "no error";
    }
    static SqlBindValues bind(std::string name, Value v) {
        return SqlBindValues{{std::move(name)}, {std::move(v)}};
    }

    ParseResult parsed_;
    long long affected_ = 0;
};

TEST_F(EmbeddedTest, SelectIntoNeedsExactlyOneRow) {
    EXPECT_EQ(run(statement("select name into v from t where id = 2")), Rows{"two"});
    EXPECT_EQ(failure(statement("select name into v from t where id = 9")),
              "ORA-01403: no data found");
    EXPECT_EQ(failure(statement("select name into v from t")),
              "ORA-01422: exact fetch returns more than requested number of rows");
    EXPECT_EQ(run(statement("select count(*) into v from t where id = 9")), Rows{"0"});
    EXPECT_EQ(run(statement("select name bulk collect into v from t order by id")),
              (Rows{"one", "two", "<null>"}));
}

TEST_F(EmbeddedTest, ColumnsWinOverVariablesOfTheSameName) {
    // id = id compares the column with itself: every row with an id, whatever the variable holds.
    EXPECT_EQ(run(statement("select count(*) into n from t where id = id"),
                  bind("ID", Value::ofNum(Number(2)))),
              Rows{"3"});
    EXPECT_EQ(run(statement("select name into v from t where id = p_id"),
                  bind("P_ID", Value::ofNum(Number(1)))),
              Rows{"one"});
    EXPECT_EQ(run(statement("select name into v from t where id = main.id"),
                  bind("MAIN.ID", Value::ofNum(Number(3)))),
              Rows{"<null>"});
    EXPECT_EQ(run(statement("select name into v from t where id = :x"),
                  bind(":X", Value::ofNum(Number(2)))),
              Rows{"two"});
    EXPECT_EQ(failure(statement("select name into v from t where id = nosuch")),
              "ORA-00904: \"NOSUCH\": invalid identifier");
}

TEST_F(EmbeddedTest, DmlCountsRowsAndReturnsInto) {
    run(statement("update t set name = upper(name) where id < 3"));
    EXPECT_EQ(affected_, 2);
    EXPECT_EQ(run(statement("delete from t where id = 3 returning id into v")), Rows{"3"});
    EXPECT_EQ(affected_, 1);
    run(statement("delete from t where id = 42"));
    EXPECT_EQ(affected_, 0);
    EXPECT_EQ(run(statement("update t set name = name || '!' where id = k returning name into v"),
                  bind("K", Value::ofInt(1))),
              Rows{"ONE!"});
}

TEST_F(EmbeddedTest, OnePreparedStatementServesEveryExecutionOfANode) {
    const ast::SqlStatement& st = statement("select name into v from t where id = mod(i, 3) + 1");
    EXPECT_EQ(run(st, bind("I", Value::ofInt(0))), Rows{"one"});
    EXPECT_EQ(run(st, bind("I", Value::ofInt(1))), Rows{"two"});
    ok(*a, "update t set name = 'eins' where id = 1");
    EXPECT_EQ(run(st, bind("I", Value::ofInt(3))), Rows{"eins"});
    ok(*a, "create table other (x number)");  // DDL: the node is translated and prepared again
    EXPECT_EQ(run(st, bind("I", Value::ofInt(3))), Rows{"eins"});
}

// What the compiler learns before anything runs: a query's columns with the Oracle type of
// each plain column (none for expressions), a table's columns, and the errors of a bad statement.
TEST_F(EmbeddedTest, DescribeGivesColumnTypesAndCompileTimeErrors) {
    auto shown = [](const std::vector<SqlColumn>& cols) {
        std::string out;
        for (auto& c : cols)
            out += c.name + ":" + c.dataType + "(" + std::to_string(c.length) + "," +
                   std::to_string(c.precision) + ") ";
        return out;
    };
    ok(*a, "create table u (k number(6,2), d date, s char(3))");
    EXPECT_EQ(shown(a->executor().describe(
                  statement("select t.name, u.k, u.d, s, id + 1 total into v from t, u"), {})),
              "NAME:VARCHAR2(10,-1) K:NUMBER(22,6) D:DATE(7,-1) S:CHAR(3,-1) TOTAL:(0,-1) ");
    EXPECT_EQ(shown(*a->executor().tableColumns("SCOTT", "T")),
              "ID:NUMBER(22,-1) NAME:VARCHAR2(10,-1) ");
    EXPECT_FALSE(a->executor().tableColumns("SCOTT", "NOPE"));
    auto error = [&](const std::string& sql, SqlBindValues binds = {}) {
        try {
            a->executor().describe(statement(sql), binds);
        } catch (const OraError& e) {
            return e.formatted();
        }
        return std::string("no error");
    };
    EXPECT_EQ(error("delete from nope"), "ORA-00942: table or view does not exist");
    EXPECT_EQ(error("update t set name = x"), "ORA-00904: \"X\": invalid identifier");
    EXPECT_EQ(error("update t set name = x", SqlBindValues{{"X"}, {}}), "no error");
}

}  // namespace
}  // namespace ruvo::engine::test
