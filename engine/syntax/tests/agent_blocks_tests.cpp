// Every text the debugger's agents, front end and stub send to the database must parse: the
// agents' DBMS_DEBUG calls from the header they are sent from, the other blocks from
// data/agent_blocks.txt exactly as they are sent, pieces joined, binds in place.
#include "debugcalls/debug_calls.h"
#include "syntax/parser.h"
#include "test_data.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

namespace ruvo::engine {
namespace {

struct SentText {
    std::string name;
    std::string kind;  // "", "sql" or "statement"
    std::string text;
};

// Cases start at lines "#### [kind: ]name"; the text runs to the line break before the next.
std::vector<SentText> readSentTexts() {
    const std::string data = testdata::read("agent_blocks.txt");
    std::vector<SentText> cases;
    const std::string marker = "#### ";
    std::size_t pos = data.find("\n" + marker);
    if (pos != std::string::npos) ++pos;
    while (pos != std::string::npos) {
        const std::size_t headerEnd = data.find('\n', pos);
        std::string header = data.substr(pos + marker.size(), headerEnd - pos - marker.size());
        const std::size_t next = data.find("\n" + marker, headerEnd);
        const std::size_t textEnd = next == std::string::npos ? data.size() - 1 : next;
        SentText c;
        const std::size_t colon = header.find(": ");
        if (colon != std::string::npos &&
            (header.starts_with("sql") || header.starts_with("statement"))) {
            c.kind = header.substr(0, colon);
            header = header.substr(colon + 2);
        }
        c.name = header;
        c.text = data.substr(headerEnd + 1, textEnd - headerEnd - 1);
        cases.push_back(std::move(c));
        pos = next == std::string::npos ? next : next + 1;
    }
    return cases;
}

TEST(AgentBlocks, EverySentTextParses) {
    const auto cases = readSentTexts();
    ASSERT_GE(cases.size(), 14u);
    for (const SentText& c : cases) {
        const std::string text = c.kind == "statement" ? "begin\n" + c.text + "\nend;" : c.text;
        const ParseResult r = parseUnit(text);
        ASSERT_TRUE(r.ok()) << c.name << ":\n" << formatCompileErrors(r.errors);
        const ast::UnitKind expected =
            c.kind == "sql" ? ast::UnitKind::Sql : ast::UnitKind::AnonymousBlock;
        EXPECT_EQ(r.unit->kind, expected) << c.name;
    }
}

TEST(AgentBlocks, TheDataFileHoldsTheTextsAsSent) {
    const auto cases = readSentTexts();
    const auto find = [&](const std::string& name) -> const std::string& {
        for (const SentText& c : cases)
            if (c.name == name) return c.text;
        static const std::string none;
        ADD_FAILURE() << "no case " << name;
        return none;
    };
    // The template keeps its CR LF; a piece run in the target is wrapped as the agent wraps it.
    EXPECT_EQ(find("execute the template in context"),
              debugcalls::executeInTarget(find("execute template flattened"), true));
    EXPECT_NE(find("execute template as typed").find("\r\n"), std::string::npos);
    EXPECT_TRUE(find("stub: replacement block after a parse error").ends_with("begin null; end; "));
}

struct DebugCall {
    const char* name;
    std::string text;
};

class DebugCalls : public ::testing::TestWithParam<DebugCall> {};

TEST_P(DebugCalls, ParseAsAnonymousBlocks) {
    const ParseResult r = parseUnit(GetParam().text);
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    EXPECT_EQ(r.unit->kind, ast::UnitKind::AnonymousBlock);
}

INSTANTIATE_TEST_SUITE_P(
    Sent, DebugCalls,
    ::testing::Values(DebugCall{"initialize", debugcalls::kInitialize},
                      DebugCall{"debug_on", debugcalls::kDebugOn},
                      DebugCall{"debug_off", debugcalls::kDebugOff},
                      DebugCall{"attach", debugcalls::kAttachSession},
                      DebugCall{"detach", debugcalls::kDetachSession},
                      DebugCall{"synchronize", debugcalls::kSynchronize},
                      DebugCall{"continue_12", debugcalls::continueWith(12)},
                      DebugCall{"continue_8192", debugcalls::continueWith(8192)},
                      DebugCall{"continue_to_exception", debugcalls::kContinueToException},
                      DebugCall{"target_running", debugcalls::kTargetRunning},
                      DebugCall{"runtime_info", debugcalls::kRuntimeInfo},
                      DebugCall{"show_source", debugcalls::kShowSource},
                      DebugCall{"more_source", debugcalls::kMoreSource},
                      DebugCall{"get_value", debugcalls::kGetValue},
                      DebugCall{"get_package_value", debugcalls::kGetPackageValue},
                      DebugCall{"set_value", debugcalls::kSetValue},
                      DebugCall{"set_package_value", debugcalls::kSetPackageValue},
                      DebugCall{"set_breakpoint", debugcalls::kSetBreakpoint},
                      DebugCall{"delete_breakpoint", debugcalls::kDeleteBreakpoint},
                      DebugCall{"backtrace_text", debugcalls::kBacktraceText},
                      DebugCall{"backtrace_table", debugcalls::backtraceTable(100)},
                      DebugCall{"fetch_output", debugcalls::kFetchOutput}),
    ruvo::testing::CaseName());

TEST(DebugCallTexts, TheOutputFetchIsSentAsOneLineOf263Characters) {
    EXPECT_EQ(debugcalls::kFetchOutput.size(), 263u);
    EXPECT_EQ(debugcalls::kFetchOutput.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace ruvo::engine
