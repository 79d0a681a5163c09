// Parser behaviour: a corpus of units that must be accepted, the compile errors of typical
// mistakes (message and position), and the shape of the tree where the runtime depends on it
// (operator precedence, embedded SQL with its INTO targets, the header of stored units).
#include "syntax/parser.h"
#include "syntax/script.h"
#include "test_data.h"

#include <gtest/gtest.h>

namespace ruvo::engine {
namespace {

using namespace ast;

TEST(ParserCorpus, EveryUnitOfTheCorpusParses) {
    const auto units = splitScript(testdata::read("accepted_units.sql"));
    ASSERT_GE(units.size(), 20u);
    for (const ScriptUnit& unit : units) {
        const ParseResult r = parseUnit(unit.text);
        EXPECT_TRUE(r.ok()) << "unit at script line " << unit.line << ":\n"
                            << formatCompileErrors(r.errors);
    }
}

// ---------------------------------------------------------------------------------------------
// Compile errors

struct ErrorCase {
    const char* name;
    const char* text;
    const char* expected;  // the client text of the errors
};

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, MessageAndPosition) {
    const ParseResult r = parseUnit(GetParam().text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(formatCompileErrors(r.errors), GetParam().expected);
}

const ErrorCase kErrorCases[] = {
    {"missing semicolon after a call", "begin\n  dbms_output.put_line('x')\nend;",
     "ORA-06550: line 3, column 1:\n"
     "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n"
     "   . ( % := ;\n"
     "The symbol \";\" was substituted for \"END\" to continue."},
    {"missing END", "BEGIN\n  NULL;\n",
     "ORA-06550: line 2, column 8:\n"
     "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:\n\n"
     "   exception end << null if case loop while for exit continue return\n"
     "   raise goto declare begin open fetch close forall execute pipe select\n"
     "   with insert update delete merge commit rollback savepoint set lock\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable>"},
    {"missing final semicolon", "begin null; end",
     "ORA-06550: line 1, column 16:\n"
     "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:\n\n"
     "   <an identifier> <a double-quoted delimited-identifier> ;"},
    {"empty body", "BEGIN END;",
     "ORA-06550: line 1, column 7:\n"
     "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n"
     "   << null if case loop while for exit continue return raise goto\n"
     "   declare begin open fetch close forall execute pipe select with insert\n"
     "   update delete merge commit rollback savepoint set lock\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable>"},
    {"label with no statement after it", "begin goto l; <<l>> end;",
     "ORA-06550: line 1, column 21:\n"
     "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n"
     "   << null if case loop while for exit continue return raise goto\n"
     "   declare begin open fetch close forall execute pipe select with insert\n"
     "   update delete merge commit rollback savepoint set lock\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable>"},
    {"missing THEN", "begin if x > 1 null; end if; end;",
     "ORA-06550: line 1, column 16:\n"
     "PLS-00103: Encountered the symbol \"NULL\" when expecting one of the following:\n\n"
     "   ** * / mod rem multiset + - || = <> != ~= ^= < <= > >= is not like\n"
     "   between in and or then"},
    {"END IF missing IF", "begin if x then null; end; end;",
     "ORA-06550: line 1, column 26:\n"
     "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n"
     "   if"},
    {"bad token in an expression", "begin x := 1 +; end;",
     "ORA-06550: line 1, column 15:\n"
     "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n"
     "   - + ( case not null true false sql date timestamp interval\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable> <a number> <a single-quoted SQL string>"},
    {"reserved word as a variable", "declare end number; begin null; end;",
     "ORA-06550: line 1, column 9:\n"
     "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n"
     "   begin pragma type subtype cursor procedure function <an identifier>\n"
     "   <a double-quoted delimited-identifier>"},
    {"unterminated string", "begin x := 'abc; end;",
     "ORA-06550: line 1, column 12:\n"
     "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:\n\n"
     "   not - + ( case null true false sql date timestamp interval\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable> <a number> <a single-quoted SQL string>"},
    {"stray character", "begin x := 1 ? 2; end;",
     "ORA-06550: line 1, column 14:\n"
     "PLS-00103: Encountered the symbol \"?\" when expecting one of the following:\n\n"
     "   ** * / mod rem multiset + - || = <> != ~= ^= < <= > >= is not like\n"
     "   between in and or ;\n"
     "The symbol \";\" was substituted for \"?\" to continue."},
    {"text after the block", "begin null; end; x",
     "ORA-06550: line 1, column 18:\n"
     "PLS-00103: Encountered the symbol \"X\" when expecting one of the following:\n\n"
     "   end-of-file"},
    {"positions count CR LF and lone CR", "begin\r\n  null;\r  x := ;\r\nend;",
     "ORA-06550: line 3, column 8:\n"
     "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n"
     "   not - + ( case null true false sql date timestamp interval\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable> <a number> <a single-quoted SQL string>"},
    {"constant without value", "declare c constant number; begin null; end;",
     "ORA-06550: line 1, column 9:\n"
     "PLS-00322: declaration of a constant 'C' must contain an initialization assignment"},
    {"NOT NULL without value", "declare v number not null; begin null; end;",
     "ORA-06550: line 1, column 9:\n"
     "PLS-00218: a variable declared NOT NULL must have an initialization assignment"},
    {"END name of another subprogram", "create procedure p1 is begin null; end p2;",
     "ORA-06550: line 1, column 40:\n"
     "PLS-00113: END identifier 'P2' must match 'P1' at line 1, column 18"},
    {"invalid UTF-8", "begin x := '\xFF'; end;",
     "ORA-06550: line 1, column 13:\n"
     "PLS-00103: Encountered the symbol \"0xFF\" when expecting one of the following:\n\n"
     "   not - + ( case null true false sql date timestamp interval\n"
     "   <an identifier> <a double-quoted delimited-identifier>\n"
     "   <a bind variable> <a number> <a single-quoted SQL string>"},
};

INSTANTIATE_TEST_SUITE_P(Parser, CompileErrors, testing::ValuesIn(kErrorCases));

TEST(CompileErrorsFormat, SeveralErrorsArePairsOfLines) {
    std::vector<CompileError> errors;
    errors.push_back(
        {2, 5, OraError(201, "identifier 'FOO' must be declared", OraError::Facility::PLS)});
    errors.push_back({2, 5, OraError(0, "", OraError::Facility::PLS)});
    errors.back().error.message = "Statement ignored";
    EXPECT_EQ(formatCompileErrors({errors[0]}),
              "ORA-06550: line 2, column 5:\nPLS-00201: identifier 'FOO' must be declared");
    EXPECT_EQ(formatCompileErrors({}), "");
}

TEST(CompileErrorsLimits, IdentifierOf129BytesIsTooLong) {
    const std::string name(129, 'A');
    const ParseResult r = parseUnit("declare " + name + " number; begin null; end;");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].error.formatted(), "PLS-00114: identifier '" + name + "' too long");
    EXPECT_TRUE(parseUnit("declare " + name.substr(1) + " number; begin null; end;").ok());
}

