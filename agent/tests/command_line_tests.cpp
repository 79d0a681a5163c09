// The agent's command line: the tokeniser's edge cases as one table, then the log lines and the
// outcome of reading the command line and its context as start-up does.
#include "command_line.h"
#include "log_lines.h"
#include "testing/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ruvo::agent {
namespace {

using ::testing::ElementsAreArray;
using testing::InWorkFolder;

// Problem texts that the tokenizer reports. The cases compare the whole problems list, so the
// order matters: input that ends inside a quote and after a backslash reports the quote text
// first, then the escape text.
const QString kUnclosedQuote = QStringLiteral("クォートが閉じられていない。");
const QString kUnclosedEscape = QStringLiteral("エスケープが閉じられていない。");

// One row of the table. Its name becomes the test name through CaseName, tokens and problems are
// the exact expected lists, and an empty problems list means the result must be ok.
struct TokenizerCase {
    const char* name;
    QString commandLine;
    QStringList tokens;
    QStringList problems;
};

class Tokenizer : public ::testing::TestWithParam<TokenizerCase> {};

// The tokens are checked even when problems are reported, so a failed command line still yields
// the tokens read up to the point of failure, as in the unclosed quote case.
TEST_P(Tokenizer, SplitsAsTheFrontEndQuotes) {
    const TokenizerCase& c = GetParam();
    const TokenizedCommandLine result = TokenizeCommandLine(c.commandLine);
    EXPECT_EQ(result.tokens, c.tokens);
    EXPECT_EQ(result.problems, c.problems);
    // ok is not a separate expectation: it must be true exactly when no problem was reported.
    EXPECT_EQ(result.ok, c.problems.isEmpty());
}

// Backslash escapes whatever follows, so a space, a quote, a backslash or a letter ("\\x" gives
// "x"). A quote glued to the text after it ends tokenizing altogether ("\"a b\"c d e" gives only
// "a b"), while a quote followed by a space just closes the token. Runs of spaces make no empty
// tokens, but "\"\"" does.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Tokenizer,
    ::testing::Values(
        TokenizerCase{"SwitchAndPort", "-DEBUG 60001", {"-DEBUG", "60001"}, {}},
        TokenizerCase{"QuotedLowerCaseSwitch", "\"-debug\" 60001", {"-debug", "60001"}, {}},
        TokenizerCase{"SwitchAlone", "-DEBUG", {"-DEBUG"}, {}}, TokenizerCase{"Empty", "", {}, {}},
        TokenizerCase{"RunsOfSpaces", "   -DEBUG    60001  ", {"-DEBUG", "60001"}, {}},
        TokenizerCase{"QuotedSpaces", "\"a b\" c", {"a b", "c"}, {}},
        TokenizerCase{"EmptyQuotedToken", "\"\" x", {"", "x"}, {}},
        TokenizerCase{"UnclosedQuote", "-DEBUG \"60001", {"-DEBUG", "60001"}, {kUnclosedQuote}},
        TokenizerCase{
            "TrailingBackslash", "-DEBUG 60001\\", {"-DEBUG", "60001"}, {kUnclosedEscape}},
        TokenizerCase{
            "UnclosedQuoteAndEscape", "\"ab\\", {"ab"}, {kUnclosedQuote, kUnclosedEscape}},
        TokenizerCase{
            "EscapedSpaceQuoteAndBackslash", "a\\ b \\\"c\\\\ \\x", {"a b", "\"c\\", "x"}, {}},
        TokenizerCase{"EscapedQuoteInsideQuotes", "\"a\\\"b\" c", {"a\"b", "c"}, {}},
        TokenizerCase{"BackslashStartsAToken", "\\\"x y", {"\"x", "y"}, {}},
        TokenizerCase{"QuoteGluedToTextStops", "\"a b\"c d e", {"a b"}, {}},
        TokenizerCase{"QuoteInsidePlainTokenStops", "ab\"cd ef", {"ab"}, {}},
        TokenizerCase{"QuoteEndingPlainTokenGoesOn", "ab\" ef", {"ab", "ef"}, {}},
        TokenizerCase{"NonAsciiKept", "-DEBUG \"日本 語\"", {"-DEBUG", "日本 語"}, {}}),
    ruvo::testing::CaseName());

