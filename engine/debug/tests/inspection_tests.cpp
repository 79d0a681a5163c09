// Looking into a stopped program through the agent's blocks: breakpoints, variables of frames
// and packages, the backtrace, the anonymous block's source and execute in its context.
#include "debug_fixture.h"

#include "debug/listings.h"
#include "plsqltext/plsqltext.h"
#include "runtime/collection.h"

namespace ruvo::engine::test {
namespace {

Value arrayBind(bool number) {
    auto t = std::make_shared<TypeInfo>();
    t->kind = TKind::Coll;
    t->name = number ? "NUMBER_TABLE" : "VARCHAR2_TABLE";
    t->collKind = CollKind::Assoc;
    t->element = number ? types::number() : types::varchar2();
    return makeEmptyCollection(t);
}

Value nullVc2Coll() {
    Value v = makeEmptyCollection(types::dbmsDebugVc2Coll());
    v.mutableColl().atomicNull = true;
    return v;
}

std::vector<std::string> elements(const Outcome& o, const std::string& name) {
    std::vector<std::string> out;
    for (const Bind& b : o.binds)
        if (b.name == name && b.value.kind() == VKind::Coll && !b.value.coll().atomicNull)
            b.value.coll().forEach([&](const CollKey&, const Value& v) { out.push_back(text(v)); });
    return out;
}

class Inspection : public DebugFixture {
protected:
    // Stops in TWICE (frame 3 of 3) via breakpoint-free stepping.
    void stopInTwice() {
        begin();
        for (int k = 0; k < 5; ++k) cont(14);
        ASSERT_EQ(cont(14).where(), "2/DBG_DEMO:5:6");
    }
    std::string setBreakpoint(const std::string& line, const std::string& owner,
                              const std::string& name, const std::string& ns,
                              std::string* number = nullptr) {
        const auto orNull = [](const std::string& v) {
            return v.empty() ? Value() : Value::ofStr(v);
        };
        Outcome o =
            debugger->run(debugcalls::kSetBreakpoint,
                          binds({{"PRET", Value()},
                                 {"PBRKPID", Value()},
                                 {"PLINE", Value::ofStr(line)},
                                 {"PNS", ns.empty() ? Value() : Value::ofInt(std::stoi(ns))},
                                 {"PNAME", orNull(name)},
                                 {"POWNER", orNull(owner)}}));
        EXPECT_TRUE(o.result.ok) << o.result.error;
        if (number) *number = bind(o, "PBRKPID");
        return bind(o, "PRET");
    }
    std::string deleteBreakpoint(int number) {
        Outcome o = debugger->run(debugcalls::kDeleteBreakpoint,
                                  binds({{"PRET", Value()}, {"PBRKPID", Value::ofInt(number)}}));
        return bind(o, "PRET");
    }
    // "code=value" of DBG_GET_VALUE.
    std::string getValue(const std::string& name, int frame) {
        Outcome o = debugger->run(debugcalls::kGetValue, binds({{"PRET", Value()},
                                                                {"PV", Value()},
                                                                {"PFRAME", Value::ofInt(frame)},
                                                                {"PVNAME", Value::ofStr(name)}}));
        EXPECT_TRUE(o.result.ok) << o.result.error;
        return bind(o, "PRET") + "=" + bind(o, "PV");
    }
    std::string getPackageValue(const std::string& name, const std::string& owner = "SCOTT") {
        Outcome o =
            debugger->run(debugcalls::kGetPackageValue, binds({{"PRET", Value()},
                                                               {"PV", Value()},
                                                               {"PVNAME", Value::ofStr(name)},
                                                               {"PNAME", Value::ofStr("DBG_DEMO")},
                                                               {"POWNER", Value::ofStr(owner)},
                                                               {"PNS", Value::ofStr("1")}}));
        EXPECT_TRUE(o.result.ok) << o.result.error;
        return bind(o, "PRET") + "=" + bind(o, "PV");
    }
    std::string setValue(const std::string& assignment, int frame) {
        Outcome o =
            debugger->run(debugcalls::kSetValue, binds({{"PRET", Value()},
                                                        {"PFRAME", Value::ofInt(frame)},
                                                        {"PVASSIGN", Value::ofStr(assignment)}}));
        EXPECT_TRUE(o.result.ok) << o.result.error;
        return bind(o, "PRET");
    }
    // DBG_EXECUTE with the bind flag: the collected lines, or the error text.
    std::vector<std::string> execute(const std::string& prepared, std::string* errm = nullptr) {
        Outcome o = debugger->run(debugcalls::executeInTarget(prepared, true),
                                  binds({{"PCOLL", nullVc2Coll()}, {"PMSG", Value()}}));
        EXPECT_TRUE(o.result.ok) << o.result.error;
        if (errm) *errm = bind(o, "PMSG");
        return elements(o, "PCOLL");
    }
};

TEST_F(Inspection, BreakpointsInThePackageBodyAndTheBlock) {
    begin();
    // Agent texts: a stored unit by owner/name/namespace, the block as frame "1" of namespace 127.
    std::string first, second;
    EXPECT_EQ(setBreakpoint("12", "SCOTT", "DBG_DEMO", "2", &first), "0");
    EXPECT_EQ(setBreakpoint("7", "", "1", "127", &second), "0");
    EXPECT_EQ(first + "," + second, "1,2");
    EXPECT_EQ(setBreakpoint("10", "SCOTT", "DBG_DEMO", "2"), "12");  // BEGIN: no code
    EXPECT_EQ(setBreakpoint("3", "SCOTT", "DBG_DEMO", "2"), "12");   // r NUMBER; evaluates nothing
    EXPECT_EQ(setBreakpoint("3", "", "1", "127"), "12");
    EXPECT_EQ(setBreakpoint("5", "SCOTT", "NO_SUCH", "2"), "16");
    EXPECT_EQ(setBreakpoint("5", "", "9", "127"), "16");  // no ninth frame
    std::string initialised, third;
    EXPECT_EQ(setBreakpoint("9", "SCOTT", "DBG_DEMO", "2", &initialised),
              "0");  // v NUMBER := 0; runs
    EXPECT_EQ(deleteBreakpoint(std::stoi(initialised)), "0");
    EXPECT_EQ(setBreakpoint("5", "SCOTT", "DBG_DEMO", "2", &third), "0");
    EXPECT_EQ(deleteBreakpoint(std::stoi(third)), "0");
    EXPECT_EQ(deleteBreakpoint(std::stoi(third)), "14");
    EXPECT_EQ(deleteBreakpoint(99), "13");

    Pos p = position(debugcalls::kContinueToException);
    EXPECT_EQ(p.where() + " #" + p.brkn, "2/DBG_DEMO:12:3 #1");
    EXPECT_EQ(p.owner, "SCOTT");
    EXPECT_EQ(p.stck, "2");
    p = position(debugcalls::kContinueToException);
    EXPECT_EQ(p.where() + " #" + p.brkn, "/:7:3 #2");
    EXPECT_EQ(position(debugcalls::kContinueToException).where(), "end:25");
    EXPECT_TRUE(finish().result.ok);
}

TEST_F(Inspection, FrameAndPackageVariablesReadAndAssigned) {
    stopInTwice();
    EXPECT_EQ(getValue("x", 0), "0=5");
    EXPECT_EQ(getValue("x", 3), "0=5");  // frame numbers count from the oldest frame
    EXPECT_EQ(getValue("n", 2), "0=5");
    EXPECT_EQ(getValue("total", 1), "0=0");
    EXPECT_EQ(getValue("r", 0), "32=");  // NULL
    EXPECT_EQ(getValue("nothing", 0), "3=");
    EXPECT_EQ(getValue("x", 4), "1=");
    EXPECT_EQ(getPackageValue("label"), "0=start");
    EXPECT_EQ(getPackageValue("counter", ""), "0=0");  // the target's user when no owner is given
    EXPECT_EQ(getPackageValue("nothing"), "3=");

    EXPECT_EQ(setValue("x:=7;", 0), "0");
    EXPECT_EQ(setValue("nothing:=7;", 0), "3");
    EXPECT_EQ(setValue("x:=;", 0), "7");
    Outcome o = debugger->run(debugcalls::kSetPackageValue,
                              binds({{"PRET", Value()},
                                     {"PVASSIGN", Value::ofStr("label:='changed';")},
                                     {"PNAME", Value::ofStr("DBG_DEMO")},
                                     {"POWNER", Value::ofStr("SCOTT")},
                                     {"PNS", Value::ofStr("1")}}));
    EXPECT_EQ(bind(o, "PRET"), "0");
    EXPECT_EQ(getPackageValue("label"), "0=changed");

    // The program goes on with the assigned value: twice(7) and the changed package state.
    while (cont(34).where() != "/:7:9") {
    }
    EXPECT_EQ(getValue("total", 0), "0=14");
    EXPECT_EQ(cont(34).where(), "end:25");
    EXPECT_TRUE(finish().result.ok);
}

TEST_F(Inspection, RecordFieldsAndCollectionElements) {
    begin(
        "declare\n"
        "  type rec_t is record (name varchar2(10), n number);\n"
        "  type tab_t is table of number index by pls_integer;\n"
        "  type nt_t is table of number;\n"
        "  r rec_t;\n"
        "  t tab_t;\n"
        "  nt nt_t;\n"
        "begin\n"
        "  r.name := 'rec'; t(1) := 10; t(2) := 20;\n"
        "  null;\n"
        "end;\n");
    ASSERT_EQ(cont(32).where(), "/:9:9");  // the bare declarations of r, t and nt are no lines
    while (cont(32).line != "10") {
    }
    EXPECT_EQ(getValue("r.name", 0), "0=rec");
    EXPECT_EQ(getValue("r.n", 0), "32=");
    EXPECT_EQ(getValue("t(2)", 0), "0=20");
    EXPECT_EQ(getValue("t(9)", 0), "19=");
    EXPECT_EQ(getValue("t", 0), "18=");
    EXPECT_EQ(getValue("r", 0), "11=");
    EXPECT_EQ(getValue("nt(1)", 0), "40=");
    EXPECT_EQ(setValue("t(2) := t(1) + 1;", 0), "0");
    EXPECT_EQ(getValue("t(2)", 0), "0=11");
    EXPECT_EQ(setValue("r.name := 'far too long for it';", 0), "5");
    EXPECT_EQ(cont(32).where(), "end:25");
    EXPECT_TRUE(finish().result.ok);
}

TEST_F(Inspection, BacktraceOfThreeLevels) {
    stopInTwice();
    std::vector<Bind> bt = binds({{"PCNT", Value()},
                                  {"PNS", arrayBind(true)},
                                  {"PLINE", arrayBind(true)},
                                  {"PNAME", arrayBind(false)},
                                  {"POWNER", arrayBind(false)},
                                  {"PEP", arrayBind(false)}});
    Outcome o = debugger->run(debugcalls::backtraceTable(100), bt);
    ASSERT_TRUE(o.result.ok) << o.result.error;
    EXPECT_EQ(bind(o, "PCNT"), "3");
    // Newest first, as the block walks the table from its last entry.
    EXPECT_EQ(elements(o, "PNAME"), (std::vector<std::string>{"DBG_DEMO", "DBG_DEMO", ""}));
    EXPECT_EQ(elements(o, "POWNER"), (std::vector<std::string>{"SCOTT", "SCOTT", ""}));
    EXPECT_EQ(elements(o, "PLINE"), (std::vector<std::string>{"5", "11", "5"}));
    EXPECT_EQ(elements(o, "PEP"), (std::vector<std::string>{"TWICE", "RUN", ""}));
    EXPECT_EQ(elements(o, "PNS"), (std::vector<std::string>{"2", "2", ""}));

    Outcome listing = debugger->run(debugcalls::kBacktraceText,
                                    binds({{"PMSG", Value::ofStr(std::string(4096, ' '))}}));
    EXPECT_EQ(
        bind(listing, "PMSG"),
        "1: anonymous block (line 5)\n2: SCOTT.DBG_DEMO.RUN (line 11)\n3: SCOTT.DBG_DEMO.TWICE (line 5)\n");
    cont(8192);
    EXPECT_FALSE(finish().result.ok);
}

TEST_F(Inspection, SourceOfTheBlockComesBackThroughStripLinePrefix) {
    begin();
    cont(14);
    for (int bufferLength : {4096, 40}) {
        Outcome o = debugger->run(debugcalls::kShowSource,
                                  binds({{"PL01", Value::ofStr(std::string(4096, ' '))},
                                         {"PCNT", Value()},
                                         {"PFROM", Value::ofInt(1)},
                                         {"PTO", Value::ofInt(999)},
                                         {"PWND", Value::ofInt(999)},
                                         {"PBL", Value::ofInt(bufferLength)}}));
        ASSERT_TRUE(o.result.ok) << o.result.error;
        std::string all = bind(o, "PL01");
        const int pieces = std::stoi(bind(o, "PCNT"));
        EXPECT_EQ(pieces == 0, bufferLength == 4096);
        for (int piece = 2; piece <= pieces; ++piece) {
            Outcome more = debugger->run(debugcalls::kMoreSource,
                                         binds({{"PL01", Value::ofStr(std::string(4096, ' '))},
                                                {"PBL", Value::ofInt(bufferLength)},
                                                {"PPIECE", Value::ofInt(piece)}}));
            EXPECT_LE(bind(more, "PL01").size(), size_t(bufferLength));
            all += bind(more, "PL01");
        }
        std::string lines;
        for (const std::string& line : dbgpkg::sourceLines(all))
            lines += plsqltext::StripLinePrefix(QString::fromStdString(line)).toStdString() + "\n";
        EXPECT_EQ(lines, kBlock) << all;
        EXPECT_NE(all.find("->2. "), std::string::npos) << all;  // the current line is marked
    }
    cont(8192);
    finish();
}

TEST_F(Inspection, ExecuteReadsTheTargetsOutputAndReportsErrorsInErrm) {
    begin();
    std::string errm;
    EXPECT_TRUE(execute("begin dbms_output.enable(null); end;", &errm).empty());
    EXPECT_EQ(errm, "");
    for (int k = 0; k < 3; ++k) cont(34);  // past the first put_line
    EXPECT_EQ(execute(debugcalls::kFetchOutput, &errm), std::vector<std::string>{"start"});
    EXPECT_EQ(errm, "");
    EXPECT_TRUE(execute(debugcalls::kFetchOutput).empty());  // read once
    // Quotes arrive doubled inside the literal; the executed code sees the block's variables.
    EXPECT_EQ(
        execute(" declare vc sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll(''it''''s'', total);"
                " begin :1 := vc; end;"),
        (std::vector<std::string>{"it's", "0"}));
    execute(" begin no_such_thing; end;", &errm);
    EXPECT_NE(errm.find("PLS-00201"), std::string::npos) << errm;
    while (cont(34).term != "1") {
    }
    EXPECT_TRUE(finish().result.ok);
}

}  // namespace
}  // namespace ruvo::engine::test

