// The script reader on whole scripts: each case lists the items it must hand out, in order, as
// "Kind@line:text", and what the SQL buffer holds at the end of the input.
#include "client_commands.h"
#include "script_reader.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ruvo::ruvosql {
namespace {

struct ReaderCase {
    const char* name;
    const char* script;
    std::vector<std::string> items;
    const char* bufferAtEnd = nullptr;  // nullptr: not checked
};

std::string describe(const ScriptItem& item) {
    static const char* const kKinds[] = {"Sql", "Plsql", "Command", "RunBuffer"};
    return std::string(kKinds[int(item.kind)]) + "@" + std::to_string(item.line) + ":" + item.text;
}

class ScriptReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ScriptReaderTest, SplitsAsTheClassicTool) {
    const ReaderCase& c = GetParam();
    std::optional<ScriptItem> buffer;
    ScriptReader reader([](std::string_view line) { return findClientCommand(line) != nullptr; },
                        buffer);
    std::vector<std::string> got;
    std::istringstream in(c.script);
    for (std::string line; std::getline(in, line);)
        if (auto item = reader.addLine(line)) got.push_back(describe(*item));
    reader.abandonStatement();
    EXPECT_EQ(got, c.items);
    if (c.bufferAtEnd) {
        ASSERT_TRUE(buffer.has_value());
        EXPECT_EQ(buffer->text, c.bufferAtEnd);
    }
}

