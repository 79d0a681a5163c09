// Oracle-dialect SQL (as tokens of the PL/SQL lexer) to SQLite SQL. A recursive-descent pass over
// the tokens that writes SQLite text as it goes: names are checked against the tables in scope
// and mapped to their SQLite form, operators whose meaning differs (||, arithmetic on NUMBER and
// DATE, LIKE) become calls of our functions, ROWNUM filters become LIMIT, and every name that is
// not a column becomes a bind slot when the caller knows it as a PL/SQL variable — columns win,
// as in Oracle. Values written into table columns go through ora_store, which applies the column's
// Oracle type (rounding, length and precision errors).
#pragma once

#include "sql/schema.h"
#include "syntax/token.h"

#include <functional>
#include <string>
#include <vector>

namespace ruvo::engine {

// A DML statement taken apart, so that it can run row by row when triggers fire on its table.
// The pieces share the statement's bind slots (?1 … ?N of `binds`).
struct DmlShape {
    std::string owner, table;             // the target relation
    std::string target;                   // SQLite's "table AS alias"
    std::string alias;                    // the alias, quoted
    std::vector<std::string> columns;     // INSERT: the columns the statement gives values
    std::string rows;                     // INSERT: a query of those values, one row per new row
    bool singleRow = false;               // INSERT … VALUES
    std::string set;                      // UPDATE: " SET …"
    std::vector<std::string> setColumns;  // UPDATE: the columns it sets
    std::vector<std::string> setValues;   // UPDATE: their new values (empty for a (…) = query)
    std::string where;                    // UPDATE, DELETE: the condition, or empty
    std::string returning;                // " RETURNING …", or empty
};

// A MERGE taken apart: SQLite has none, so it runs as an INSERT, an UPDATE … FROM and a DELETE
// over the same target and source. The pieces share the statement's bind slots.
struct MergeShape {
    std::string table;   // the target's SQLite name
    std::string target;  // "table AS alias"
    std::string alias;   // the target's alias, quoted
    std::string source;  // the USING table or query with its alias
    std::string on;
    bool matched = false, notMatched = false;  // which WHEN clauses it has
    std::string set;                           // " SET …" of WHEN MATCHED
    std::string updateWhere, deleteWhere;      // or empty
    std::string insertColumns, insertValues;   // "(…)" of WHEN NOT MATCHED
    std::string insertWhere;                   // or empty
};

struct Translation {
    std::string sql;
    std::vector<std::string> binds;  // slot ?N+1 is binds[N]: "X", "A.B", or ":X" for a bind token
    std::vector<std::string> columns;  // result columns of a query (or of RETURNING)
    DmlShape dml;                      // INSERT, UPDATE, DELETE
    MergeShape merge;                  // MERGE
    std::vector<std::string> pieces;   // INSERT ALL | FIRST: one INSERT per INTO clause, in order
};

class Translator {
public:
    // `isVariable` says whether a name (as in Translation::binds, without the colon) is a
    // PL/SQL variable the caller can supply.
    Translator(Schema& schema, std::string user,
               std::function<bool(const std::string&)> isVariable);

    // SELECT / WITH, INSERT, UPDATE, DELETE, MERGE over tokens [begin, end).
    Translation statement(const std::vector<Token>& tokens, size_t begin, size_t end);
    // A query alone (CREATE VIEW … AS, CREATE TABLE … AS).
    Translation query(const std::vector<Token>& tokens, size_t begin, size_t end);
    // A constant expression (DEFAULT of a column).
    std::string expression(const std::vector<Token>& tokens, size_t begin, size_t end);
    // A condition over one row of a table with these columns (a CHECK constraint).
    std::string rowCondition(const std::vector<Token>& tokens, size_t begin, size_t end,
                             const std::vector<std::string>& columns);

private:
    struct Impl;
    Schema& schema_;
    std::string user_;
    std::function<bool(const std::string&)> isVariable_;
};

}  // namespace ruvo::engine
