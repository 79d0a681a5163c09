// The storage layout and what the session knows about schema objects.
//
// A schema is an Oracle user; table OWNER.NAME is the SQLite table "OWNER$NAME" in the one
// database file (one file keeps transactions across schemas atomic; the '$' cannot clash with an
// unquoted Oracle name of two parts). Bookkeeping tables, all named ruvo_*, hold what SQLite
// does not: every object with its id, type, status and times (ruvo_objects), Oracle column types
// (ruvo_columns), constraint names (ruvo_constraints), sequences, the source lines and compile
// errors of stored units, and their dependencies. The dictionary views (ALL_SOURCE, USER_OBJECTS,
// DUAL …) are SQLite views owned by SYS ("SYS$ALL_SOURCE"), found by every user like public
// synonyms; USER_* views filter on ora_user(), the connection's user.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::engine {

class Database;

void createStorageLayout(Database& db);
// A user CREATE USER made: a schema that exists, with no privileges yet.
void registerSchemaUser(Database& db, const std::string& user);

// "OWNER$NAME" in double quotes, as SQLite sees the object.
std::string sqliteName(const std::string& owner, const std::string& name);
std::string quoteIdentifier(const std::string& name);
// A string literal of SQLite (and Oracle): quotes doubled.
std::string sqlLiteral(const std::string& text);
// Oracle's name of the constraint behind SQLite's "UNIQUE constraint failed: S$T.C, S$T.D".
std::string constraintNameFor(Database& db, const std::string& failedColumns);

struct ColumnInfo {
    std::string name;
    std::string dataType;                // NUMBER, VARCHAR2, CHAR, DATE …
    int64_t length = 0;                  // VARCHAR2/CHAR maximum (bytes or characters)
    int64_t precision = -1, scale = -1;  // NUMBER(p,s); -1 when not given
    bool nullable = true;
    bool charSemantics = false;
    // Identity columns (ALWAYS, BY DEFAULT, BY DEFAULT ON NULL), VIRTUAL columns, and ON NULL for
    // DEFAULT ON NULL; empty for any other column.
    std::string generated;
    std::string generatedValue;  // the SQLite expression an insert writes for it (NEXTVAL, DEFAULT)
};

struct Relation {
    std::string owner, name, type;  // TABLE or VIEW
    std::string sqlite;             // quoted SQLite name
    std::vector<ColumnInfo> columns;
    const ColumnInfo* column(const std::string& name) const;
};

// Per-connection cache of object metadata, dropped whenever the database generation moves. A
// read that fails (a cancel) throws instead of being remembered as a missing object.
class Schema {
public:
    explicit Schema(Database& db) : db_(db) {}
    Database& database() { return db_; }

    // A table or view: the user's own, else a public dictionary object owned by SYS.
    const Relation* relation(const std::string& owner, const std::string& name);
    // Type of any object (TABLE, SEQUENCE, PACKAGE …) of that owner and name, for ORA-00955.
    std::optional<std::string> objectType(const std::string& owner, const std::string& name);
    bool sequenceExists(const std::string& owner, const std::string& name);

    // Records a new object (status VALID, times now); returns its id.
    int64_t addObject(const std::string& owner, const std::string& name, const std::string& type);
    void removeObject(const std::string& owner, const std::string& name, const std::string& type);
    void touchObject(const std::string& owner, const std::string& name, const std::string& type);

    uint64_t seenGeneration = 0;

private:
    Database& db_;
    std::map<std::pair<std::string, std::string>, std::optional<Relation>> relations_;
    std::optional<Relation> load(const std::string& owner, const std::string& name);
};

}  // namespace ruvo::engine