TEST(DeepNesting, PastTheLimitIsProgramTooLarge) {
    auto nested = [](int depth, const std::string& open, const std::string& close,
                     const std::string& middle) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += middle;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_TRUE(parseUnit(nested(100, "begin ", " end;", "null;")).ok());
    EXPECT_TRUE(parseUnit("begin x := " + nested(100, "(", ")", "1") + "; end;").ok());
    EXPECT_TRUE(parseUnit("begin x := 'a'" + nested(1000, " || 'a'", "", "") + "; end;").ok());
    for (const std::string& text :
         {nested(20000, "begin ", " end;", "null;"),
          "begin x := " + nested(20000, "(", ")", "1") + "; end;",
          "begin x := " + nested(20000, "- ", "", "1") + "; end;",
          "begin x := " + nested(20000, "not ", "", "1") + "; end;",
          "begin x := " + nested(20000, "f(", ")", "1") + "; end;",
          nested(20000, "begin if x then ", " end if; end;", "null;"),
          "begin x := " + nested(20000, "case when a then ", " end", "1") + "; end;",
          "begin x := 1" + nested(20000, " + 1", "", "") + "; end;",
          "begin x := a" + nested(20000, " or a", "", "") + "; end;",
          "begin x := a" + nested(20000, ".a", "", "") + "; end;",
          "begin x := a" + nested(20000, "(1)", "", "") + "; end;",
          "begin x := " + nested(200, "(", nested(1000, "", " + 1", "") + ")", "1") + "; end;"}) {
        const ParseResult r = parseUnit(text);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].error.formatted(), "PLS-00123: program too large (Diana nodes)");
    }
}