namespace ruvo::engine::test {
namespace {

// Conditional compilation leaves the unit's lines as written: a breakpoint is refused in left-out
// text, stops on the kept line with its own number, and the kept variables read as usual.
TEST_F(Inspection, ConditionallyCompiledUnitKeepsItsLines) {
    ok(*target, "ALTER SESSION SET PLSQL_CCFLAGS = 'traced:TRUE'");
    ok(*target,
       "create or replace procedure cc_demo is\n"  // 1
       "  n number := 1;\n"                        // 2
       "begin\n"                                   // 3
       "  $if $$traced $then\n"                    // 4
       "    n := n + $$plsql_line;\n"              // 5
       "  $else\n"                                 // 6
       "    n := 0;\n"                             // 7
       "  $end\n"                                  // 8
       "  n := n * 2;\n"                           // 9
       "end;");
    begin("begin\n  cc_demo;\nend;");
    ok(*debugger, "ALTER SESSION SET PLSQL_CCFLAGS = 'traced:TRUE'");
    EXPECT_EQ(setBreakpoint("7", "SCOTT", "CC_DEMO", "1"), "12");  // left out: no code
    EXPECT_EQ(setBreakpoint("9", "SCOTT", "CC_DEMO", "1"), "0");
    Pos p = position(debugcalls::kContinueToException);
    EXPECT_EQ(p.where(), "1/CC_DEMO:9:3");
    EXPECT_EQ(getValue("n", 0), "0=6");
    EXPECT_EQ(position(debugcalls::kContinueToException).where(), "end:25");
    EXPECT_TRUE(finish().result.ok);
}

}  // namespace
}  // namespace ruvo::engine::test
