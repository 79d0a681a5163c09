// Every text the debugger's agents, front end and stub send to the database must parse: the
// blocks are in data/agent_blocks.txt exactly as they are sent, pieces joined, binds in place.
#include "syntax/parser.h"
#include "test_data.h"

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
        if (colon != std::string::npos && (header.starts_with("sql") || header.starts_with("statement"))) {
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
    ASSERT_GE(cases.size(), 30u);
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
    // The fetch block is sent as one line of 263 characters; the template keeps its CR LF.
    EXPECT_EQ(find("dbms_output fetch").size(), 263u);
    EXPECT_NE(find("execute template as typed").find("\r\n"), std::string::npos);
    EXPECT_TRUE(find("stub: replacement block after a parse error").ends_with("begin null; end; "));
}

}  // namespace
}  // namespace ruvo::engine
