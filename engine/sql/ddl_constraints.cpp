// Constraint clauses of CREATE TABLE and ALTER TABLE, and ALTER TABLE's constraint actions. See
// ddl_internal.h and constraints.h.
#include "sql/ddl_internal.h"

#include "sql/schema.h"
#include "sql/translator.h"
#include "values/ora_error.h"

#include <algorithm>
#include <tuple>

namespace ruvo::engine {

bool DdlParser::atConstraint() const {
    return word("CONSTRAINT") || word("PRIMARY") || word("UNIQUE") || word("CHECK") ||
           word("FOREIGN");
}

// ( column, … ) as plain names.
std::vector<std::string> DdlParser::columnNames() {
    std::string plain;
    columnList(plain);
    return splitColumns(plain);
}

// [CONSTRAINT name] { PRIMARY KEY | UNIQUE | CHECK (condition) | NOT NULL
//   | [FOREIGN KEY (columns)] REFERENCES table [(columns)] [ON DELETE CASCADE | SET NULL] }
// followed by its state. Beside a column the column list is left out.
DdlParser::Constraint DdlParser::constraintClause(const std::string& column) {
    Constraint c;
    if (acceptWord("CONSTRAINT")) c.name = name();
    auto columnsOrOwn = [&] {
        if (column.empty() || sym("(")) c.columns = columnNames();
        else c.columns = {column};
    };
    if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        c.type = "P";
        columnsOrOwn();
    } else if (acceptWord("UNIQUE")) {
        c.type = "U";
        columnsOrOwn();
    } else if (acceptWord("CHECK")) {
        c.type = "C";
        expectSym("(");
        c.checkBegin = position();
        skipBalanced();
        c.checkEnd = position();
        expectSym(")");
        if (c.checkBegin == c.checkEnd) throw OraError(936, "missing expression");
    } else if (!column.empty() && acceptWord("NOT")) {
        expectWord("NULL");
        c.type = "C";
        c.columns = {column};
    } else {
        c.type = "R";
        if (acceptWord("FOREIGN")) {
            expectWord("KEY");
            c.columns = columnNames();
        } else if (column.empty()) {
            throw OraError(902, "invalid datatype");
        } else {
            c.columns = {column};
        }
        expectWord("REFERENCES");
        std::tie(c.rOwner, c.rTable) = objectName();
        if (sym("(")) c.rColumns = columnNames();
        if (acceptWord("ON")) {
            expectWord("DELETE");
            if (acceptWord("CASCADE")) {
                c.deleteRule = "CASCADE";
            } else {
                expectWord("SET");
                expectWord("NULL");
                c.deleteRule = "SET NULL";
            }
        }
    }
    constraintState(c);
    return c;
}

// ENABLE | DISABLE, and the clauses that mean nothing here (VALIDATE, DEFERRABLE, USING INDEX …).
void DdlParser::constraintState(Constraint& c) {
    for (;;) {
        if (acceptWord("ENABLE")) c.enabled = true;
        else if (acceptWord("DISABLE")) c.enabled = false;
        else if (acceptWord("VALIDATE") || acceptWord("NOVALIDATE") || acceptWord("RELY") ||
                 acceptWord("NORELY") || acceptWord("DEFERRABLE")) {
        } else if (word("NOT") && ahead(1).isWord("DEFERRABLE")) advance(2);
        else if (acceptWord("INITIALLY")) {
            if (!acceptWord("IMMEDIATE")) expectWord("DEFERRED");
        } else if (acceptWord("USING")) {
            expectWord("INDEX");
            if (acceptSym("(")) {
                skipBalanced();
                expectSym(")");
            } else {
                skipBalancedUntil([](const Token& x) {
                    return x.isSymbol(",") || x.isWord("ENABLE") || x.isWord("DISABLE");
                });
            }
        } else return;
    }
}

// The condition as the dictionary shows it: the tokens, spaced as they were written.
std::string DdlParser::conditionText(size_t begin, size_t end) const {
    std::string s;
    for (size_t i = begin; i < end; ++i) {
        const Token& x = tokens()[i];
        if (i > begin && x.offset > tokens()[i - 1].offset + tokens()[i - 1].length) s += ' ';
        switch (x.kind) {
        case TokenKind::String: s += sqlLiteral(x.text); break;
        case TokenKind::QuotedIdentifier: s += quoteIdentifier(x.text); break;
        case TokenKind::Bind: s += ":" + x.text; break;
        default: s += x.text;
        }
    }
    return s;
}

