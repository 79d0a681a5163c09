// Running a program under the debugger: where step in, step over, step out and run until an
// exception stop, breakpoints, the end of the program and aborting it.
#include "debug_fixture.h"
#include "testing/case_name.h"

namespace ruvo::engine::test {
namespace {

struct StepCase {
    const char* name;
    int runArgument;         // dbg_demo.run(n): 60 and more raise in the package body
    std::vector<int> flags;  // one CONTINUE per entry; 0 = the run-until-exception block
    std::vector<const char*> stops;
};

class Stepping : public DebugFixture, public ::testing::WithParamInterface<StepCase> {};

std::string blockFor(int n) {
    std::string b = kBlock;
    b.replace(b.find("run(5)"), 6, "run(" + std::to_string(n) + ")");
    return b;
}

TEST_P(Stepping, StopsWhereTheFlagsSay) {
    const StepCase& c = GetParam();
    EXPECT_EQ(begin(blockFor(c.runArgument)).where(), "/:1:2");
    std::vector<std::string> seen;
    for (int flags : c.flags) {
        Pos p = flags ? cont(flags) : position(debugcalls::kContinueToException);
        EXPECT_EQ(p.ret, "0");
        seen.push_back(p.where());
        if (p.term == "1") break;
    }
    EXPECT_EQ(seen, std::vector<std::string>(c.stops.begin(), c.stops.end()));
    Outcome o = finish();
    const bool aborted = !seen.empty() && seen.back() == "end:21";
    EXPECT_EQ(o.result.ok, c.runArgument < 60 && !aborted) << o.result.error;
    if (aborted) {
        EXPECT_EQ(o.result.error.substr(0, o.result.error.find('\n')),
                  "ORA-01013: user requested cancel of current operation");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, Stepping,
    ::testing::Values(
        // Step in visits the package's initialisation, then each level, entering with reason 6.
        // TWICE's bare declaration of r (line 3) evaluates nothing: the step enters at line 5.
        StepCase{"StepIn",
                 5,
                 std::vector<int>(15, 14),
                 {"/:2:9", "/:4:9", "/:5:9", "2/DBG_DEMO:9:6", "2/DBG_DEMO:11:9", "2/DBG_DEMO:5:6",
                  "2/DBG_DEMO:6:9", "2/DBG_DEMO:12:9", "2/DBG_DEMO:13:9", "/:6:9", "/:7:9",
                  "end:25"}},
        // Abort ends the program at once; the target's statement fails with ORA-01013.
        StepCase{"StepInThenAbort",
                 5,
                 {12, 12, 12, 12, 8192},
                 {"/:2:9", "/:4:9", "/:5:9", "2/DBG_DEMO:9:6", "end:21"}},
        // Step over stays in the block.
        StepCase{"StepOver",
                 5,
                 std::vector<int>(6, 34),
                 {"/:2:9", "/:4:9", "/:5:9", "/:6:9", "/:7:9", "end:25"}},
        // Into the function, then out level by level (reason 15), then off the end.
        StepCase{"StepOut",
                 5,
                 {14, 14, 14, 14, 14, 14, 514, 514, 514},
                 {"/:2:9", "/:4:9", "/:5:9", "2/DBG_DEMO:9:6", "2/DBG_DEMO:11:9", "2/DBG_DEMO:5:6",
                  "2/DBG_DEMO:12:15", "/:6:15", "end:25"}},
        // Over a line that raises: the exception stops the step (reason 11).
        StepCase{"StepOverIntoAnException",
                 60,
                 {34, 34, 34, 34, 34},
                 {"/:2:9", "/:4:9", "/:5:9", "2/DBG_DEMO:14:11", "end:25"}},
        // Run until exception passes over the interpreter start and every line.
        StepCase{"RunUntilException", 60, {0, 0}, {"2/DBG_DEMO:14:11", "end:25"}},
        StepCase{"RunUntilExceptionWithoutOne", 5, {0}, {"end:25"}}),
    ruvo::testing::CaseName());

}  // namespace
}  // namespace ruvo::engine::test
