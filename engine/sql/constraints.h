// Table constraints as Oracle keeps them: primary and unique keys, foreign keys and checks, each
// with a name, a status and the rule that enforces it while it is enabled.
//
// SQLite is handed the enforcement in forms it can drop and make again, so that a constraint can
// be added, disabled, enabled and dropped on a table that already holds rows: keys are unique
// indexes named after the constraint, foreign keys and checks are SQLite triggers whose RAISE
// carries Oracle's error ("ORA-02291: …"), which Database::error turns back into an OraError.
// The rows are checked as each one is written (a deviation from Oracle for a statement that
// writes a child before its parent in the same table).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ruvo::engine {

class Database;

struct ConstraintRule {
    std::string owner, name, table;
    std::string type;                  // P, U, R or C
    std::vector<std::string> columns;  // C: the columns its condition reads
    std::string searchCondition;       // C: the condition as written
    std::string checkSql;       // C: the condition over the table's columns, as SQLite reads it
    std::string rOwner, rName;  // R: the key it references
    std::string deleteRule = "NO ACTION";  // R: NO ACTION, CASCADE or SET NULL
    bool enabled = true;
    bool generatedName = false;
};

// SYS_Cnnnnnnn, unique in the database.
std::string systemConstraintName(Database& db);

std::optional<ConstraintRule> findConstraint(Database& db, const std::string& owner,
                                             const std::string& name);
std::vector<ConstraintRule> tableConstraints(Database& db, const std::string& owner,
                                             const std::string& table);
// The enabled or disabled foreign keys that reference the key owner.name.
std::vector<ConstraintRule> referencingKeys(Database& db, const std::string& owner,
                                            const std::string& name);
// The primary key of the table, or the unique or primary key over exactly these columns.
std::optional<ConstraintRule> referencedKey(Database& db, const std::string& owner,
                                            const std::string& table,
                                            const std::vector<std::string>& columns);

// Records a new constraint and, when it is enabled, checks the rows already there (ORA-02293,
// ORA-02298, ORA-02437, ORA-02299) and starts enforcing it.
void addConstraintRule(Database& db, const ConstraintRule& rule);
void setConstraintEnabled(Database& db, ConstraintRule rule, bool enabled);
void dropConstraintRule(Database& db, const ConstraintRule& rule);
// Forgets the table's constraints (its triggers and indexes go with the SQLite table).
void forgetTableConstraints(Database& db, const std::string& owner, const std::string& table);

// Whether the constraint is over the column or its condition reads it.
bool constraintUsesColumn(const ConstraintRule& rule, const std::string& column);

std::string joinColumns(const std::vector<std::string>& columns);
std::vector<std::string> splitColumns(const std::string& columns);

}  // namespace ruvo::engine
