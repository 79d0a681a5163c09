// End-to-end behaviour of Session::run that the conformance corpus (plsqlrun scripts) cannot
// reach: binds in all modes, stored-unit state across calls, errors crossing stored frames.
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/native_packages.h"
#include "runtime/session.h"
#include "runtime/session_wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace ruvo::engine {
namespace {

struct SessionFixture : ::testing::Test {
    InMemoryCatalog catalog;
    Session session{"SCOTT", catalog};
    SessionFixture() { session.enableOutput(); }

    std::string output() {
        std::string out;
        while (auto l = session.nextOutputLine()) out += *l + "\n";
        return out;
    }
};

TEST_F(SessionFixture, ScalarBindsInOutAndInOut) {
    std::vector<Bind> binds{{"A", Value::ofInt(20)}, {"B", Value()}, {"1", Value::ofStr("x")}};
    RunResult r = session.run("BEGIN :b := :a * 2 + 1; :1 := :1 || 'y'; END;", &binds);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(strOf(binds[1].value), "41");  // a NULL bind is a VARCHAR2, as clients bind it
    EXPECT_EQ(binds[2].value.asStr(), "xy");
}

TEST_F(SessionFixture, UnknownBindIsACompileError) {
    std::vector<Bind> binds{{"A", Value::ofInt(1)}};
    RunResult r = session.run("BEGIN :zz := 1; END;", &binds);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.substr(0, r.error.find('\n', r.error.find('\n') + 1)),
              "ORA-06550: line 1, column 7:\nPLS-00049: bad bind variable 'ZZ'");
}

TEST_F(SessionFixture, CollectionBindOfDebugVc2Coll) {
    Value coll = makeEmptyCollection(types::dbmsDebugVc2Coll());
    coll.mutableColl().append(Value::ofStr("a"));
    coll.mutableColl().append(Value::ofStr("b"));
    std::vector<Bind> binds{{"C", coll}, {"N", Value()}};
    RunResult r = session.run(
        "DECLARE l sys.dbms_debug_vc2coll := :c; BEGIN l.EXTEND; l(3) := l(1) || l(2); :n := l.COUNT; :c := l; END;",
        &binds);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(strOf(binds[1].value), "3");
    EXPECT_EQ(binds[0].value.coll().get(CollKey{false, 3, {}}).asStr(), "ab");
    // Elements keep the type's VARCHAR2(1000) limit.
    RunResult tooLong = session.run("BEGIN :c(1) := RPAD('x', 1001, 'x'); END;", &binds);
    EXPECT_EQ(tooLong.error.substr(0, tooLong.error.find('\n')),
              "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
}

TEST_F(SessionFixture, IndexByArrayBindIsReadAndWritten) {
    auto type = std::make_shared<TypeInfo>();
    type->kind = TKind::Coll;
    type->name = "VC2_TABLE";
    type->collKind = CollKind::Assoc;
    auto el = std::make_shared<TypeInfo>();
    el->kind = TKind::Str;
    type->element = el;
    Value arr = makeEmptyCollection(type);
    arr.mutableColl().set(CollKey{false, 1, {}}, Value::ofStr("one"));
    std::vector<Bind> binds{{"T", arr}};
    RunResult r = session.run("BEGIN DBMS_OUTPUT.PUT_LINE(:t(1)); :t(2) := 'two'; END;", &binds);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(output(), "one\n");
    EXPECT_EQ(binds[0].value.coll().count(), 2);
    EXPECT_EQ(binds[0].value.coll().get(CollKey{false, 2, {}}).asStr(), "two");
    // The caller's own copy is untouched: values are copied on write.
    EXPECT_EQ(arr.coll().count(), 1);
}

TEST_F(SessionFixture, PackageStatePersistsAcrossCallsOfOneSession) {
    ASSERT_TRUE(
        session.run("CREATE PACKAGE counter IS n PLS_INTEGER := 0; PROCEDURE bump; END;").ok);
    ASSERT_TRUE(session
                    .run("CREATE PACKAGE BODY counter IS PROCEDURE bump IS BEGIN n := n + 1; END; "
                         "BEGIN n := 10; END;")
                    .ok);
    ASSERT_TRUE(session.run("BEGIN counter.bump; counter.bump; END;").ok);
    ASSERT_TRUE(session.run("BEGIN DBMS_OUTPUT.PUT_LINE(counter.n); END;").ok);
    EXPECT_EQ(output(), "12\n");
    // A second session has its own state.
    Session other("SCOTT", catalog);
    other.enableOutput();
    ASSERT_TRUE(other.run("BEGIN counter.bump; DBMS_OUTPUT.PUT_LINE(counter.n); END;").ok);
    EXPECT_EQ(other.nextOutputLine().value_or(""), "11");
}

TEST_F(SessionFixture, ReplacedUnitIsRecompiledForCallers) {
    ASSERT_TRUE(session.run("CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;").ok);
    ASSERT_TRUE(session.run("CREATE PROCEDURE p IS BEGIN DBMS_OUTPUT.PUT_LINE(f); END;").ok);
    ASSERT_TRUE(session.run("BEGIN p; END;").ok);
    ASSERT_TRUE(
        session.run("CREATE OR REPLACE FUNCTION f RETURN NUMBER IS BEGIN RETURN 2; END;").ok);
    ASSERT_TRUE(session.run("BEGIN p; END;").ok);
    EXPECT_EQ(output(), "1\n2\n");
}

TEST_F(SessionFixture, InvalidUnitIsStoredWithErrorsAndRejectsCallers) {
    RunResult c = session.run("CREATE PROCEDURE bad IS BEGIN nope; END;");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.createdKind, "Procedure");
    ASSERT_EQ(c.compileErrors.size(), 2u);
    EXPECT_EQ(c.compileErrors[0].text, "PLS-00201: identifier 'NOPE' must be declared");
    EXPECT_EQ(c.compileErrors[0].line, 1);
    EXPECT_EQ(catalog.find("SCOTT", "BAD", UnitType::Procedure)->valid, false);
    RunResult r = session.run("BEGIN\n  bad;\nEND;");
    EXPECT_EQ(r.error,
              "ORA-06550: line 2, column 3:\nPLS-00905: object SCOTT.BAD is invalid\n"
              "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored");
}

