// The command line, the logon text and the client command table.
#include "client_commands.h"
#include "command_line.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace ruvo::ruvosql {
namespace {

TEST(Logon, SplitsUserPasswordAndService) {
    auto logon = parseLogon("scott/tiger@orcl");
    ASSERT_TRUE(logon);
    EXPECT_EQ(logon->user, "scott");
    EXPECT_EQ(logon->password, "tiger");
    EXPECT_EQ(logon->service, "orcl");

    logon = parseLogon("system/p@ss/w@//localhost/ORCL");  // service after the last "@"
    ASSERT_TRUE(logon);
    EXPECT_EQ(logon->user, "system");
    EXPECT_EQ(logon->password, "p@ss/w");
    EXPECT_EQ(logon->service, "//localhost/ORCL");

    logon = parseLogon("demo@svc");
    ASSERT_TRUE(logon);
    EXPECT_FALSE(logon->password);
    EXPECT_EQ(logon->service, "svc");

    logon = parseLogon("demo/");
    ASSERT_TRUE(logon);
    EXPECT_EQ(logon->password, "");
    EXPECT_EQ(logon->service, "");

    EXPECT_FALSE(parseLogon("/secret@orcl"));
    EXPECT_FALSE(parseLogon(""));
}

TEST(CommandLine, AcceptedShapes) {
    std::string error;
    auto options = parseCommandLine({"-s", "--strict", "u/p@s", "@dir/x.sql"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->silent);
    EXPECT_TRUE(options->strict);
    EXPECT_EQ(options->logon.user, "u");
    EXPECT_EQ(options->script, "dir/x.sql");

    options = parseCommandLine({"--password-file", "/run/pw", "u@s"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->passwordFile, "/run/pw");
    EXPECT_FALSE(parseCommandLine({"u@s", "--password-file"}, error));
    EXPECT_FALSE(parseCommandLine({"--password-file", "a", "--password-file", "b", "u@s"}, error));

    options = parseCommandLine({"u@s"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->script);
    EXPECT_FALSE(options->logon.password);
}

TEST(CommandLine, RefusedShapesNeverEchoAPassword) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"@x.sql"},
                                               {"u/p", "@"},
                                               {"u/p", "v/secret"},
                                               {"u/p", "@a", "@b"},
                                               {"--bogus", "u/p"},
                                               {"/secret"}}) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

struct ScrubCase {
    std::vector<std::string> args;
    std::vector<std::string> shown;  // what the argument memory holds afterwards, up to each NUL
};

class PasswordScrubTest : public ::testing::TestWithParam<ScrubCase> {};

TEST_P(PasswordScrubTest, ArgumentMemoryKeepsNoPassword) {
    std::vector<std::string> storage{"ruvosql"};
    storage.insert(storage.end(), GetParam().args.begin(), GetParam().args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::vector<std::string> before(storage);
    removePasswordFromArguments(int(storage.size()), argv.data());
    std::vector<std::string> shown;
    for (std::size_t i = 1; i < storage.size(); ++i) {
        shown.emplace_back(argv[i]);
        EXPECT_EQ(storage[i].size(), before[i].size()) << "the argument memory keeps its size";
        EXPECT_EQ(storage[i].find("secret"), std::string::npos) << storage[i];
    }
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PasswordScrubTest,
    ::testing::Values(ScrubCase{{"scott/secret@orcl"}, {"scott/@orcl"}},
                      ScrubCase{{"-s", "--strict", "scott/secret", "@x.sql"},
                                {"-s", "--strict", "scott/", "@x.sql"}},
                      ScrubCase{{"system/se@cret/x@//localhost/ORCL"},
                                {"system/@//localhost/ORCL"}},
                      ScrubCase{{"scott@orcl", "@a/b.sql"}, {"scott@orcl", "@a/b.sql"}},
                      ScrubCase{{"u/p", "v/secret"}, {"u/", "v/"}}, ScrubCase{{"/secret"}, {"/"}},
                      ScrubCase{{"--password-file", "/home/u/pw", "scott/secret"},
                                {"--password-file", "/home/u/pw", "scott/"}}));

TEST(CommandLine, PasswordFromTheEnvironmentOnlyWhereNoneWasGivenAndTheVariableGoes) {
    for (const bool given : {false, true}) {
        ::setenv(kPasswordVariable, "from the environment", 1);
        Logon logon{"scott", given ? std::optional<std::string>("typed") : std::nullopt, "ORCL"};
        takePasswordFromEnvironment(logon);
        EXPECT_EQ(logon.password, given ? "typed" : "from the environment");
        EXPECT_EQ(std::getenv(kPasswordVariable), nullptr);
    }
    Logon prompted{"scott", std::nullopt, "ORCL"};
    takePasswordFromEnvironment(prompted);
    EXPECT_FALSE(prompted.password) << "without the variable the client asks";
}

struct CommandCase {
    const char* line;
    const char* command;  // nullptr: goes to the database
    const char* arguments;
};

class CommandTableTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTableTest, FindsCommandsByAbbreviation) {
    const CommandCase& c = GetParam();
    const ClientCommand* found = findClientCommand(c.line);
    if (!c.command) {
        EXPECT_EQ(found, nullptr) << c.line;
        return;
    }
    ASSERT_NE(found, nullptr) << c.line;
    EXPECT_EQ(found->name, c.command);
    EXPECT_EQ(commandArguments(c.line), c.arguments);
}

const CommandCase kCommandCases[] = {
    {"set serveroutput on", "SET", "serveroutput on"},
    {"SET TRANSACTION READ ONLY", nullptr, ""},
    {"set role all", nullptr, ""},
    {"sho err", "SHOW", "err"},
    {"  show errors package body p  ", "SHOW", "errors package body p"},
    {"@demo/x.sql", "@", "demo/x.sql"},
    {"@@ inner", "@@", "inner"},
    {"sta x", "START", "x"},
    {"conn u/p@s", "CONNECT", "u/p@s"},
    {"con u/p", nullptr, ""},
    {"exec demo_pkg.run(3);", "EXECUTE", "demo_pkg.run(3);"},
    {"EXIT SQL.SQLCODE", "EXIT", "SQL.SQLCODE"},
    {"quit", "QUIT", ""},
    {"whenever sqlerror exit failure", "WHENEVER", "sqlerror exit failure"},
    {"when", nullptr, ""},
    {"pro Loading the demo", "PROMPT", "Loading the demo"},
    {"debug begin demo_pkg.run(1); end;", "DEBUG", "begin demo_pkg.run(1); end;"},
    {"debu x", nullptr, ""},
    {"def x = 1", "DEFINE", "x = 1"},
    {"select 1 from dual", nullptr, ""},
    {"settings", nullptr, ""},
    {"", nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandTableTest, ::testing::ValuesIn(kCommandCases));

TEST(CommandTable, ExitCodes) {
    EXPECT_EQ(exitCodeOf("", 942), 0);
    EXPECT_EQ(exitCodeOf("success", 942), 0);
    EXPECT_EQ(exitCodeOf("FAILURE", 942), 1);
    EXPECT_EQ(exitCodeOf("warning", 942), 2);
    EXPECT_EQ(exitCodeOf("sql.sqlcode", 942), 942);
    EXPECT_EQ(exitCodeOf("7", 942), 7);
    EXPECT_FALSE(exitCodeOf("seven", 942));
    EXPECT_FALSE(exitCodeOf("7x", 942));
}

}  // namespace
}  // namespace ruvo::ruvosql