void DdlParser::applyConstraints(const std::string& owner, const std::string& table,
                                 const std::vector<std::string>& columns,
                                 const std::vector<Constraint>& constraints) {
    Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
    std::vector<const Constraint*> ordered;
    for (auto& c : constraints)
        if (c.type == "P" || c.type == "U") ordered.push_back(&c);
    for (auto& c : constraints)
        if (c.type == "R" || c.type == "C") ordered.push_back(&c);
    for (const Constraint* c : ordered) {
        ConstraintRule r;
        r.owner = owner;
        r.table = table;
        r.type = c->type;
        r.columns = c->columns;
        r.enabled = c->enabled;
        r.name = c->name;
        if (r.name.empty()) {
            r.name = systemConstraintName(db_);
            r.generatedName = true;
        } else if (rowExists(
                       "SELECT 1 FROM ruvo_constraints WHERE owner = ?1 AND constraint_name = ?2",
                       owner, r.name)) {
            throw OraError(2264, "name already used by an existing constraint");
        }
        for (auto& col : r.columns)
            if (std::find(columns.begin(), columns.end(), col) == columns.end())
                throw OraError(904, "\"" + col + "\": invalid identifier");
        if (r.type == "P")
            for (auto& k : tableConstraints(db_, owner, table))
                if (k.type == "P") throw OraError(2260, "table can have only one primary key");
        if (r.type == "C" && c->checkEnd > c->checkBegin) {
            r.checkSql = translator.rowCondition(tokens(), c->checkBegin, c->checkEnd, columns);
            r.searchCondition = conditionText(c->checkBegin, c->checkEnd);
            r.columns.clear();  // the dictionary lists the columns the condition reads
            for (auto& col : columns)
                if (r.checkSql.find(quoteIdentifier(col)) != std::string::npos)
                    r.columns.push_back(col);
        } else if (r.type == "C") {
            r.searchCondition = quoteIdentifier(r.columns.front()) + " IS NOT NULL";
        }
        if (r.type == "R") {
            const Relation* parent = schema_.relation(c->rOwner, c->rTable);
            const bool self = c->rOwner == owner && c->rTable == table;
            if (!self && (!parent || parent->type != "TABLE"))
                throw OraError(942, "table or view does not exist");
            auto key = referencedKey(db_, c->rOwner, c->rTable, c->rColumns);
            if (!key) {
                if (c->rColumns.empty())
                    throw OraError(2268, "referenced table does not have a primary key");
                throw OraError(2270, "no matching unique or primary key for this column-list");
            }
            if (key->columns.size() != r.columns.size())
                throw OraError(2256, "number of referencing columns must match referenced columns");
            r.rOwner = key->owner;
            r.rName = key->name;
            r.deleteRule = c->deleteRule;
        }
        addConstraintRule(db_, r);
        if (r.type == "P") {
            if (!r.generatedName) schema_.addObject(owner, r.name, "INDEX");
            for (auto& col : r.columns) {
                auto st = db_.prepare(
                    "UPDATE ruvo_columns SET nullable = 'N' WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3");
                bindText(st.get(), 1, owner);
                bindText(st.get(), 2, table);
                bindText(st.get(), 3, col);
                db_.run(st.get());
            }
        }
    }
}

// The constraint named at the cursor, or the table's primary key, or its unique key over the
// columns given.
ConstraintRule DdlParser::namedConstraint(const std::string& owner, const std::string& table,
                                          int missingCode, const char* missingText) {
    std::string shownName;
    std::optional<ConstraintRule> found;
    if (acceptWord("CONSTRAINT")) {
        shownName = name();
        found = findConstraint(db_, owner, shownName);
        if (found && found->table != table) found.reset();
    } else if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        found = referencedKey(db_, owner, table, {});
    } else {
        expectWord("UNIQUE");
        auto cols = columnNames();
        found = referencedKey(db_, owner, table, cols);
        if (found && found->type != "U") found.reset();
    }
    if (!found) {
        std::string text = missingText;
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, shownName.empty() ? "" : owner + "." + shownName);
        throw OraError(missingCode, text);
    }
    return *found;
}

