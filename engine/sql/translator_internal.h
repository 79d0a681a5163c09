// The translation pass shared by the translate_*.cpp files, one file per area of Oracle SQL
// (queries, DML, expressions); translator.cpp holds the entry points. Private to the SQL layer.
//
// One pass reads the tokens and writes SQLite text as it goes. Names resolve against a stack of
// scopes, one per query block being read, innermost last, so a correlated subquery sees the
// columns of the blocks around it as Oracle's scoping does.
#pragma once

#include "sql/token_cursor.h"
#include "sql/translator.h"

#include <map>
#include <string>
#include <vector>

namespace ruvo::engine {

struct Relation;
struct ColumnInfo;

struct Translator::Impl : TokenCursor {
    Impl(Translator& t, const std::vector<Token>& tokens, size_t begin, size_t end);

    Translator& t;
    Translation out;
    std::map<std::string, size_t> slots;  // bind name -> its ?N

    // A table, view, subquery or WITH query in a FROM clause (or the target of DML).
    struct Source {
        std::string alias;
        std::vector<std::string> columns;
    };
    struct Scope {
        std::vector<Source> sources;
        std::vector<std::string> aliases;  // select-list aliases, for ORDER BY
        bool aliasesVisible = false;
    };
    std::vector<Scope*> scopes;
    std::map<std::string, std::vector<std::string>> ctes;  // WITH name -> its columns
    int expressionDepth = 0, subqueryDepth = 0;

    // How deep expressions and subqueries may nest; each level is a few frames of this recursive
    // pass, so the limits (and the stack check) keep a hostile statement from ending the thread.
    static constexpr int kMaxExpressionDepth = 1000;
    static constexpr int kMaxSubqueryDepth = 255;

    // One level deeper for as long as it lives.
    class Nesting {
    public:
        Nesting(int& depth, int max, int code, const char* message);
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };
    Nesting deeperExpression();
    Nesting deeperQuery();

    // ---- shared (translator.cpp)
    static std::string quote(const std::string& name);
    static std::string sqlString(const std::string& text);
    [[noreturn]] static void invalidIdentifier(const std::string& shown);
    static bool isReserved(const std::string& word);
    bool isName(const Token& x) const;
    void requireAccess(const Relation& r, const char* privilege);

    // ---- names and expressions (translate_expression.cpp)
    std::string bindSlot(const std::string& key);
    const Source* sourceOf(const std::string& alias) const;
    bool isColumn(const std::string& n) const;
    bool isSelectAlias(const std::string& n) const;
    std::string sequenceCall(const std::string& owner, const std::string& seq,
                             const std::string& what);
    std::string nameReference(const std::vector<std::string>& parts);
    std::string condition();
    std::string andCondition();
    std::string notCondition();
    std::string predicate();
    std::string additive();
    std::string multiplicative();
    std::string unary();
    static std::string numberLiteral(std::string text);
    std::string primary();
    std::string caseExpression();
    std::string functionCall(const std::vector<std::string>& parts);
    // SQL/JSON (translate_json.cpp): the functions after their "(", and IS JSON of `doc`.
    static bool isJsonFunction(const std::string& f);
    std::string jsonFunction(const std::string& f);
    void jsonOnClauses(std::string& onError, std::string& onEmpty);
    static std::string isJson(const std::string& doc);

    // ---- queries (translate_query.cpp)
    std::string subquery();
    std::string queryExpression(std::vector<std::string>& columns, Scope& scope);
    std::string fetchFirst();
    std::string queryBlock(std::vector<std::string>& columns, Scope& scope, std::string& limit);
    std::string whereClause(std::string& limit);
    std::string selectList(std::vector<std::string>& columns, Scope& scope);
    std::string fromClause(Scope& scope);
    std::string tableReference(Scope& scope);

    // ---- DML (translate_dml.cpp)
    struct Target {
        const Relation* relation = nullptr;
        std::string alias;
    };
    Target dmlTarget(Scope& scope, std::string& s, const char* privilege);
    static std::string stored(const std::string& value, const Relation& r, const ColumnInfo& c);
    std::string insertedValue(const std::string& value, const Relation& r, const ColumnInfo& c);
    static void requireUpdatable(const ColumnInfo& c);
    static std::vector<const ColumnInfo*> omittedIdentities(
        const Relation& r, const std::vector<const ColumnInfo*>& given);
    std::string returning();
    std::vector<const ColumnInfo*> insertColumns(const Relation& r);
    static void matchCount(size_t values, size_t columns);
    std::vector<std::string> valueList(size_t columns);
    std::string insert(Scope& scope);
    // INSERT ALL | FIRST … subquery (translate_multi_insert.cpp)
    std::string multiTableInsert();
    std::string intoClause(const std::string& query, const std::vector<std::string>& queryColumns,
                           const std::string& picked);
    std::string update(Scope& scope);
    std::string remove(Scope& scope);

    // ---- MERGE (translate_merge.cpp)
    void merge(Scope& scope);
    void mergeUpdate(const Relation& r);
    void mergeInsert(const Relation& r, Scope& scope);
};

}  // namespace ruvo::engine
