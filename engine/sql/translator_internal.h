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
        std::string rowidTable;  // a table's SQLite name: its rows have a ROWID
    };
    // A query block with CONNECT BY: its one FROM item becomes a recursive query whose rows keep
    // the item's alias and columns and add the hierarchy's own ("ora$level" …).
    struct Hierarchy {
        std::string alias, source;  // the FROM item's alias and its SQLite text
        std::vector<std::string> columns;
        bool hasRowid = false;
        // Columns the recursion carries for SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT and ORDER
        // SIBLINGS BY: the value of a root row and of a child row.
        struct Carried {
            std::string name, root, child;
        };
        std::vector<Carried> carried;
        bool leafUsed = false, cycleUsed = false;
    };
    // Which rows a hierarchical query's names mean while its parts are translated: the final
    // rows, a root row (START WITH), or a child row with its parent as PRIOR (CONNECT BY).
    enum class HierarchyPart { Final, Root, Child };
    struct Scope {
        std::vector<Source> sources;
        Hierarchy* hierarchy = nullptr;
        size_t selectListEnd = 0;          // in the block's SQLite text, once written
        std::vector<std::string> aliases;  // select-list aliases, for ORDER BY
        bool aliasesVisible = false;
    };
    std::vector<Scope*> scopes;
    std::map<std::string, std::vector<std::string>> ctes;  // WITH name -> its columns
    int expressionDepth = 0, subqueryDepth = 0;
    // Analytic functions stand only in a query's select list and ORDER BY (else ORA-30483).
    bool windowsAllowed = false;
    class WindowsAllowed {
    public:
        WindowsAllowed(Impl& p, bool allowed) : flag_(p.windowsAllowed), saved_(flag_) {
            flag_ = allowed;
        }
        ~WindowsAllowed() { flag_ = saved_; }
        WindowsAllowed(const WindowsAllowed&) = delete;
        WindowsAllowed& operator=(const WindowsAllowed&) = delete;

    private:
        bool& flag_;
        bool saved_;
    };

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
    const Scope* scopeOfColumn(const std::string& n) const;
    bool isSelectAlias(const std::string& n) const;
    std::string sequenceCall(const std::string& owner, const std::string& seq,
                             const std::string& what);
    std::string nameReference(const std::vector<std::string>& parts);
    std::string rowidOf(const Source& src);
    std::string rowidReference();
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

    // ---- hierarchical queries (translate_connect_by.cpp)
    HierarchyPart hierarchyPart = HierarchyPart::Final;
    std::string rowAlias, priorAlias;  // what a column and a PRIOR column read in a part
    bool inPrior = false;
    Hierarchy* hierarchyOf(const std::string& alias) const;
    Hierarchy* nearestHierarchy() const;
    bool hierarchicalClauseAhead() const;
    void beginHierarchy(Scope& scope, Hierarchy& h, const std::string& from);
    std::string hierarchyColumn(const Hierarchy& h, const std::string& column) const;
    std::string hierarchyPseudoColumn(const std::string& n);
    std::string prior();
    std::string connectByRoot();
    std::string connectByPath();
    std::string inPart(HierarchyPart part, const std::string& row, const std::string& parent,
                       std::string (Impl::*translate)());
    std::string hierarchicalFrom(Hierarchy& h);
    std::string hierarchyStar(const Hierarchy& h) const;

    // ---- PIVOT and UNPIVOT (translate_pivot.cpp)
    void pivotClauses(std::string& item, Source& src);
    std::string pivot(const std::string& item, Source& src);
    std::string unpivot(const std::string& item, Source& src);

    // ---- analytic functions and LISTAGG (translate_analytic.cpp)
    static bool isAnalytic(const std::string& f);
    std::string analyticCall(const std::string& f);
    std::string overClause(bool required);
    std::string windowFrame();
    std::string listagg();

    // ---- queries (translate_query.cpp)
    std::string subquery();
    std::string queryExpression(std::vector<std::string>& columns, Scope& scope);
    std::string orderItems();
    // A sort key's direction and the place of its NULLs.
    struct SortOrder {
        bool desc = false, nullsFirst = false;
        std::string sql() const {
            return std::string(desc ? " DESC" : " ASC") +
                   (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
        }
    };
    SortOrder sortOrder();
    struct RowLimit {
        std::string offset = "0", count = "-1";
        bool percent = false, withTies = false;
    };
    RowLimit rowLimit();
    std::string limitedByRank(const std::string& query, size_t listEnd, const std::string& order,
                              const RowLimit& rows, const std::vector<std::string>& columns);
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
    void expectEqualSign();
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