// DROP CONSTRAINT name [CASCADE] | DROP PRIMARY KEY | DROP UNIQUE (…); ENABLE | DISABLE
// [VALIDATE | NOVALIDATE] CONSTRAINT name [CASCADE]; MODIFY CONSTRAINT name ENABLE | DISABLE.
// False when the statement is none of these.
bool DdlParser::alterConstraint(const std::string& owner, const std::string& table) {
    const size_t start = position();
    if (acceptWord("DROP")) {
        if (!word("CONSTRAINT") && !word("PRIMARY") && !word("UNIQUE")) {
            seek(start);
            return false;
        }
        ConstraintRule rule =
            namedConstraint(owner, table, 2443, "Cannot drop constraint  - nonexistent constraint");
        const bool cascade = acceptWord("CASCADE");
        if (!acceptWord("KEEP")) acceptWord("DROP");
        acceptWord("INDEX");
        finish();
        transaction([&] {
            auto children = referencingKeys(db_, rule.owner, rule.name);
            if (!children.empty() && !cascade)
                throw OraError(2273, "this unique/primary key is referenced by some foreign keys");
            for (auto& child : children) dropConstraintRule(db_, child);
            dropConstraintRule(db_, rule);
            if (rule.type == "P" && !rule.generatedName)
                schema_.removeObject(owner, rule.name, "INDEX");
        });
        return true;
    }
    bool enable;
    if (acceptWord("MODIFY")) {
        if (!word("CONSTRAINT")) {
            seek(start);
            return false;
        }
        ConstraintRule rule = namedConstraint(owner, table, 2430,
                                              "cannot enable constraint (%s) - no such constraint");
        enable = acceptWord("ENABLE");
        if (!enable) expectWord("DISABLE");
        if (!acceptWord("VALIDATE")) acceptWord("NOVALIDATE");
        finish();
        transaction([&] { setConstraintEnabled(db_, rule, enable); });
        return true;
    }
    if (acceptWord("ENABLE")) enable = true;
    else if (acceptWord("DISABLE")) enable = false;
    else return false;
    if (!acceptWord("VALIDATE")) acceptWord("NOVALIDATE");
    ConstraintRule rule =
        enable ? namedConstraint(owner, table, 2430,
                                 "cannot enable constraint (%s) - no such constraint")
               : namedConstraint(owner, table, 2431,
                                 "cannot disable constraint (%s) - no such constraint");
    const bool cascade = acceptWord("CASCADE");
    if (!acceptWord("KEEP")) acceptWord("DROP");
    acceptWord("INDEX");
    finish();
    transaction([&] {
        if (!enable && cascade)
            for (auto& child : referencingKeys(db_, rule.owner, rule.name))
                setConstraintEnabled(db_, child, false);
        setConstraintEnabled(db_, rule, enable);
    });
    return true;
}

void DdlParser::modifyNullability(const std::string& owner, const std::string& table,
                                  const std::vector<std::string>& columns,
                                  const std::string& column, bool notNull,
                                  const std::string& constraintName) {
    std::vector<ConstraintRule> existing;
    for (auto& rule : tableConstraints(db_, owner, table))
        if (rule.type == "C" && rule.checkSql.empty() && rule.columns == std::vector{column})
            existing.push_back(rule);
    auto declared = db_.prepare("SELECT \"notnull\" FROM pragma_table_info(?1) WHERE name = ?2");
    bindText(declared.get(), 1, owner + "$" + table);
    bindText(declared.get(), 2, column);
    const bool keptBySqlite = db_.step(declared.get()) && sqlite3_column_int(declared.get(), 0);
    if (notNull) {
        if (keptBySqlite || !existing.empty())
            throw OraError(1442, "column to be modified to NOT NULL is already NOT NULL");
        Constraint k;
        k.name = constraintName;
        k.type = "C";
        k.columns = {column};
        applyConstraints(owner, table, columns, {k});
    } else {
        if (existing.empty())
            throw OraError(1451, "column to be modified to NULL cannot be modified to NULL");
        if (keptBySqlite) throw OraError(3001, "unimplemented feature");
        for (auto& rule : existing) dropConstraintRule(db_, rule);
    }
    auto st = db_.prepare(
        "UPDATE ruvo_columns SET nullable = ?4 WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, table);
    bindText(st.get(), 3, column);
    bindText(st.get(), 4, notNull ? "N" : "Y");
    db_.run(st.get());
}

// A dropped column takes along the constraints over it or that read it, and its comment and
// column rule.
void DdlParser::dropColumnConstraints(const std::string& owner, const std::string& table,
                                      const std::string& column) {
    for (
        const char* sql :
        {"DELETE FROM ruvo_comments WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
         "DELETE FROM ruvo_column_rules WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3"}) {
        auto st = db_.prepare(sql);
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, table);
        bindText(st.get(), 3, column);
        db_.run(st.get());
    }
    for (auto& rule : tableConstraints(db_, owner, table)) {
        if (!constraintUsesColumn(rule, column)) continue;
        for (auto& child : referencingKeys(db_, rule.owner, rule.name))
            dropConstraintRule(db_, child);
        dropConstraintRule(db_, rule);
    }
}

}  // namespace ruvo::engine