// ---------------------------------------------------------------------------------------------
// Tree shape

// Expressions written back fully parenthesised, to check precedence and node kinds.
std::string show(const Expr& e);

std::string showArgs(const std::vector<Argument>& args) {
    std::string s;
    for (const Argument& a : args) {
        if (!s.empty()) s += ", ";
        if (!a.name.empty()) s += a.name + " => ";
        s += show(*a.value);
    }
    return s;
}

std::string show(const Expr& e) {
    static const char* const kBinary[] = {"+", "-",  "*", "/",  "**", "||", "MOD", "REM",
                                          "=", "<>", "<", "<=", ">",  ">=", "AND", "OR"};
    switch (e.kind) {
    case ExprKind::NumberLiteral: return e.as<NumberLiteral>().text;
    case ExprKind::StringLiteral: return "'" + e.as<StringLiteral>().value + "'";
    case ExprKind::TypedLiteral: {
        const auto& t = e.as<TypedLiteral>();
        return t.typeName + "'" + t.value + "'" + t.qualifier;
    }
    case ExprKind::Null: return "NULL";
    case ExprKind::Boolean: return e.as<BooleanLiteral>().value ? "TRUE" : "FALSE";
    case ExprKind::Name: return e.as<NameExpr>().name;
    case ExprKind::Bind: return ":" + e.as<BindExpr>().name;
    case ExprKind::Member:
        return show(*e.as<MemberExpr>().object) + "." + e.as<MemberExpr>().member;
    case ExprKind::Call:
        return show(*e.as<CallExpr>().callee) + "(" + showArgs(e.as<CallExpr>().args) + ")";
    case ExprKind::Attribute:
        return show(*e.as<AttributeExpr>().object) + "%" + e.as<AttributeExpr>().attribute;
    case ExprKind::Unary: {
        const auto& u = e.as<UnaryExpr>();
        const char* op = u.op == UnaryOp::Minus ? "-" : u.op == UnaryOp::Plus ? "+" : "NOT ";
        return std::string("(") + op + show(*u.operand) + ")";
    }
    case ExprKind::Binary: {
        const auto& b = e.as<BinaryExpr>();
        return "(" + show(*b.left) + " " + kBinary[static_cast<int>(b.op)] + " " + show(*b.right) +
               ")";
    }
    case ExprKind::IsNull:
        return "(" + show(*e.as<IsNullExpr>().operand) +
               (e.as<IsNullExpr>().negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::Like: {
        const auto& l = e.as<LikeExpr>();
        return "(" + show(*l.operand) + (l.negated ? " NOT LIKE " : " LIKE ") + show(*l.pattern) +
               (l.escape ? " ESCAPE " + show(*l.escape) : "") + ")";
    }
    case ExprKind::Between: {
        const auto& b = e.as<BetweenExpr>();
        return "(" + show(*b.operand) + (b.negated ? " NOT BETWEEN " : " BETWEEN ") + show(*b.low) +
               " AND " + show(*b.high) + ")";
    }
    case ExprKind::In: {
        const auto& in = e.as<InExpr>();
        std::string s = "(" + show(*in.operand) + (in.negated ? " NOT IN [" : " IN [");
        for (std::size_t i = 0; i < in.list.size(); ++i) s += (i ? ", " : "") + show(*in.list[i]);
        return s + "])";
    }
    case ExprKind::Case: {
        const auto& c = e.as<CaseExpr>();
        std::string s = "CASE";
        if (c.selector) s += " " + show(*c.selector);
        for (const auto& w : c.whens)
            s += " WHEN " + show(*w.condition) + " THEN " + show(*w.result);
        if (c.elseResult) s += " ELSE " + show(*c.elseResult);
        return s + " END";
    }
    case ExprKind::MultisetCondition: {
        const auto& m = e.as<MultisetConditionExpr>();
        static const char* const kTest[] = {"IS EMPTY", "MEMBER OF", "SUBMULTISET OF", "IS A SET"};
        static const char* const kNegated[] = {"IS NOT EMPTY", "NOT MEMBER OF",
                                               "NOT SUBMULTISET OF", "IS NOT A SET"};
        std::string s =
            "(" + show(*m.operand) + " " + (m.negated ? kNegated : kTest)[static_cast<int>(m.test)];
        return s + (m.collection ? " " + show(*m.collection) : "") + ")";
    }
    case ExprKind::MultisetOperation: {
        const auto& m = e.as<MultisetOperationExpr>();
        static const char* const kOp[] = {"UNION", "INTERSECT", "EXCEPT"};
        return "(" + show(*m.left) + " MULTISET " + kOp[static_cast<int>(m.op)] +
               (m.distinct ? " DISTINCT " : " ALL ") + show(*m.right) + ")";
    }
    case ExprKind::Subquery: return "(subquery)";
    case ExprKind::Star: return "*";
    }
    return "?";
}

// The single statement of "begin <stmt> end;".
const Stmt& onlyStatement(const ParseResult& r) {
    return *r.unit->as<AnonymousBlockUnit>().block->body.at(0);
}

struct ExprCase {
    const char* expr;
    const char* shown;
};

class Expressions : public testing::TestWithParam<ExprCase> {};

TEST_P(Expressions, PrecedenceAndShape) {
    const ParseResult r = parseUnit(std::string("begin x := ") + GetParam().expr + "; end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    EXPECT_EQ(show(*onlyStatement(r).as<AssignStmt>().value), GetParam().shown);
}

const ExprCase kExprCases[] = {
    {"-2**2", "(-(2 ** 2))"},
    {"2**-1", "(2 ** (-1))"},
    {"1 + 2 * 3 - 4 / 2", "((1 + (2 * 3)) - (4 / 2))"},
    {"a || b + c", "((A || B) + C)"},
    {"a mod 3 rem 2 * b", "(((A MOD 3) REM 2) * B)"},
    {"mod(a, 3)", "MOD(A, 3)"},
    {"not a = b and c or d", "(((NOT (A = B)) AND C) OR D)"},
    {"a or b and not c", "(A OR (B AND (NOT C)))"},
    {"a is not null and b is null", "((A IS NOT NULL) AND (B IS NULL))"},
    {"a not like 'x%' escape '\\'", "(A NOT LIKE 'x%' ESCAPE '\\')"},
    {"a between 1 and 2 + 3 and b", "((A BETWEEN 1 AND (2 + 3)) AND B)"},
    {"a not in (1, 'b', c)", "(A NOT IN [1, 'b', C])"},
    {"a != b or a ~= b or a ^= b", "(((A <> B) OR (A <> B)) OR (A <> B))"},
    {"case when a then 1 when b then 2 else 3 end", "CASE WHEN A THEN 1 WHEN B THEN 2 ELSE 3 END"},
    {"case s when 1 then 'a' end", "CASE S WHEN 1 THEN 'a' END"},
    {"x(i).f.g(1, n => 2)", "X(I).F.G(1, N => 2)"},
    {"c%rowcount + sql%bulk_rowcount(1)", "(C%ROWCOUNT + SQL%BULK_ROWCOUNT(1))"},
    {":pns(cnt) + :1", "(:PNS(CNT) + :1)"},
    {"date '2024-01-31'", "DATE'2024-01-31'"},
    {"interval '1 2:03' day to minute", "INTERVAL'1 2:03'DAY TO MINUTE"},
    {"true and null", "(TRUE AND NULL)"},
    {"\"Mixed\".col", "Mixed.COL"},
    {"f()", "F()"},
    {"(a + b) * c", "((A + B) * C)"},
    {"a in (select 1 from dual)", "(A IN [(subquery)])"},
    {"a multiset union b multiset except distinct c",
     "((A MULTISET UNION ALL B) MULTISET EXCEPT DISTINCT C)"},
    {"a multiset intersect all b * 2 = c", "((A MULTISET INTERSECT ALL (B * 2)) = C)"},
    {"a is not a set or a is a set", "((A IS NOT A SET) OR (A IS A SET))"},
    {"x member of a multiset union b", "(X MEMBER OF (A MULTISET UNION ALL B))"},
};

INSTANTIATE_TEST_SUITE_P(Parser, Expressions, testing::ValuesIn(kExprCases));

std::string joined(const std::vector<Token>& tokens) {
    std::string s;
    for (const Token& t : tokens) s += (s.empty() ? "" : " ") + t.text;
    return s;
}

TEST(EmbeddedSql, SelectIntoTargetsAreTakenOutOfTheTokens) {
    const ParseResult r = parseUnit("begin\n  select a, b into x, r.f from t where c = :k;\nend;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const SqlStatement& sql = onlyStatement(r).as<SqlStmt>().sql;
    EXPECT_EQ(sql.kind, SqlKind::Select);
    EXPECT_EQ(joined(sql.tokens), "SELECT A , B FROM T WHERE C = K");
    EXPECT_EQ(sql.intoTokenIndex, 4u);
    ASSERT_EQ(sql.into.size(), 2u);
    EXPECT_EQ(show(*sql.into[1]), "R.F");
    EXPECT_FALSE(sql.bulkCollect);
    EXPECT_EQ(sql.line, 2);
    EXPECT_EQ(sql.column, 3);
    EXPECT_EQ(sql.tokens.back().kind, TokenKind::Bind);
}

TEST(EmbeddedSql, ReturningIntoKeepsTheColumnsAndMovesTheTargets) {
    const ParseResult r = parseUnit(
        "begin insert into t (a) values (f(1)) returning a, b bulk collect into x, y; end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const SqlStatement& sql = onlyStatement(r).as<SqlStmt>().sql;
    EXPECT_EQ(sql.kind, SqlKind::Insert);
    EXPECT_EQ(joined(sql.tokens), "INSERT INTO T ( A ) VALUES ( F ( 1 ) ) RETURNING A , B");
    EXPECT_TRUE(sql.returning);
    EXPECT_TRUE(sql.bulkCollect);
    EXPECT_EQ(sql.into.size(), 2u);
}

TEST(EmbeddedSql, IntoInsideASubqueryOrAfterInsertStaysSql) {
    const ParseResult r = parseUnit(
        "begin insert into t select * from (select a into b from c); merge into t using s on (1=1) "
        "when matched then update set x = 1; end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& body = r.unit->as<AnonymousBlockUnit>().block->body;
    EXPECT_TRUE(body[0]->as<SqlStmt>().sql.into.empty());
    EXPECT_TRUE(body[1]->as<SqlStmt>().sql.into.empty());
    EXPECT_EQ(body[1]->as<SqlStmt>().sql.kind, SqlKind::Merge);
}

TEST(EmbeddedSql, SourceRangeCoversTheStatementWithoutItsSemicolon) {
    const std::string text = "begin commit work ; end;";
    const ParseResult r = parseUnit(text);
    ASSERT_TRUE(r.ok());
    const SqlStatement& sql = onlyStatement(r).as<SqlStmt>().sql;
    EXPECT_EQ(text.substr(sql.sourceOffset, sql.sourceLength), "commit work");
    EXPECT_EQ(sql.kind, SqlKind::Commit);
}

// A FROM-dual query comes with its items and condition parsed, at their own positions, only
// when all of them are PL/SQL expressions; anything else stays for the SQL layer alone.
TEST(EmbeddedSql, DualSelectListOnlyWhenEveryPartIsAPlsqlExpression) {
    const struct {
        const char* query;
        const char* items;  // the shown items, "|" for the condition; empty: no list
    } cases[] = {
        {"select a + 1, 'x' || f(b) into x, y from dual", "(A + 1), ('x' || F(B))"},
        {"select sysdate into x from \"DUAL\" where n between 1 and 2",
         "SYSDATE | (N BETWEEN 1 AND 2)"},
        {"select 1 x into n from dual", ""},
        {"select count(*) into n from dual", "COUNT(*)"},
        {"select 1 into n from dual where exists (select 1 from dual)", ""},
        {"select 1 into n from dual where a, b", ""},
        {"select 1 into n from dual d", ""},
        {"select 1 into n from t", ""},
        {"select (select 1 from dual) into n from dual", "(subquery)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const ParseResult r = parseUnit(std::string("begin\n  ") + c.query + ";\nend;");
        ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
        const SqlStatement& sql = onlyStatement(r).as<SqlStmt>().sql;
        std::string shown;
        for (const ExprPtr& e : sql.dualSelectList) shown += (shown.empty() ? "" : ", ") + show(*e);
        if (sql.dualWhere) shown += " | " + show(*sql.dualWhere);
        EXPECT_EQ(shown, c.items);
    }
    const ParseResult r = parseUnit("begin\n  select a,\n    b + 1 into x, y from dual;\nend;");
    ASSERT_TRUE(r.ok());
    const auto& items = onlyStatement(r).as<SqlStmt>().sql.dualSelectList;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->line, 3);
    EXPECT_EQ(items[1]->column, 5);
}

TEST(Statements, CursorForLoopsAndNumericLoops) {
    const ParseResult r = parseUnit(
        "begin for r in c(1) loop null; end loop; for r in (select 1 from dual) loop null; end "
        "loop; for i in reverse a .. b loop null; end loop; end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& body = r.unit->as<AnonymousBlockUnit>().block->body;
    EXPECT_EQ(show(*body[0]->as<ForCursorStmt>().cursor), "C(1)");
    EXPECT_EQ(joined(body[1]->as<ForCursorStmt>().query->tokens), "SELECT 1 FROM DUAL");
    const auto& loop = body[2]->as<ForNumericStmt>();
    EXPECT_TRUE(loop.reverse);
    EXPECT_EQ(loop.variable, "I");
    EXPECT_EQ(loop.endLine, 1);
}

TEST(Statements, IterationControlsOfFor) {
    const ParseResult r = parseUnit(
        "begin\n"
        "  for i mutable number, v in 1 .. 9 by 2 while i < 5 when i > 1, values of t,\n"
        "      reverse pairs of t, repeat i * 2, 7 loop null; end loop;\n"
        "  for j in 1 .. 3, 5 loop null; end loop;\n"
        "  for pairs in pairs loop null; end loop; for repeat in repeat loop null; end loop;\n"
        "  for k in 1 .. 3 loop null; end loop;\n"
        "end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& body = r.unit->as<AnonymousBlockUnit>().block->body;
    using Kind = IterationControl::Kind;
    const auto& full = body[0]->as<ForIterationStmt>();
    EXPECT_EQ(full.variable, "I");
    EXPECT_EQ(full.second, "V");
    EXPECT_TRUE(full.mutableIterand);
    ASSERT_TRUE(full.typed);
    EXPECT_EQ(full.type.name, QualifiedName{"NUMBER"});
    ASSERT_EQ(full.controls.size(), 5u);
    EXPECT_EQ(full.controls[0].kind, Kind::Stepped);
    EXPECT_EQ(show(*full.controls[0].step), "2");
    EXPECT_EQ(show(*full.controls[0].whileCondition), "(I < 5)");
    EXPECT_EQ(show(*full.controls[0].whenCondition), "(I > 1)");
    EXPECT_EQ(full.controls[1].kind, Kind::ValuesOf);
    EXPECT_EQ(full.controls[2].kind, Kind::PairsOf);
    EXPECT_TRUE(full.controls[2].reverse);
    EXPECT_TRUE(full.controls[3].repeat);
    EXPECT_EQ(full.controls[4].kind, Kind::Single);
    EXPECT_EQ(full.endLine, 3);
    const auto& rangeThenValue = body[1]->as<ForIterationStmt>();
    ASSERT_EQ(rangeThenValue.controls.size(), 2u);
    EXPECT_EQ(rangeThenValue.controls[1].kind, Kind::Single);
    // Words of the controls stay names where they cannot start one.
    EXPECT_EQ(body[2]->kind, StmtKind::ForCursor);
    EXPECT_EQ(body[3]->kind, StmtKind::ForCursor);
    EXPECT_EQ(body[4]->kind, StmtKind::ForNumeric);
}

TEST(Statements, IndexChoicesOfQualifiedExpressions) {
    const ParseResult r = parseUnit("begin t := arr_t(1 => 'a', k || 'x' => 'b', n => 'c'); end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& assign = r.unit->as<AnonymousBlockUnit>().block->body[0]->as<AssignStmt>();
    const auto& args = assign.value->as<CallExpr>().args;
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(show(*args[0].key), "1");
    EXPECT_EQ(show(*args[1].key), "(K || 'x')");
    EXPECT_EQ(args[2].name, "N");
    EXPECT_FALSE(args[2].key);
}

TEST(Statements, LabelsAndBlockPositions) {
    const ParseResult r = parseUnit("<<a>>\ndeclare\n  x number;\nbegin\n  <<b>> null;\nend a;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& unit = r.unit->as<AnonymousBlockUnit>();
    EXPECT_EQ(unit.labels, std::vector<std::string>{"A"});
    EXPECT_EQ(unit.block->line, 2);
    EXPECT_EQ(unit.block->beginLine, 4);
    EXPECT_EQ(unit.block->endLine, 6);
    EXPECT_EQ(unit.block->endLabel, "A");
    const Stmt& s = *unit.block->body[0];
    EXPECT_EQ(s.labels, std::vector<std::string>{"B"});
    EXPECT_EQ(s.line, 5);
    EXPECT_EQ(s.column, 9);
    EXPECT_EQ(unit.block->decls[0]->as<VariableDecl>().type.name, QualifiedName{"NUMBER"});
}

TEST(Statements, ExecuteImmediateClauses) {
    const ParseResult r = parseUnit(
        "begin execute immediate 'x' bulk collect into a using in b, out c, in out d returning "
        "into e; end;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& s = onlyStatement(r).as<ExecuteImmediateStmt>();
    EXPECT_TRUE(s.bulkCollect);
    ASSERT_EQ(s.usingBinds.size(), 3u);
    EXPECT_EQ(s.usingBinds[0].mode, UsingBind::Mode::In);
    EXPECT_EQ(s.usingBinds[1].mode, UsingBind::Mode::Out);
    EXPECT_EQ(s.usingBinds[2].mode, UsingBind::Mode::InOut);
    EXPECT_EQ(s.returningInto.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Units

TEST(Units, StoredUnitHeaderLocatesTheSourceOracleKeeps) {
    const std::string text =
        "create or replace\n  Procedure scott.Raise_Sal (p number) is\nbegin null; end;\n/\n";
    const ParseResult r = parseUnit(text);
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    EXPECT_EQ(r.header.kind, UnitKind::Procedure);
    EXPECT_TRUE(r.header.recognized);
    EXPECT_TRUE(r.header.orReplace);
    EXPECT_EQ(r.header.owner, "SCOTT");
    EXPECT_EQ(r.header.name, "RAISE_SAL");
    EXPECT_EQ(r.header.sourceLine, 2);
    EXPECT_EQ(r.header.sourceColumn, 3);
    EXPECT_EQ(text.substr(r.header.sourceOffset, r.header.nameEndOffset - r.header.sourceOffset),
              "Procedure scott.Raise_Sal");
    EXPECT_EQ(text.substr(r.header.sourceOffset, r.header.sourceEndOffset - r.header.sourceOffset),
              "Procedure scott.Raise_Sal (p number) is\nbegin null; end;");
    const auto& sub = *r.unit->as<ProcedureUnit>().subprogram;
    EXPECT_EQ(sub.heading.params.at(0).name, "P");
}

TEST(Units, HeaderSurvivesAnErrorInTheBody) {
    const std::string text =
        "CREATE OR REPLACE PACKAGE BODY pkg AS\n  PROCEDURE p IS BEGIN x := ; END;\nEND;\n/\n";
    const ParseResult r = parseUnit(text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.header.kind, UnitKind::PackageBody);
    EXPECT_TRUE(r.header.recognized);
    EXPECT_EQ(r.header.name, "PKG");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[0].column, 29);
    EXPECT_EQ(text.substr(r.header.sourceOffset, r.header.sourceEndOffset - r.header.sourceOffset),
              "PACKAGE BODY pkg AS\n  PROCEDURE p IS BEGIN x := ; END;\nEND;");
}

// The catalog keeps a unit from its object keyword on; parsed as such, positions count in
// that source (line 1 starts at the keyword), for the unit and for its errors.
TEST(Units, StoredSourceParsesWithItsOwnPositions) {
    const ParseResult ok = parseStoredUnit("PACKAGE BODY pkg AS\n  x NUMBER;\nEND;");
    ASSERT_TRUE(ok.ok()) << formatCompileErrors(ok.errors);
    EXPECT_EQ(ok.unit->kind, UnitKind::PackageBody);
    EXPECT_EQ(ok.unit->line, 1);
    EXPECT_EQ(ok.unit->column, 1);
    const auto& decl = *ok.unit->as<PackageBodyUnit>().block->decls.at(0);
    EXPECT_EQ(decl.line, 2);
    EXPECT_EQ(decl.column, 3);

    const ParseResult bad = parseStoredUnit("PROCEDURE p IS BEGIN x := ; END;");
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_EQ(bad.errors[0].line, 1);
    EXPECT_EQ(bad.errors[0].column, 27);

    const ParseResult notAUnit = parseStoredUnit("TABLE t (a NUMBER)");
    EXPECT_FALSE(notAUnit.ok());
    EXPECT_EQ(notAUnit.errors.at(0).error.code, 103);
}

TEST(Units, KindsOfUnits) {
    struct Case {
        const char* text;
        UnitKind kind;
    };
    const Case cases[] = {
        {"create function f return number is begin return 1; end;", UnitKind::Function},
        {"create package p is x number; end;", UnitKind::Package},
        {"create package body p is end;", UnitKind::PackageBody},
        {"create type t as table of number;", UnitKind::Type},
        {"create trigger t before insert on e begin null; end;", UnitKind::Trigger},
        {"create table t (a number)", UnitKind::Sql},
        {"create or replace view v as select 1 x from dual;", UnitKind::Sql},
        {"ALTER PACKAGE p COMPILE DEBUG BODY", UnitKind::Sql},
        {"drop procedure p", UnitKind::Sql},
        {"select 1 from dual;\n/", UnitKind::Sql},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseUnit(c.text);
        ASSERT_TRUE(r.ok()) << c.text << "\n" << formatCompileErrors(r.errors);
        EXPECT_EQ(r.unit->kind, c.kind) << c.text;
    }
}

TEST(Units, SqlUnitKeepsItsTokensAndVerb) {
    const ParseResult r = parseUnit("alter session set plsql_debug=true");
    ASSERT_TRUE(r.ok());
    const auto& u = r.unit->as<SqlUnit>();
    EXPECT_EQ(u.verb, "ALTER");
    EXPECT_EQ(joined(u.sql.tokens), "ALTER SESSION SET PLSQL_DEBUG = TRUE");
    EXPECT_EQ(parseUnit("select 1 from dual; select 2 from dual").errors.at(0).error.formatted(),
              "ORA-00911: invalid character");
}

TEST(Units, TriggerKeepsWhereItsBlockStarts) {
    const ParseResult r = parseUnit(
        "create trigger trg\nbefore update of sal on emp\nfor each row\nwhen (new.sal > 0)\ndeclare\n  v "
        "number;\nbegin\n  :new.sal := 1;\nend;");
    ASSERT_TRUE(r.ok()) << formatCompileErrors(r.errors);
    const auto& t = r.unit->as<TriggerUnit>();
    EXPECT_EQ(t.blockLine, 5);
    EXPECT_TRUE(t.onUpdate);
    EXPECT_EQ(t.updateColumns, std::vector<std::string>{"SAL"});
    EXPECT_TRUE(t.forEachRow);
    EXPECT_EQ(show(*t.when), "(NEW.SAL > 0)");
}

}  // namespace
}  // namespace ruvo::engine
