// Lexer cases as a table: input text and the tokens it must give, each written as
// kind:text@line:column (I identifier, Q quoted identifier, N number, S string, NS national
// string, B bind, Y symbol, X invalid; the end of input is left out).
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::engine {
namespace {

std::string describe(std::string_view text) {
    std::string out;
    for (const Token& t : tokenize(text)) {
        const char* kind = "";
        switch (t.kind) {
        case TokenKind::Identifier: kind = "I"; break;
        case TokenKind::QuotedIdentifier: kind = "Q"; break;
        case TokenKind::Number: kind = "N"; break;
        case TokenKind::String: kind = "S"; break;
        case TokenKind::NationalString: kind = "NS"; break;
        case TokenKind::Bind: kind = "B"; break;
        case TokenKind::Symbol: kind = "Y"; break;
        case TokenKind::Invalid: kind = "X"; break;
        case TokenKind::EndOfInput: continue;
        }
        if (!out.empty()) out += ' ';
        out += std::string(kind) + ":" + t.text + "@" + std::to_string(t.line) + ":" +
               std::to_string(t.column);
    }
    return out;
}

struct LexCase {
    const char* name;
    std::string_view input;
    const char* tokens;
};

class LexerTable : public testing::TestWithParam<LexCase> {};

TEST_P(LexerTable, Tokens) {
    EXPECT_EQ(describe(GetParam().input), GetParam().tokens) << GetParam().name;
}

using namespace std::string_view_literals;

const LexCase kCases[] = {
    {"words are upper-cased", "Begin x_1$# end", "I:BEGIN@1:1 I:X_1$#@1:7 I:END@1:13"},
    {"directives are one symbol each, upper-cased", "$if $$Debug $THEN a$b $end",
     "Y:$IF@1:1 Y:$$DEBUG@1:5 Y:$THEN@1:13 I:A$B@1:19 Y:$END@1:23"},
    {"a dollar before no letter stays a symbol", "$ 1 $$ x",
     "Y:$@1:1 N:1@1:3 Y:$@1:5 Y:$@1:6 I:X@1:8"},
    {"quoted identifiers keep case", R"(x."My Col")", "I:X@1:1 Y:.@1:2 Q:My Col@1:3"},
    {"empty quoted identifier is invalid", R"(a "" b)", R"(I:A@1:1 X:""@1:3 I:B@1:6)"},
    {"string with doubled quotes", "'it''s'", "S:it's@1:1"},
    {"empty string", "x := ''", "I:X@1:1 Y::=@1:3 S:@1:6"},
    {"q-quotes with brackets", "q'[a']b]' Q'{c}' q'<d>' q'(e)'",
     "S:a']b@1:1 S:c@1:11 S:d@1:18 S:e@1:25"},
    {"q-quote with any delimiter", "q'!it's!'", "S:it's@1:1"},
    {"national strings", "N'abc' nq'[x]'", "NS:abc@1:1 NS:x@1:8"},
    {"n and q alone are names", "n q nq", "I:N@1:1 I:Q@1:3 I:NQ@1:5"},
    {"numbers", "12 1.5 .5 1e10 2.5E-3 10d 3F 7.",
     "N:12@1:1 N:1.5@1:4 N:.5@1:8 N:1e10@1:11 N:2.5E-3@1:16 N:10d@1:23 N:3F@1:27 N:7.@1:30"},
    {"range is not a decimal point", "1..10", "N:1@1:1 Y:..@1:2 N:10@1:4"},
    {"exponent needs digits", "1e x", "N:1@1:1 I:E@1:2 I:X@1:4"},
    {"bind variables", ":name :1 :\"Mixed\" :new.sal",
     "B:NAME@1:1 B:1@1:7 B:Mixed@1:10 B:NEW@1:19 Y:.@1:23 I:SAL@1:24"},
    {"two-character operators", ":= => .. || ** != <> ~= ^= <= >= << >>",
     "Y::=@1:1 Y:=>@1:4 Y:..@1:7 Y:||@1:10 Y:**@1:13 Y:!=@1:16 Y:<>@1:19 Y:~=@1:22 Y:^=@1:25 Y:<=@1:28 Y:>=@1:31 Y:<<@1:34 Y:>>@1:37"},
    {"single-character symbols", "a%b(c),d;e@f",
     "I:A@1:1 Y:%@1:2 I:B@1:3 Y:(@1:4 I:C@1:5 Y:)@1:6 Y:,@1:7 I:D@1:8 Y:;@1:9 I:E@1:10 Y:@@1:11 I:F@1:12"},
    {"label", "<<outer>>", "Y:<<@1:1 I:OUTER@1:3 Y:>>@1:8"},
    {"comments vanish", "a -- b\nc /* d\ne */ f", "I:A@1:1 I:C@2:1 I:F@3:6"},
    {"unterminated comment reads as end", "a /* b", "I:A@1:1"},
    {"LF lines", "a\nb\n\nc", "I:A@1:1 I:B@2:1 I:C@4:1"},
    {"CR LF lines", "a\r\nb\r\n\r\nc", "I:A@1:1 I:B@2:1 I:C@4:1"},
    {"lone CR lines", "a\rb\r\rc", "I:A@1:1 I:B@2:1 I:C@4:1"},
    {"string spanning lines keeps counting", "'x\r\ny' z", "S:x\r\ny@1:1 I:Z@2:4"},
    {"columns count characters", "'日本' x", "S:日本@1:1 I:X@1:6"},
    {"national letters in names", "変数 := 1", "I:変数@1:1 Y::=@1:4 N:1@1:7"},
    {"unterminated string", "x := 'abc", "I:X@1:1 Y::=@1:3 X:end-of-file@1:6"},
    {"unterminated q-quote", "q'[abc", "X:end-of-file@1:1"},
    {"NUL byte", "a \0 b"sv, "I:A@1:1 X:0x00@1:3 I:B@1:5"},
    {"control character", "a \x01", "I:A@1:1 X:0x01@1:3"},
    {"invalid UTF-8 ends the text", "a \xC3\x28 b", "I:A@1:1 X:0xC3@1:3"},
    {"overlong UTF-8", "'\xC0\xAF'", "X:0xC0@1:2"},
    {"NUL inside a string", "'a\0b'"sv, "X:0x00@1:3"},
};

INSTANTIATE_TEST_SUITE_P(Lexer, LexerTable, testing::ValuesIn(kCases));

TEST(Lexer, TokenOffsetsCoverTheSourceText) {
    const std::string_view text = "x := q'[a]' || :b;";
    std::string rebuilt;
    for (const Token& t : tokenize(text))
        rebuilt += std::string(text.substr(t.offset, t.length)) + "|";
    EXPECT_EQ(rebuilt, "x|:=|q'[a]'||||:b|;||");
}

TEST(Lexer, EndOfInputSitsRightAfterTheLastToken) {
    const auto tokens = tokenize("BEGIN\n  NULL;  \n\n");
    EXPECT_EQ(tokens.back().kind, TokenKind::EndOfInput);
    EXPECT_EQ(tokens.back().line, 2);
    EXPECT_EQ(tokens.back().column, 8);
}

}  // namespace
}  // namespace ruvo::engine
