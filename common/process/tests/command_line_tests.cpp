// The program/argument split of unquoted command lines, against a fake set of executable files.
#include "process/command_line.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* line;
    QSet<QString> executables;
    std::optional<QStringList> argv;  // empty: no program found
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, FindsProgramAndArguments) {
    const SplitCase& c = GetParam();
    const auto split =
        ruvo::SplitCommandLine(QString::fromUtf8(c.line), [&](const QString& candidate) {
            return c.executables.contains(candidate) ? "/resolved" + candidate : QString();
        });
    ASSERT_EQ(split.has_value(), c.argv.has_value());
    if (!split) return;
    EXPECT_EQ(split->argv, *c.argv);
    EXPECT_EQ(split->executable, "/resolved" + c.argv->first());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        // The agents' command line in a program folder with blanks.
        SplitCase{"/a b/c d/MIREL -DEBUG 60001",
                  {"/a b/c d/MIREL"},
                  QStringList{"/a b/c d/MIREL", "-DEBUG", "60001"}},
        // A shorter prefix that is an executable file wins, as on the emulated platform.
        SplitCase{"/a b/c d/MIREL -DEBUG 60001",
                  {"/a", "/a b/c d/MIREL"},
                  QStringList{"/a", "b/c", "d/MIREL", "-DEBUG", "60001"}},
        SplitCase{"/a b/c d/MIREL", {"/a b/c d/MIREL"}, QStringList{"/a b/c d/MIREL"}},
        SplitCase{"  /bin/sh -c \"exit 3\"  ", {"/bin/sh"}, QStringList{"/bin/sh", "-c", "exit 3"}},
        SplitCase{"/p\targ  \"\" x", {"/p"}, QStringList{"/p", "arg", "", "x"}},
        SplitCase{"\"/a b/prog\" x  y", {"/a b/prog"}, QStringList{"/a b/prog", "x", "y"}},
        SplitCase{"\"/a b", {"/a b"}, QStringList{"/a b"}},
        // A quoted program is taken whole, never split.
        SplitCase{"\"/a\" b", {"/a b"}, std::nullopt}, SplitCase{"/x y z", {}, std::nullopt},
        SplitCase{"", {""}, std::nullopt}, SplitCase{"   ", {}, std::nullopt}));

}  // namespace
