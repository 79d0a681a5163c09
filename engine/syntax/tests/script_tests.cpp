// Script splitting: which units a SQL*Plus style script holds, of which kind, from which line.
#include "syntax/script.h"

#include <gtest/gtest.h>

namespace ruvo::engine {
namespace {

// Units written as kind@line:text with P = PL/SQL, S = SQL, C = SQL*Plus command, joined by "|".
std::string describe(std::string_view script) {
    std::string out;
    for (const ScriptUnit& u : splitScript(script)) {
        const char* kind = u.kind == ScriptUnit::Kind::Plsql ? "P"
                           : u.kind == ScriptUnit::Kind::Sql ? "S"
                                                             : "C";
        if (!out.empty()) out += "|";
        out += std::string(kind) + "@" + std::to_string(u.line) + ":" + u.text;
    }
    return out;
}

struct SplitCase {
    const char* name;
    const char* script;
    const char* units;
};

class ScriptSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(ScriptSplit, Units) {
    EXPECT_EQ(describe(GetParam().script), GetParam().units) << GetParam().name;
}

const SplitCase kCases[] = {
    {"block ends at a slash line", "begin\n  null;\nend;\n/\n", "P@1:begin\n  null;\nend;"},
    {"blank lines and comments between units are skipped",
     "-- setup\n\nbegin null; end;\n/\n\n/* c */\ndeclare x number; begin null; end;\n/",
     "P@3:begin null; end;|P@7:declare x number; begin null; end;"},
    {"semicolons inside a block do not end it",
     "declare\n  s varchar2(9) := ';';\nbegin\n  null;\nend;\n/",
     "P@1:declare\n  s varchar2(9) := ';';\nbegin\n  null;\nend;"},
    {"create of PL/SQL units",
     "create or replace editionable package p is\n  x number;\nend;\n/\ncreate trigger t before insert on e begin null; end;\n/",
     "P@1:create or replace editionable package p is\n  x number;\nend;|P@5:create trigger t before insert on e begin null; end;"},
    {"SQL ends at a semicolon",
     "create table t (a varchar2(5));\ninsert into t values ('a;b'); insert into t values (q'[;]');\n",
     "S@1:create table t (a varchar2(5))|S@2:insert into t values ('a;b')|S@2:insert into t values (q'[;]')"},
    {"SQL ends at a slash line", "select *\n  from dual\n/\n", "S@1:select *\n  from dual"},
    {"SQL*Plus commands take one line",
     "set serveroutput on\nshow errors\nexec p(1)\nset transaction read only;\n",
     "C@1:set serveroutput on|C@2:show errors|C@3:exec p(1)|S@4:set transaction read only"},
    {"unit without a final slash runs to the end", "begin\n  null;\nend;\n",
     "P@1:begin\n  null;\nend;"},
    {"CR LF and lone CR count lines", "begin null; end;\r\n/\r\n\r\nbegin\rnull; end;\r/\r",
     "P@1:begin null; end;|P@4:begin\rnull; end;"},
    {"indented block keeps its columns", "  begin null; end;\n/", "P@1:  begin null; end;"},
    {"comment with a semicolon inside SQL", "select 1 -- a;b\nfrom dual;",
     "S@1:select 1 -- a;b\nfrom dual"},
    {"a lone slash re-runs nothing", "/\n\nselect 1 from dual;", "S@3:select 1 from dual"},
    {"empty script", "  \n\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Script, ScriptSplit, testing::ValuesIn(kCases));

}  // namespace
}  // namespace ruvo::engine