// Reading the command line as start-up does: tokens, then the context, each with its log lines.
struct StartUpCase {
    const char* name;
    QString commandLine;
    bool accepted;
    // Compared only when the case is accepted; a refused context's port is not checked.
    qint32 port;
    std::vector<std::string> log;  // "tag|text", the whole log of the two steps
};

// Each case runs in its own work folder, and Log() then holds only the lines of that case's two
// steps.
class StartUp : public InWorkFolder, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUp, LogsTokensAndChecksTheContext) {
    const StartUpCase& c = GetParam();
    QStringList tokens;
    // Starts at 0; the && below means prvGetContext may never run, and then the port keeps this
    // value.
    qint32 port = 0;
    // Short-circuit order: a command line that fails to tokenize never reaches prvGetContext, so
    // such cases log no prvGetContext line.
    const bool accepted = prvGetCommandLine(c.commandLine, tokens) && prvGetContext(tokens, port);
    EXPECT_EQ(accepted, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(port, c.port);
    }
    EXPECT_THAT(Log(), ElementsAreArray(c.log));
}

// prvGetCommandLine logs each token as parameterN, numbered from 1, and then result True or False.
// Any problem texts come before the tokens. Fewer than two tokens are refused without a log line.
// A switch other than -DEBUG (in either case) is refused with one. Extra tokens are logged and
// ignored.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartUp,
    ::testing::Values(
        StartUpCase{"SwitchAndPort",
                    "-DEBUG 60001",
                    true,
                    60001,
                    {"prvGetCommandLine|parameter1:-DEBUG", "prvGetCommandLine|parameter2:60001",
                     "prvGetCommandLine|result:True"}},
        StartUpCase{"QuotedLowerCaseSwitch",
                    "\"-debug\" 60001",
                    true,
                    60001,
                    {"prvGetCommandLine|parameter1:-debug", "prvGetCommandLine|parameter2:60001",
                     "prvGetCommandLine|result:True"}},
        StartUpCase{"FurtherTokensIgnored",
                    "-DEBUG 1234 more",
                    true,
                    1234,
                    {"prvGetCommandLine|parameter1:-DEBUG", "prvGetCommandLine|parameter2:1234",
                     "prvGetCommandLine|parameter3:more", "prvGetCommandLine|result:True"}},
        // Too few tokens: refused without a word from prvGetContext.
        StartUpCase{"SwitchAlone",
                    "-DEBUG",
                    false,
                    0,
                    {"prvGetCommandLine|parameter1:-DEBUG", "prvGetCommandLine|result:True"}},
        StartUpCase{"OtherSwitch",
                    "-X 60001",
                    false,
                    0,
                    {"prvGetCommandLine|parameter1:-X", "prvGetCommandLine|parameter2:60001",
                     "prvGetCommandLine|result:True",
                     "prvGetContext|ドライバプロセスから起動されていない。"}},
        StartUpCase{"UnclosedQuote",
                    "-DEBUG \"60001",
                    false,
                    0,
                    {"prvGetCommandLine|クォートが閉じられていない。",
                     "prvGetCommandLine|parameter1:-DEBUG", "prvGetCommandLine|parameter2:60001",
                     "prvGetCommandLine|result:False"}},
        StartUpCase{"TrailingBackslash",
                    "-DEBUG 60001\\",
                    false,
                    0,
                    {"prvGetCommandLine|エスケープが閉じられていない。",
                     "prvGetCommandLine|parameter1:-DEBUG", "prvGetCommandLine|parameter2:60001",
                     "prvGetCommandLine|result:False"}}),
    ruvo::testing::CaseName());

// A port that is no number, one with trailing text, or one beyond the qint32 range (99999999999
// exceeds 2147483647) each throw Error number 13 instead of returning false.
TEST(PortConversion, PortThatIsNoNumberRaisesAConversionError) {
    for (const QString& text :
         {QStringLiteral("abc"), QStringLiteral("12x"), QStringLiteral("99999999999")}) {
        // Sentinel value: after the throw it must still be 7, so a failed conversion never writes
        // the port.
        qint32 port = 7;
        try {
            // The return value is ignored; only the throw matters, and reaching the next line
            // means none came.
            prvGetContext({QStringLiteral("-DEBUG"), text}, port);
            ADD_FAILURE() << "no error for port " << text.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.number, 13);
        }
        EXPECT_EQ(port, 7) << "port changed for " << text.toStdString();
    }
}

}  // namespace
}  // namespace ruvo::agent
