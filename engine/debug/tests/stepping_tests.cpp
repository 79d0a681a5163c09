// Running a program under the debugger: where step in, step over, step out and run until an
// exception stop, breakpoints, the end of the program and aborting it.
#include "debug_fixture.h"

namespace ruvo::engine::test {
namespace {

TEST_F(DebugFixture, StepInThroughThreeLevels) {
    Pos first = begin();
    EXPECT_EQ(first.ret, "0");
    EXPECT_EQ(first.where(), ":1:2");
    std::vector<std::string> seen;
    for (int k = 0; k < 14; ++k) {
        Pos p = cont(14);
        seen.push_back(p.where() + ":" + p.stck);
        if (p.term == "1") break;
    }
    for (auto& s : seen) std::cout << s << "\n";
    Outcome o = finish();
    EXPECT_TRUE(o.result.ok) << o.result.error;
}

}  // namespace
}  // namespace ruvo::engine::test
