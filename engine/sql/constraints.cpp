// Constraints kept and enforced; see constraints.h.
#include "sql/constraints.h"

#include "sql/database.h"
#include "sql/schema.h"
#include "values/ora_error.h"

namespace ruvo::engine {

namespace {

std::string text(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

std::string shown(const ConstraintRule& r) { return r.owner + "." + r.name; }

std::string raise(int code, const std::string& message) {
    return "SELECT RAISE(ABORT, " + sqlLiteral(OraError(code, message).formatted()) + ");";
}

// SQLite's name of one of the constraint's triggers; all of them share the prefix.
std::string triggerPrefix(const ConstraintRule& r) {
    return "ruvo_con$" + r.owner + "$" + r.name + "$";
}
std::string triggerName(const ConstraintRule& r, const std::string& suffix) {
    return quoteIdentifier(triggerPrefix(r) + suffix);
}
std::string keyIndex(const ConstraintRule& r) { return sqliteName(r.owner, r.name); }

// a."X" = b."Y" AND … over two column lists.
std::string pairs(const std::string& a, const std::vector<std::string>& x, const std::string& b,
                  const std::vector<std::string>& y, const char* op, const char* glue) {
    std::string s;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        s += (i ? glue : "") + a + quoteIdentifier(x[i]) + op + b + quoteIdentifier(y[i]);
    return s;
}

std::string notNull(const std::string& row, const std::vector<std::string>& columns) {
    std::string s;
    for (size_t i = 0; i < columns.size(); ++i)
        s += (i ? " AND " : "") + row + quoteIdentifier(columns[i]) + " IS NOT NULL";
    return s;
}

bool anyRow(Database& db, const std::string& sql) {
    auto st = db.prepare(sql);
    return db.step(st.get());
}

std::string columnPath(const ConstraintRule& r, const std::string& column) {
    return "\"" + r.owner + "\".\"" + r.table + "\".\"" + column + "\"";
}

const char* kSelect =
    "SELECT c.owner, c.constraint_name, c.table_name, c.constraint_type, c.columns, "
    "r.search_condition, r.check_sql, r.r_owner, r.r_constraint_name, r.delete_rule, r.status, "
    "r.generated FROM ruvo_constraints c JOIN ruvo_constraint_rules r "
    "ON r.owner = c.owner AND r.constraint_name = c.constraint_name ";

std::vector<ConstraintRule> query(Database& db, const std::string& where, const std::string& a,
                                  const std::string& b) {
    auto st = db.prepare(kSelect + where);
    bindText(st.get(), 1, a);
    bindText(st.get(), 2, b);
    std::vector<ConstraintRule> out;
    while (db.step(st.get())) {
        ConstraintRule r;
        r.owner = text(st.get(), 0);
        r.name = text(st.get(), 1);
        r.table = text(st.get(), 2);
        r.type = text(st.get(), 3);
        r.columns = splitColumns(text(st.get(), 4));
        r.searchCondition = text(st.get(), 5);
        r.checkSql = text(st.get(), 6);
        r.rOwner = text(st.get(), 7);
        r.rName = text(st.get(), 8);
        r.deleteRule = text(st.get(), 9);
        r.enabled = text(st.get(), 10) == "ENABLED";
        r.generatedName = sqlite3_column_int(st.get(), 11) != 0;
        out.push_back(std::move(r));
    }
    return out;
}

// NOT NULL of a primary key's columns or of a NOT NULL constraint: triggers raise Oracle's
// ORA-01400 and ORA-01407, except where SQLite keeps the column NOT NULL itself (declared with
// the table).
void enforceNotNull(Database& db, const ConstraintRule& r, const std::string& table) {
    auto declared = db.prepare("SELECT \"notnull\" FROM pragma_table_info(?1) WHERE name = ?2");
    for (size_t i = 0; i < r.columns.size(); ++i) {
        sqlite3_reset(declared.get());
        bindText(declared.get(), 1, r.owner + "$" + r.table);
        bindText(declared.get(), 2, r.columns[i]);
        if (db.step(declared.get()) && sqlite3_column_int(declared.get(), 0)) continue;
        const std::string col = "NEW." + quoteIdentifier(r.columns[i]);
        const std::string path = columnPath(r, r.columns[i]);
        db.exec("CREATE TRIGGER " + triggerName(r, "i" + std::to_string(i)) + " BEFORE INSERT ON " +
                table + " WHEN " + col + " IS NULL BEGIN " +
                raise(1400, "cannot insert NULL into (" + path + ")") + " END");
        db.exec("CREATE TRIGGER " + triggerName(r, "u" + std::to_string(i)) + " BEFORE UPDATE OF " +
                quoteIdentifier(r.columns[i]) + " ON " + table + " WHEN " + col +
                " IS NULL BEGIN " + raise(1407, "cannot update (" + path + ") to NULL") + " END");
    }
}

// Unique keys: SQLite's unique index, and for a primary key the NOT NULL of its columns.
void enforceKey(Database& db, const ConstraintRule& r, const std::string& table) {
    if (r.type == "P" && anyRow(db, "SELECT 1 FROM " + table + " WHERE NOT (" +
                                        notNull("", r.columns) + ") LIMIT 1"))
        throw OraError(1449, "column contains NULL values; cannot alter to NOT NULL");
    std::string cols;
    for (auto& c : r.columns) cols += (cols.empty() ? "" : ", ") + quoteIdentifier(c);
    try {
        db.exec("CREATE UNIQUE INDEX " + keyIndex(r) + " ON " + table + " (" + cols + ")");
    } catch (const OraError& e) {
        if (e.code != 1) throw;
        if (r.type == "P")
            throw OraError(2437, "cannot validate (" + shown(r) + ") - primary key violated");
        throw OraError(2299, "cannot validate (" + shown(r) + ") - duplicate keys found");
    }
    if (r.type == "P") enforceNotNull(db, r, table);
}

// A check holds unless its condition is FALSE: the row's values stand in for the columns.
void enforceCheck(Database& db, const ConstraintRule& r, const std::string& table) {
    if (anyRow(db, "SELECT 1 FROM " + table + " WHERE NOT (" + r.checkSql + ") LIMIT 1"))
        throw OraError(2293, "cannot validate (" + shown(r) + ") - check constraint violated");
    std::string row = "NULL AS \"ruvo$none\"";
    for (auto& c : r.columns)
        row += std::string(", NEW.") + quoteIdentifier(c) + " AS " + quoteIdentifier(c);
    const std::string when = " WHEN (SELECT NOT (" + r.checkSql + ") FROM (SELECT " + row + "))";
    const std::string body =
        " BEGIN " + raise(2290, "check constraint (" + shown(r) + ") violated") + " END";
    db.exec("CREATE TRIGGER " + triggerName(r, "i") + " AFTER INSERT ON " + table + when + body);
    db.exec("CREATE TRIGGER " + triggerName(r, "u") + " AFTER UPDATE ON " + table + when + body);
}

// A foreign key: a child row needs its parent (unless a key column is NULL); a parent with
// children may not go or change its key, or takes its children with it (CASCADE, SET NULL).
void enforceReference(Database& db, const ConstraintRule& r, const std::string& child) {
    auto key = findConstraint(db, r.rOwner, r.rName);
    if (!key) throw OraError(2270, "no matching unique or primary key for this column-list");
    const std::string parent = sqliteName(key->owner, key->table);
    const auto& fk = r.columns;
    const auto& pk = key->columns;
    if (anyRow(db, "SELECT 1 FROM " + child + " AS c WHERE " + notNull("c.", fk) +
                       " AND NOT EXISTS (SELECT 1 FROM " + parent + " AS p WHERE " +
                       pairs("p.", pk, "c.", fk, " = ", " AND ") + ") LIMIT 1"))
        throw OraError(2298, "cannot validate (" + shown(r) + ") - parent keys not found");
    const std::string orphan =
        " WHEN " + notNull("NEW.", fk) + " AND NOT EXISTS (SELECT 1 FROM " + parent + " WHERE " +
        pairs("", pk, "NEW.", fk, " = ", " AND ") + ") BEGIN " +
        raise(2291, "integrity constraint (" + shown(r) + ") violated - parent key not found") +
        " END";
    std::string fkList, pkList;
    for (auto& c : fk) fkList += (fkList.empty() ? "" : ", ") + quoteIdentifier(c);
    for (auto& c : pk) pkList += (pkList.empty() ? "" : ", ") + quoteIdentifier(c);
    db.exec("CREATE TRIGGER " + triggerName(r, "ci") + " AFTER INSERT ON " + child + orphan);
    db.exec("CREATE TRIGGER " + triggerName(r, "cu") + " AFTER UPDATE OF " + fkList + " ON " +
            child + orphan);
    const std::string children = pairs("", fk, "OLD.", pk, " = ", " AND ");
    const std::string found =
        raise(2292, "integrity constraint (" + shown(r) + ") violated - child record found");
    if (r.deleteRule == "CASCADE") {
        db.exec("CREATE TRIGGER " + triggerName(r, "pd") + " AFTER DELETE ON " + parent +
                " BEGIN DELETE FROM " + child + " WHERE " + children + "; END");
    } else if (r.deleteRule == "SET NULL") {
        std::string set;
        for (auto& c : fk) set += (set.empty() ? "" : ", ") + quoteIdentifier(c) + " = NULL";
        db.exec("CREATE TRIGGER " + triggerName(r, "pd") + " AFTER DELETE ON " + parent +
                " BEGIN UPDATE " + child + " SET " + set + " WHERE " + children + "; END");
    } else {
        db.exec("CREATE TRIGGER " + triggerName(r, "pd") + " BEFORE DELETE ON " + parent +
                " WHEN EXISTS (SELECT 1 FROM " + child + " WHERE " + children + ") BEGIN " + found +
                " END");
    }
    db.exec("CREATE TRIGGER " + triggerName(r, "pu") + " AFTER UPDATE OF " + pkList + " ON " +
            parent + " WHEN (" + pairs("OLD.", pk, "NEW.", pk, " IS NOT ", " OR ") +
            ") AND EXISTS (SELECT 1 FROM " + child + " WHERE " + children + ") BEGIN " + found +
            " END");
}

void enforce(Database& db, const ConstraintRule& r) {
    const std::string table = sqliteName(r.owner, r.table);
    if (r.type == "P" || r.type == "U") enforceKey(db, r, table);
    else if (r.type == "C" && !r.checkSql.empty()) enforceCheck(db, r, table);
    else if (r.type == "C") {
        if (anyRow(db, "SELECT 1 FROM " + table + " WHERE NOT (" + notNull("", r.columns) +
                           ") LIMIT 1"))
            throw OraError(2296, "cannot enable (" + shown(r) + ") - null values found");
        enforceNotNull(db, r, table);
    } else if (r.type == "R") enforceReference(db, r, table);
}

void stopEnforcing(Database& db, const ConstraintRule& r) {
    if (r.type == "P" || r.type == "U") db.exec("DROP INDEX IF EXISTS " + keyIndex(r));
    const std::string prefix = triggerPrefix(r);
    auto st = db.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, length(?1)) = ?1");
    bindText(st.get(), 1, prefix);
    std::vector<std::string> names;
    while (db.step(st.get())) names.push_back(text(st.get(), 0));
    for (auto& n : names) db.exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(n));
}

void run(Database& db, const char* sql, const ConstraintRule& r, const std::string& extra = {}) {
    auto st = db.prepare(sql);
    bindText(st.get(), 1, r.owner);
    bindText(st.get(), 2, r.name);
    if (!extra.empty()) bindText(st.get(), 3, extra);
    db.run(st.get());
}

}  // namespace