TEST_F(SessionFixture, CreateWithoutAUnitNameIsRefusedAndStoresNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE OR REPLACE PROCEDURE IS BEGIN NULL; END;",
         "ORA-04050: invalid or missing procedure, function, or package name"},
        {"CREATE OR REPLACE PROCEDURE (x NUMBER) IS BEGIN NULL; END;",
         "ORA-04050: invalid or missing procedure, function, or package name"},
        {"CREATE FUNCTION (x NUMBER) RETURN NUMBER IS BEGIN RETURN 1; END;",
         "ORA-04050: invalid or missing procedure, function, or package name"},
        {"CREATE PACKAGE BODY AS END;",
         "ORA-04050: invalid or missing procedure, function, or package name"},
        {"CREATE PROCEDURE scott. IS BEGIN NULL; END;",
         "ORA-04050: invalid or missing procedure, function, or package name"},
        {"CREATE TYPE AS OBJECT (x NUMBER);", "ORA-02302: invalid or missing type name"},
        {"CREATE TRIGGER ON t BEGIN NULL; END;", "ORA-04070: invalid trigger name"},
    };
    for (const auto& [statement, error] : cases) {
        RunResult r = session.run(statement);
        EXPECT_FALSE(r.ok) << statement;
        EXPECT_EQ(r.error, error) << statement;
    }
    for (UnitType type : {UnitType::Procedure, UnitType::Function, UnitType::PackageBody,
                          UnitType::Type, UnitType::Trigger})
        EXPECT_FALSE(catalog.find("SCOTT", "", type).has_value());
}

// A stored unit's error positions count in its stored source (from the object keyword on),
// whatever preceded it in the CREATE statement; semantic and syntax errors alike.
TEST_F(SessionFixture, StoredUnitErrorColumnsCountInTheStoredSource) {
    const struct {
        const char* create;
        int column;
        const char* text;
    } cases[] = {
        {"CREATE PROCEDURE bad IS BEGIN nope; END;", 24,
         "PLS-00201: identifier 'NOPE' must be declared"},
        {"CREATE OR REPLACE PROCEDURE bad IS BEGIN nope; END;", 24,
         "PLS-00201: identifier 'NOPE' must be declared"},
        {"CREATE OR REPLACE PROCEDURE bad(a no_type) IS BEGIN NULL; END;", 17,
         "PLS-00201: identifier 'NO_TYPE' must be declared"},
        {"CREATE OR REPLACE PROCEDURE bad IS BEGIN nope END;", 29, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.create);
        RunResult r = session.run(c.create);
        ASSERT_FALSE(r.compileErrors.empty());
        EXPECT_EQ(r.compileErrors[0].line, 1);
        EXPECT_EQ(r.compileErrors[0].column, c.column);
        if (c.text) {
            EXPECT_EQ(r.compileErrors[0].text, c.text);
        }
    }
}

