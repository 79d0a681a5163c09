// The DDL reader shared by the ddl_*.cpp files, one file per verb (CREATE, DROP and TRUNCATE,
// ALTER); ddl.cpp holds the entry point and what the verbs share. Private to the SQL layer.
//
// A statement is read whole before anything is changed, and every change runs in one
// transaction of its own after the open one is committed (Oracle's implicit commit), so a
// statement that fails half-way leaves the catalog as it was.
#pragma once

#include "sql/database.h"
#include "sql/constraints.h"
#include "sql/ddl.h"
#include "sql/token_cursor.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ruvo::engine {

struct Relation;
class Translator;

class DdlParser : TokenCursor {
public:
    DdlParser(Database& db, Schema& schema, Catalog& catalog, const DdlHooks& hooks,
              const std::vector<Token>& tokens);

    void run();

private:
    Database& db_;
    Schema& schema_;
    Catalog& catalog_;
    const DdlHooks& hooks_;

    // A column as CREATE TABLE, ALTER TABLE ADD or MODIFY declares it.
    struct Column {
        std::string name, type, defaultSql;
        int64_t length = 0, precision = -1, scale = -1;
        bool notNull = false, charSemantics = false;
        bool defaultOnNull = false;
        std::string identity;  // ALWAYS, BY DEFAULT or BY DEFAULT ON NULL
        int64_t identityStart = 1, identityIncrement = 1;
        size_t virtualBegin = 0, virtualEnd = 0;  // AS (expression): its tokens
        std::string virtualSql;
    };
    // A constraint as declared: PRIMARY KEY ("P"), UNIQUE ("U"), FOREIGN KEY ("R") or CHECK
    // ("C"); a NOT NULL is a check without a condition of its own (SQLite keeps it).
    struct Constraint {
        std::string name, type;
        std::vector<std::string> columns;
        size_t checkBegin = 0, checkEnd = 0;  // CHECK: the condition's tokens
        std::string rOwner, rTable;
        std::vector<std::string> rColumns;
        std::string deleteRule = "NO ACTION";
        bool enabled = true;
    };

    // ---- shared (ddl.cpp)
    std::string passwordWord();
    std::pair<std::string, std::string> objectName();
    int64_t integer();
    bool rowExists(const char* sql, const std::string& owner, const std::string& name);
    void nameFree(const std::string& owner, const std::string& n, bool indexNamespace);
    void mayCreate(const std::string& owner, const char* own, const char* any);
    void mayChange(const std::string& owner, const std::string& object, const char* any,
                   int missingCode, const std::string& missingText);
    // Runs `body` as one committed unit of work after committing what was open.
    template <class F> void transaction(F body);
    const Relation& changeableRelation(const std::string& owner, const std::string& name,
                                       const char* type, const char* any);
    void addConstraint(const std::string& owner, const std::string& cname, const std::string& table,
                       const char* type, const std::string& columns);
    std::vector<std::string> columnNames();
    std::string columnList(std::string& plain);
    void recordColumn(const std::string& owner, const std::string& table, int id, const Column& c);
    UnitType unitKind();
    // ORA-04043 "object X does not exist", or ORA-04080 for a trigger.
    static OraError missingUnit(UnitType type, const std::string& shown);

    // ---- CREATE (ddl_create.cpp)
    void create();
    void createUser();
    void columnType(Column& c);
    Column columnDefinition(Translator& translator, std::vector<Constraint>& constraints);
    static std::string columnSql(const Column& c);
    void createTable();
    void createIndex(bool unique);
    void createSequence();
    void createView(bool orReplace);

    // ---- identity, virtual and DEFAULT ON NULL columns (ddl_columns.cpp)
    void generatedClause(Column& c);
    void virtualExpression(Column& c);
    void translateVirtualColumns(std::vector<Column>& columns,
                                 const std::vector<std::string>& names);
    // Records what the column's inserts need; an identity column gets its sequence.
    void recordColumnRule(const std::string& owner, const std::string& table, int64_t tableId,
                          const Column& c);
    void insertSequence(const std::string& owner, const std::string& seq, int64_t start,
                        int64_t increment, int64_t minValue, int64_t maxValue, bool cycle);

    // ---- constraints (ddl_constraints.cpp)
    bool atConstraint() const;
    // CONSTRAINT name? then the constraint; `column` is the column it stands beside, if any.
    Constraint constraintClause(const std::string& column);
    void constraintState(Constraint& c);
    // Records and enforces the table's new constraints (keys first, so a foreign key can
    // reference a key of the same statement).
    void applyConstraints(const std::string& owner, const std::string& table,
                          const std::vector<std::string>& columns,
                          const std::vector<Constraint>& constraints);
    std::string conditionText(size_t begin, size_t end) const;
    // ALTER TABLE … DROP | ENABLE | DISABLE | MODIFY CONSTRAINT, run at once.
    bool alterConstraint(const std::string& owner, const std::string& table);
    ConstraintRule namedConstraint(const std::string& owner, const std::string& table,
                                   int missingCode, const char* missingText);
    // MODIFY column [CONSTRAINT name] NOT NULL | NULL: a NOT NULL constraint added or dropped.
    void modifyNullability(const std::string& owner, const std::string& table,
                           const std::vector<std::string>& columns, const std::string& column,
                           bool notNull, const std::string& constraintName);
    void dropColumnConstraints(const std::string& owner, const std::string& table,
                               const std::string& column);
    // COMMENT ON TABLE | COLUMN … IS '…' (ddl_comment.cpp)
    void comment();

    // ---- DROP, TRUNCATE (ddl_drop.cpp)
    void drop();
    bool indexExists(const std::string& owner, const std::string& index);
    void dropTableMetadata(const std::string& owner, const std::string& table);
    void truncate();

    // ---- ALTER (ddl_alter.cpp)
    void alter();
    void alterSession();
    std::string compilationFlagsValue();
    void alterTable();
    void enableTrigger(const std::string& owner, const std::string& trigger,
                       const std::string& shown);
    void markForCompilation(const std::string& owner, const std::string& unit, UnitType type,
                            bool withBody);
};

template <class F> void DdlParser::transaction(F body) {
    db_.beginWriteTransaction();
    try {
        body();
        db_.commit();
    } catch (...) {
        db_.rollback();
        throw;
    }
    db_.bumpGeneration();
}

}  // namespace ruvo::engine