bool constraintUsesColumn(const ConstraintRule& rule, const std::string& column) {
    for (auto& c : rule.columns)
        if (c == column) return true;
    return false;
}

std::string joinColumns(const std::vector<std::string>& columns) {
    std::string s;
    for (auto& c : columns) s += (s.empty() ? "" : ",") + c;
    return s;
}

std::vector<std::string> splitColumns(const std::string& columns) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= columns.size() && !columns.empty()) {
        size_t comma = columns.find(',', start);
        if (comma == std::string::npos) comma = columns.size();
        out.push_back(columns.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string systemConstraintName(Database& db) {
    auto st = db.prepare("SELECT COALESCE(MAX(rowid), 0) + 1 FROM ruvo_constraints");
    db.step(st.get());
    for (int64_t n = sqlite3_column_int64(st.get(), 0);; ++n) {
        std::string digits = std::to_string(n);
        std::string name =
            "SYS_C" + std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
        auto taken = db.prepare("SELECT 1 FROM ruvo_constraints WHERE constraint_name = ?1");
        bindText(taken.get(), 1, name);
        if (!db.step(taken.get())) return name;
    }
}

std::optional<ConstraintRule> findConstraint(Database& db, const std::string& owner,
                                             const std::string& name) {
    auto found = query(db, "WHERE c.owner = ?1 AND c.constraint_name = ?2", owner, name);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<ConstraintRule> tableConstraints(Database& db, const std::string& owner,
                                             const std::string& table) {
    return query(db, "WHERE c.owner = ?1 AND c.table_name = ?2 ORDER BY c.rowid", owner, table);
}

std::vector<ConstraintRule> referencingKeys(Database& db, const std::string& owner,
                                            const std::string& name) {
    return query(db, "WHERE r.r_owner = ?1 AND r.r_constraint_name = ?2 ORDER BY c.rowid", owner,
                 name);
}

std::optional<ConstraintRule> referencedKey(Database& db, const std::string& owner,
                                            const std::string& table,
                                            const std::vector<std::string>& columns) {
    for (auto& k : tableConstraints(db, owner, table)) {
        if (k.type != "P" && k.type != "U") continue;
        if (columns.empty() ? k.type == "P" : k.columns == columns) return k;
    }
    return std::nullopt;
}

void addConstraintRule(Database& db, const ConstraintRule& rule) {
    auto st = db.prepare("INSERT INTO ruvo_constraints VALUES (?1, ?2, ?3, ?4, ?5)");
    bindText(st.get(), 1, rule.owner);
    bindText(st.get(), 2, rule.name);
    bindText(st.get(), 3, rule.table);
    bindText(st.get(), 4, rule.type);
    bindText(st.get(), 5, joinColumns(rule.columns));
    db.run(st.get());
    auto rules =
        db.prepare("INSERT INTO ruvo_constraint_rules VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    bindText(rules.get(), 1, rule.owner);
    bindText(rules.get(), 2, rule.name);
    if (!rule.searchCondition.empty()) bindText(rules.get(), 3, rule.searchCondition);
    if (!rule.checkSql.empty()) bindText(rules.get(), 4, rule.checkSql);
    if (rule.type == "R") {
        bindText(rules.get(), 5, rule.rOwner);
        bindText(rules.get(), 6, rule.rName);
        bindText(rules.get(), 7, rule.deleteRule);
    }
    bindText(rules.get(), 8, rule.enabled ? "ENABLED" : "DISABLED");
    sqlite3_bind_int(rules.get(), 9, rule.generatedName ? 1 : 0);
    db.run(rules.get());
    if (rule.enabled) enforce(db, rule);
}

void setConstraintEnabled(Database& db, ConstraintRule rule, bool enabled) {
    if (rule.enabled == enabled) return;
    if (!enabled && (rule.type == "P" || rule.type == "U"))
        for (auto& fk : referencingKeys(db, rule.owner, rule.name))
            if (fk.enabled)
                throw OraError(2297, "cannot disable constraint (" + shown(rule) +
                                         ") - dependencies exist");
    if (enabled) enforce(db, rule);
    else stopEnforcing(db, rule);
    run(db,
        "UPDATE ruvo_constraint_rules SET status = ?3 WHERE owner = ?1 AND constraint_name = ?2",
        rule, enabled ? "ENABLED" : "DISABLED");
}

void dropConstraintRule(Database& db, const ConstraintRule& rule) {
    stopEnforcing(db, rule);
    run(db, "DELETE FROM ruvo_constraints WHERE owner = ?1 AND constraint_name = ?2", rule);
    run(db, "DELETE FROM ruvo_constraint_rules WHERE owner = ?1 AND constraint_name = ?2", rule);
}

void forgetTableConstraints(Database& db, const std::string& owner, const std::string& table) {
    for (auto& r : tableConstraints(db, owner, table)) {
        stopEnforcing(db, r);  // a foreign key's triggers on the parent table
        run(db, "DELETE FROM ruvo_constraint_rules WHERE owner = ?1 AND constraint_name = ?2", r);
    }
    auto st = db.prepare("DELETE FROM ruvo_constraints WHERE owner = ?1 AND table_name = ?2");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, table);
    db.run(st.get());
}

}  // namespace ruvo::engine
