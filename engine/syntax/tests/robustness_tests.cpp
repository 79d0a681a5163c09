// Malformed text must give compile errors, never a crash or a hang: a bounded, seeded run of
// truncations, byte changes, inserted fragments and deep nesting derived from valid units.
// (The libFuzzer target under fuzz/ explores further when built with Clang.)
#include "syntax/parser.h"
#include "syntax/script.h"
#include "test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ruvo::engine {
namespace {

int lineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

// A parse that fails must say where, inside the text, with a PLS error (or ORA-00911 for text
// after an SQL statement).
void expectUnitOrCompileError(const std::string& text) {
    const ParseResult r = parseUnit(text);
    if (r.ok()) return;
    ASSERT_FALSE(r.unit);
    ASSERT_EQ(r.errors.size(), 1u) << text;
    const CompileError& e = r.errors[0];
    EXPECT_GE(e.line, 1) << text;
    EXPECT_LE(e.line, lineCount(text)) << text;
    EXPECT_GE(e.column, 1) << text;
    const bool pls = e.error.facility == OraError::Facility::PLS;
    EXPECT_TRUE(pls || e.error.code == 911) << e.error.formatted();
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    for (const ScriptUnit& u : splitScript(testdata::read("accepted_units.sql")))
        out.push_back(u.text);
    return out;
}

TEST(Robustness, EveryTruncationOfTheCorpusIsAUnitOrAnError) {
    for (const std::string& seed : seeds()) {
        // Every position for short units, a stride for long ones: a few thousand parses.
        const std::size_t step = std::max<std::size_t>(1, seed.size() / 150);
        for (std::size_t n = 0; n < seed.size(); n += step)
            expectUnitOrCompileError(seed.substr(0, n));
    }
}

TEST(Robustness, MutatedUnitsAreUnitsOrErrors) {
    static const char* const kFragments[] = {
        "begin ", "end;",  "(",   ")",       "'",       "\"",       "q'[",   "/*",        "--",
        "<<",     ">>",    ":=",  "..",      ";",       "declare ", "loop ", "end loop;", "case ",
        "when ",  "then ", "if ", "end if;", "select ", "into ",    "from ", ",",         ".",
        "%",      ":",     "=>",  "\n",      "\r",      "\0",       "\xFF",  "\xE3\x81",  "1e",
    };
    const auto all = seeds();
    std::mt19937 rng(20261213);
    for (int i = 0; i < 3000; ++i) {
        std::string text = all[rng() % all.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits && !text.empty(); ++k) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0: text[at] = static_cast<char>(rng() % 256); break;
            case 1: text.erase(at, 1 + rng() % 8); break;
            case 2: {
                const char* f = kFragments[rng() % std::size(kFragments)];
                text.insert(at, f, std::max<std::size_t>(1, std::char_traits<char>::length(f)));
                break;
            }
            default: text.insert(at, text.substr(rng() % text.size(), rng() % 40)); break;
            }
        }
        expectUnitOrCompileError(text);
        for (const ScriptUnit& u : splitScript(text)) expectUnitOrCompileError(u.text);
    }
}

TEST(Robustness, RandomNestingDepths) {
    std::mt19937 rng(7);
    static const char* const kOpen[] = {"begin ", "(", "loop ", "if x then ", "case when x then ",
                                        "f("};
    for (int i = 0; i < 200; ++i) {
        const int depth = static_cast<int>(rng() % 600);
        std::string text = "begin x := ";
        for (int d = 0; d < depth; ++d) text += kOpen[rng() % std::size(kOpen)];
        text += "1";
        expectUnitOrCompileError(text);
    }
}

}  // namespace
}  // namespace ruvo::engine
