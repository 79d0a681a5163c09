// The DDL reader shared by the ddl_*.cpp files, one file per verb (CREATE, DROP and TRUNCATE,
// ALTER); ddl.cpp holds the entry point and what the verbs share. Private to the SQL layer.
//
// A statement is read whole before anything is changed, and every change runs in one
// transaction of its own after the open one is committed (Oracle's implicit commit), so a
// statement that fails half-way leaves the catalog as it was.
#pragma once

#include "sql/database.h"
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
    };
    // A named or unnamed PRIMARY KEY ("P") or UNIQUE ("U") constraint; columns comma-separated.
    struct Constraint {
        std::string name, type, columns;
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
    void addConstraint(const std::string& owner, std::string cname, const std::string& table,
                       const char* type, const std::string& columns);
    std::string columnList(std::string& plain);
    void recordColumn(const std::string& owner, const std::string& table, int id, const Column& c);
    UnitType unitKind();
    // ORA-04043 "object X does not exist", or ORA-04080 for a trigger.
    static OraError missingUnit(UnitType type, const std::string& shown);

    // ---- CREATE (ddl_create.cpp)
    void create();
    void createUser();
    void columnType(Column& c);
    Column columnDefinition(Translator& translator, std::vector<Constraint>& constraints,
                            std::string& tableConstraints);
    static std::string columnSql(const Column& c);
    void createTable();
    void createIndex(bool unique);
    void createSequence();
    void createView(bool orReplace);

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