const ReaderCase kReaderCases[] = {
    {"SqlEndsAtSemicolon", "select * from dual;", {"Sql@1:select * from dual"}},
    {"SqlOverLines", "select *\n  from dual\n;", {"Sql@1:select *\n  from dual"}},
    {"SemicolonInsideLiteralAcrossLines",
     "select 'a;\nb;' from dual;",
     {"Sql@1:select 'a;\nb;' from dual"}},
    {"SemicolonInsideQuotedName",
     "select 1 \"x;\ny;\" from dual;",
     {"Sql@1:select 1 \"x;\ny;\" from dual"}},
    {"SemicolonBeforeLineComment",
     "select 1 -- not here;  \nfrom dual; -- done",
     {"Sql@1:select 1 -- not here;  \nfrom dual"}},
    {"SemicolonInBlockComment",
     "select 1 /* a;\n b; */\nfrom dual;",
     {"Sql@1:select 1 /* a;\n b; */\nfrom dual"}},
    {"SqlEndsAtSlashLine", "select 1 from dual\n/", {"Sql@1:select 1 from dual"}},
    {"BlankLineKeepsSqlUnrun", "select 1 from dual\n\n/", {"RunBuffer@3:/"}, "select 1 from dual"},
    {"BlockEndsOnlyAtSlash",
     "begin\n  null;\n\n  null;\nend;\n/",
     {"Plsql@1:begin\n  null;\n\n  null;\nend;"}},
    {"DeclareBlockThenRerun",
     "declare\n x number;\nbegin\n null;\nend;\n/\n/",
     {"Plsql@1:declare\n x number;\nbegin\n null;\nend;", "RunBuffer@7:/"}},
    {"LabelledBlock", "<<outer>>\nbegin null; end;\n/", {"Plsql@1:<<outer>>\nbegin null; end;"}},
    {"CreateOrReplaceSplitOverLines",
     "create or replace\nprocedure p is\nbegin null; end;\n/",
     {"Plsql@1:create or replace\nprocedure p is\nbegin null; end;"}},
    {"PackageBody",
     "CREATE OR REPLACE EDITIONABLE PACKAGE BODY p AS\n  x number;\nEND;\n/",
     {"Plsql@1:CREATE OR REPLACE EDITIONABLE PACKAGE BODY p AS\n  x number;\nEND;"}},
    {"TypeAndTrigger",
     "create type t as object (x number);\n/\ncreate trigger tr before insert on t begin null; end;\n/",
     {"Plsql@1:create type t as object (x number);",
      "Plsql@3:create trigger tr before insert on t begin null; end;"}},
    {"CreateTableIsSql", "create table t (x number);", {"Sql@1:create table t (x number)"}},
    {"CreateOrReplaceViewIsSql",
     "create or replace view v as select 1 x from dual;",
     {"Sql@1:create or replace view v as select 1 x from dual"}},
    {"ClientCommands",
     "set serveroutput on size unlimited\nSHO ERR\n@demo.sql\nprompt  hello  \nexec p(1);",
     {"Command@1:set serveroutput on size unlimited", "Command@2:SHO ERR", "Command@3:@demo.sql",
      "Command@4:prompt  hello", "Command@5:exec p(1);"}},
    {"SetTransactionIsSql", "SET TRANSACTION READ ONLY;", {"Sql@1:SET TRANSACTION READ ONLY"}},
    {"CommentsAndRemarksSkipped",
     "-- comment\nREM remark;\nremark too\n\n/* block\ncomment; */\nselect 1 from dual;",
     {"Sql@7:select 1 from dual"}},
    {"CommentThenStatementOnOneLine", "/* c */ select 1 from dual;", {"Sql@1: select 1 from dual"}},
    {"CommandWordInsideBlockIsPlsql",
     "begin\nexit;\nset x;\nend;\n/",
     {"Plsql@1:begin\nexit;\nset x;\nend;"}},
    {"DotEndsUnrun",
     "begin\nnull;\nend;\n.\nprompt x",
     {"Command@5:prompt x"},
     "begin\nnull;\nend;"},
    {"CarriageReturnsIgnored",
     "select 1 from dual;\r\nbegin null; end;\r\n/\r",
     {"Sql@1:select 1 from dual", "Plsql@2:begin null; end;"}},
    {"UnterminatedAtEndIsNotRun",
     "select 1 from dual;\nbegin\nnull;",
     {"Sql@1:select 1 from dual"},
     "begin\nnull;"},
    {"SlashWithBlanks", "select 1 from dual\n  /  ", {"Sql@1:select 1 from dual"}},
    {"EmptyInput", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScriptReaderTest, ::testing::ValuesIn(kReaderCases),
                         ruvo::testing::CaseName());

// SET SQLBLANKLINES ON: blank lines are part of a SQL statement (and are still skipped between
// statements); OFF again, a blank line ends the statement unrun.
TEST(ScriptReaderBlankLines, BelongToTheStatementWhenKept) {
    std::optional<ScriptItem> buffer;
    ScriptReader reader([](std::string_view) { return false; }, buffer);
    reader.setSqlBlankLines(true);
    std::vector<std::string> got;
    for (const char* line :
         {"", "select 1", "", "  ", "from dual;", "", "insert into t", "", "values (1)", "/"})
        if (auto item = reader.addLine(line)) got.push_back(item->text);
    EXPECT_EQ(got, (std::vector<std::string>{"select 1\n\n  \nfrom dual",
                                             "insert into t\n\nvalues (1)"}));
    reader.setSqlBlankLines(false);
    EXPECT_FALSE(reader.addLine("select 2"));
    EXPECT_FALSE(reader.addLine(""));
    EXPECT_FALSE(reader.inStatement());
    EXPECT_EQ(buffer->text, "select 2");
}

TEST(ScriptReaderState, ReportsStatementLinesForThePrompt) {
    std::optional<ScriptItem> buffer;
    ScriptReader reader([](std::string_view) { return false; }, buffer);
    EXPECT_FALSE(reader.inStatement());
    reader.addLine("begin");
    reader.addLine("null;");
    EXPECT_TRUE(reader.inStatement());
    EXPECT_EQ(reader.statementLines(), 2);
    EXPECT_TRUE(reader.addLine("end;") == std::nullopt);
    EXPECT_TRUE(reader.addLine("/").has_value());
    EXPECT_FALSE(reader.inStatement());
}

}  // namespace
}  // namespace ruvo::ruvosql
