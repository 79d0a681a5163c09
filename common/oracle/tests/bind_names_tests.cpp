// Placeholders found in statement text, and the text that only looks like one.
#include "oracle/bind_names.h"

#include <gtest/gtest.h>

namespace ruvo::oracle {
namespace {

// The label only names the test instance; names lists the placeholders in the order they first
// appear.
struct BindNamesCase {
    const char* label;
    const char* sql;
    QStringList names;
};

class BindNamesOf : public ::testing::TestWithParam<BindNamesCase> {};

TEST_P(BindNamesOf, FindsEachPlaceholderOnceInOrder) {
    // The whole list is compared, so order and the removal of duplicates are checked together.
    EXPECT_EQ(BindNames(QString::fromUtf8(GetParam().sql)), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, BindNamesOf,
    ::testing::Values(
        BindNamesCase{"none", "select text from all_source where owner='SYS'", {}},
        BindNamesCase{
            "block",
            "begin dbms_debug.show_source(:pfrom, :pto, :pwnd, 1, :pl01, :pbl, :pcnt); end;",
            {"pfrom", "pto", "pwnd", "pl01", "pbl", "pcnt"}},
        BindNamesCase{"repeated in any case", "begin :pRet := :x + :PRET; end;", {"pRet", "x"}},
        BindNamesCase{"array element and record field",
                      "begin :pns(cnt) := bt(i).namespace; :p_1$#:=1; end;",
                      {"pns", "p_1$#"}},
        BindNamesCase{"assignment is no bind", "declare v number; begin v:=1; v :=2; end;", {}},
        BindNamesCase{"numbered and quoted", "select :1, :\"My Bind\" from dual", {"1", "My Bind"}},
        BindNamesCase{"string literal", "select ':a', 'it''s :b', :c from dual", {"c"}},
        BindNamesCase{"national literal", "select n':a', :b from dual", {"b"}},
        BindNamesCase{"q quoting", "select q'[it's :a]', Q'{:b}', nq'!:c!', :d from dual", {"d"}},
        BindNamesCase{"line comment", "begin -- :a\n :b := 1; end;", {"b"}},
        BindNamesCase{"block comment", "begin /* :a\n :b */ :c := 1; end;", {"c"}},
        BindNamesCase{"quoted identifier", "select \"x:a\", :b from dual", {"b"}},
        BindNamesCase{"word ending in q", "select seq':a' from dual where x = :b", {"b"}},
        BindNamesCase{"unterminated literal", "select :a, 'open :b", {"a"}},
        BindNamesCase{"unterminated comment", "select :a /* :b", {"a"}},
        BindNamesCase{"lone colon at the end", "select :a from dual :", {"a"}},
        BindNamesCase{"date format inside a string",
                      "select to_char(sysdate, 'HH24:MI:SS') from dual",
                      {}}),
    [](const auto& row) {
        // Test instance names may contain only letters, digits and underscores, so "q quoting"
        // becomes "q_quoting"; the cast keeps isalnum defined for bytes above 127.
        std::string name = row.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
}  // namespace ruvo::oracle
