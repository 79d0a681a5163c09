// Conditional compilation on tokens: what a selection keeps, where the kept tokens are, the
// text DBMS_PREPROCESSOR shows, and the errors of malformed directives.
#include "syntax/conditional_compilation.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"

#include <gtest/gtest.h>

#include <string>

namespace ruvo::engine {
namespace {

PreprocessResult run(std::string_view text, const CompilationSettings& settings = {}) {
    return preprocess(text, tokenize(text), settings);
}

std::string kept(const PreprocessResult& r) {
    std::string out;
    for (const Token& t : r.tokens) {
        if (t.kind == TokenKind::EndOfInput) break;
        if (!out.empty()) out += ' ';
        out += t.text + "@" + std::to_string(t.line) + ":" + std::to_string(t.column);
    }
    return out;
}

TEST(ConditionalCompilation, KeptTokensKeepTheirPositions) {
    const auto r = run("BEGIN\n$IF FALSE $THEN\n  a;\n$ELSE\n  b;\n$END\nEND;");
    ASSERT_TRUE(r.errors.empty());
    EXPECT_EQ(kept(r), "BEGIN@1:1 B@5:3 ;@5:4 END@7:1 ;@7:4");
    EXPECT_EQ(r.postProcessedText, "BEGIN\n               \n    \n     \n  b;\n    \nEND;");
}

TEST(ConditionalCompilation, InquiryBecomesALiteralAtItsPlace) {
    CompilationSettings s;
    s.flags = *parseCompilationFlags("n:1, name:NULL, n:7");
    const auto r = run("x := $$n + $$PLSQL_LINE;\ny := $$name || $$PLSQL_UNIT_TYPE;", s);
    ASSERT_TRUE(r.errors.empty());
    EXPECT_EQ(kept(r),
              "X@1:1 :=@1:3 7@1:6 +@1:10 1@1:12 ;@1:24 Y@2:1 :=@2:3 NULL@2:6 ||@2:13 "
              "ANONYMOUS BLOCK@2:16 ;@2:33");
    EXPECT_EQ(r.postProcessedText, "x := 7 + 1;\ny := NULL || 'ANONYMOUS BLOCK';");
}

TEST(ConditionalCompilation, UnitIdentityComesFromTheHeading) {
    CompilationSettings s;
    s.currentSchema = "SCOTT";
    for (auto [text, unit] :
         {std::pair{"CREATE OR REPLACE PACKAGE BODY hr.pk IS x := $$PLSQL_UNIT_OWNER"
                    " || $$PLSQL_UNIT || $$PLSQL_UNIT_TYPE",
                    "HRPKPACKAGE BODY"},
          std::pair{"function \"Fn\" return x := $$PLSQL_UNIT_OWNER || "
                    "$$PLSQL_UNIT || $$PLSQL_UNIT_TYPE",
                    "SCOTTFnFUNCTION"}}) {
        const auto r = run(text, s);
        std::string joined;
        for (const Token& t : r.tokens)
            if (t.kind == TokenKind::String) joined += t.text;
        EXPECT_EQ(joined, unit) << text;
    }
}

TEST(ConditionalCompilation, PackageConstantsAreAskedFor) {
    CompilationSettings s;
    s.packageConstant = [](const std::string& p,
                           const std::string& n) -> std::optional<StaticValue> {
        if (p == "CFG" && n == "ON") return StaticValue::ofBoolean(true);
        return std::nullopt;
    };
    EXPECT_EQ(kept(run("$IF cfg.on $THEN a $ELSE b $END", s)), "A@1:18");
    const auto r = run("$IF cfg.off $THEN a $END", s);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].error.formatted(), "PLS-00174: a static boolean expression must be used");
}

struct DirectiveError {
    const char* text;
    int line, column;
    const char* message;
};

class DirectiveErrors : public testing::TestWithParam<DirectiveError> {};

TEST_P(DirectiveErrors, MessageAndPosition) {
    const auto r = run(GetParam().text);
    ASSERT_FALSE(r.errors.empty()) << GetParam().text;
    EXPECT_EQ(r.errors[0].error.formatted(), GetParam().message);
    EXPECT_EQ(r.errors[0].line, GetParam().line);
    EXPECT_EQ(r.errors[0].column, GetParam().column);
}

const DirectiveError kDirectiveErrors[] = {
    {"begin\n  $ERROR 'no ' || 'go' $END\nend;", 2, 3, "PLS-00179: $ERROR: no go"},
    {"$IF x > 1 $THEN a $END", 1, 5, "PLS-00174: a static boolean expression must be used"},
    {"$IF 1 $THEN a $END", 1, 5, "PLS-00174: a static boolean expression must be used"},
    {"$IF 1.5 > 1 $THEN a $END", 1, 5, "PLS-00174: a static boolean expression must be used"},
    {"$IF $THEN a $END", 1, 5, "PLS-00174: a static boolean expression must be used"},
    {"$ERROR TRUE $END", 1, 8, "PLS-00175: a static character expression must be used"},
    {"$IF TRUE $THEN a", 1, 17,
     "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the "
     "following:\n\n$END"},
    {"a $END", 1, 3,
     "PLS-00103: Encountered the symbol \"$END\" when expecting one of the following:\n\n$END"},
    {"$IF TRUE $THEN $FOO $END", 1, 16,
     "PLS-00103: Encountered the symbol \"$FOO\" when expecting one of the following:\n\n$IF "
     "$ERROR"},
};
INSTANTIATE_TEST_SUITE_P(ConditionalCompilation, DirectiveErrors,
                         testing::ValuesIn(kDirectiveErrors));

TEST(ConditionalCompilation, DeepNestingIsAnErrorNotACrash) {
    std::string parens =
        "$IF " + std::string(100000, '(') + "TRUE" + std::string(100000, ')') + " $THEN a $END";
    auto r = run(parens);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].error.code, 174);
    std::string selections;
    for (int i = 0; i < 100000; ++i) selections += "$IF TRUE $THEN ";
    r = run(selections);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].error.formatted(), "PLS-00123: program too large (Diana nodes)");
}

TEST(CompilationFlags, ValidAndInvalidSettings) {
    const auto flags = parseCompilationFlags(" Debug : TRUE,lvl:-2 , x:null");
    ASSERT_TRUE(flags);
    ASSERT_EQ(flags->size(), 3u);
    EXPECT_EQ((*flags)[0].first, "DEBUG");
    EXPECT_EQ((*flags)[1].second.literal(), "-2");
    EXPECT_TRUE((*flags)[2].second.isNull());
    EXPECT_TRUE(parseCompilationFlags("")->empty());
    for (const char* bad : {"debug", "debug:", "debug:yes", "a:1,", "a:1.5", "a:'x'",
                            "a:99999999999", ":1", "a:-TRUE"})
        EXPECT_FALSE(parseCompilationFlags(bad)) << bad;
}

TEST(ConditionalCompilation, ParsedUnitKeepsLinesOfTheSourceAsWritten) {
    const ParseResult r = parseUnit("BEGIN\n$IF FALSE $THEN\n  x := 1;\n$END\n  y := ;\nEND;");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].line, 5);
    EXPECT_EQ(r.errors[0].column, 8);
}

}  // namespace
}  // namespace ruvo::engine