// Statements the grammar takes but the engine does not run are Oracle's implementation
// restriction, at the statement, not a made-up SQL error.
TEST_F(SessionFixture, UnimplementedStatementsArePls00999) {
    const struct {
        const char* block;
        const char* error;
    } cases[] = {
        {"BEGIN\n  NULL;\n  PIPE ROW (1);\nEND;",
         "ORA-06550: line 3, column 3:\nPLS-00999: implementation restriction (may be temporary) PIPE ROW\n"
         "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        RunResult r = session.run(c.block);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST_F(SessionFixture, BacktraceNamesStoredUnitsAndAnonymousBlock) {
    ASSERT_TRUE(
        session.run("CREATE PROCEDURE inner_p IS\n  x NUMBER;\nBEGIN\n  x := 1 / 0;\nEND;").ok);
    ASSERT_TRUE(session.run("CREATE PROCEDURE outer_p IS\nBEGIN\n  inner_p;\nEND;").ok);
    RunResult r = session.run("BEGIN\n  NULL;\n  outer_p;\nEND;");
    EXPECT_EQ(r.error,
              "ORA-01476: divisor is equal to zero\nORA-06512: at \"SCOTT.INNER_P\", line 4\n"
              "ORA-06512: at \"SCOTT.OUTER_P\", line 3\nORA-06512: at line 3");
}

TEST_F(SessionFixture, DeepRecursionEndsWithStorageErrorNotACrash) {
    RunResult r = session.run(
        "DECLARE FUNCTION f(n PLS_INTEGER) RETURN PLS_INTEGER IS BEGIN RETURN f(n + 1); END; "
        "BEGIN DBMS_OUTPUT.PUT_LINE(f(1)); END;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.substr(0, 31), "ORA-06500: PL/SQL: storage erro");
}

}  // namespace
}  // namespace ruvo::engine

namespace ruvo::engine {
namespace {

TEST_F(SessionFixture, NativePackageSpecResolvesAndBodiesRunInCpp) {
    NativePackage pkg;
    pkg.specSource =
        "PACKAGE rt_native IS\n"
        "  TYPE info_t IS RECORD (line# BINARY_INTEGER, name VARCHAR2(30));\n"
        "  success CONSTANT BINARY_INTEGER := 0;\n"
        "  FUNCTION probe(n IN BINARY_INTEGER, info OUT info_t) RETURN BINARY_INTEGER;\n"
        "END;";
    pkg.bodies["PROBE"] = [](Frame&, Value* params, Value& result) {
        Value info = params[1];
        Record& r = info.mutableRec();
        r.fields[0] = Value::ofInt(params[0].asInt() * 2);
        r.fields[1] = Value::ofStr("probed");
        params[1] = info;
        result = Value::ofInt(0);
    };
    registerNativePackage("RT_NATIVE", std::move(pkg));
    RunResult r = session.run(
        "DECLARE i rt_native.info_t; BEGIN\n"
        "  IF rt_native.probe(21, i) = rt_native.success THEN DBMS_OUTPUT.PUT_LINE(i.line# || ' ' || i.name); END IF;\n"
        "END;");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(output(), "42 probed\n");
}

// An interrupt from another thread ends a sleep with ORA-01013 whether it comes before the sleep
// starts or during it (it stays raised until cleared); once cleared, sleeps run again.
TEST_F(SessionFixture, InterruptEndsASleep) {
    RunResult r;
    std::thread runner([&] { r = session.run("BEGIN DBMS_LOCK.SLEEP(3600); END;"); });
    interruptSessionSleeps(session.state());
    runner.join();
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.substr(0, r.error.find('\n')),
              "ORA-01013: user requested cancel of current operation");
    clearSessionSleepInterrupt(session.state());
    r = session.run("BEGIN DBMS_SESSION.SLEEP(0.01); DBMS_OUTPUT.PUT_LINE('awake'); END;");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(output(), "awake\n");
}

}  // namespace
}  // namespace ruvo::engine
