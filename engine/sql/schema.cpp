// Storage layout, dictionary views and object metadata; see schema.h.
#include "sql/schema.h"

#include "sql/codec.h"
#include "sql/database.h"
#include "sql/privileges.h"
#include "sql/trigger_catalog.h"
#include "values/functions.h"

namespace ruvo::engine {

namespace {

const char* kLayout = R"SQL(
CREATE TABLE ruvo_objects (object_id INTEGER PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL,
  type TEXT NOT NULL, status TEXT NOT NULL, created BLOB, last_ddl BLOB, source TEXT,
  UNIQUE (owner, name, type));
CREATE TABLE ruvo_source (owner TEXT, name TEXT, type TEXT, line INTEGER, text TEXT,
  PRIMARY KEY (owner, name, type, line)) WITHOUT ROWID;
CREATE TABLE ruvo_errors (owner TEXT, name TEXT, type TEXT, sequence INTEGER, line INTEGER,
  position INTEGER, text TEXT, attribute TEXT, message_number INTEGER);
CREATE INDEX ruvo_errors_unit ON ruvo_errors (owner, name, type);
CREATE TABLE ruvo_dependencies (owner TEXT, name TEXT, type TEXT, referenced TEXT);
CREATE INDEX ruvo_dependencies_ref ON ruvo_dependencies (owner, referenced);
CREATE TABLE ruvo_columns (owner TEXT, table_name TEXT, column_id INTEGER, column_name TEXT,
  data_type TEXT, data_length INTEGER, data_precision INTEGER, data_scale INTEGER,
  nullable TEXT, char_used TEXT, PRIMARY KEY (owner, table_name, column_id)) WITHOUT ROWID;
CREATE TABLE ruvo_constraints (owner TEXT, constraint_name TEXT, table_name TEXT,
  constraint_type TEXT, columns TEXT);
CREATE TABLE ruvo_sequences (owner TEXT, name TEXT, last_number INTEGER, increment_by INTEGER,
  min_value INTEGER, max_value INTEGER, cycle_flag TEXT, PRIMARY KEY (owner, name)) WITHOUT ROWID;
CREATE TABLE ruvo_schemas (username TEXT PRIMARY KEY, user_id INTEGER, created BLOB);
CREATE TABLE "SYS$DUAL" ("DUMMY");
INSERT INTO "SYS$DUAL" VALUES ('X');
)SQL";

// The dictionary views, made again whenever their definitions change (they hold no data).
const char* kDictionaryViews = R"SQL(
CREATE VIEW "SYS$ALL_SOURCE" AS SELECT owner AS "OWNER", name AS "NAME", type AS "TYPE",
  line AS "LINE", text AS "TEXT", 0 AS "ORIGIN_CON_ID" FROM ruvo_source
  WHERE owner = ora_user() OR ora_sees(owner, name);
CREATE VIEW "SYS$USER_SOURCE" AS SELECT name AS "NAME", type AS "TYPE", line AS "LINE",
  text AS "TEXT", 0 AS "ORIGIN_CON_ID" FROM ruvo_source WHERE owner = ora_user();
CREATE VIEW "SYS$ALL_OBJECTS" AS SELECT owner AS "OWNER", name AS "OBJECT_NAME",
  NULL AS "SUBOBJECT_NAME", object_id AS "OBJECT_ID",
  CASE WHEN type IN ('TABLE', 'INDEX') THEN object_id END AS "DATA_OBJECT_ID",
  type AS "OBJECT_TYPE", created AS "CREATED", last_ddl AS "LAST_DDL_TIME",
  TO_CHAR(last_ddl, 'YYYY-MM-DD:HH24:MI:SS') AS "TIMESTAMP", status AS "STATUS",
  'N' AS "TEMPORARY", 'N' AS "GENERATED", 'N' AS "SECONDARY",
  CASE WHEN type IN ('PACKAGE BODY', 'TYPE BODY') THEN 2 WHEN type = 'INDEX' THEN 4 ELSE 1 END AS "NAMESPACE",
  NULL AS "EDITION_NAME" FROM ruvo_objects WHERE owner = ora_user() OR ora_sees(owner, name);
CREATE VIEW "SYS$USER_OBJECTS" AS SELECT "OBJECT_NAME", "SUBOBJECT_NAME", "OBJECT_ID",
  "DATA_OBJECT_ID", "OBJECT_TYPE", "CREATED", "LAST_DDL_TIME", "TIMESTAMP", "STATUS",
  "TEMPORARY", "GENERATED", "SECONDARY", "NAMESPACE", "EDITION_NAME"
  FROM "SYS$ALL_OBJECTS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_ERRORS" AS SELECT owner AS "OWNER", name AS "NAME", type AS "TYPE",
  sequence AS "SEQUENCE", line AS "LINE", position AS "POSITION", text AS "TEXT",
  attribute AS "ATTRIBUTE", message_number AS "MESSAGE_NUMBER" FROM ruvo_errors
  WHERE owner = ora_user() OR ora_sees(owner, name);
CREATE VIEW "SYS$USER_ERRORS" AS SELECT "NAME", "TYPE", "SEQUENCE", "LINE", "POSITION", "TEXT",
  "ATTRIBUTE", "MESSAGE_NUMBER" FROM "SYS$ALL_ERRORS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_TRIGGERS" AS SELECT owner AS "OWNER", name AS "TRIGGER_NAME",
  CASE WHEN timing = 'INSTEAD OF' THEN 'INSTEAD OF'
    ELSE timing || CASE WHEN for_each_row THEN ' EACH ROW' ELSE ' STATEMENT' END END AS "TRIGGER_TYPE",
  SUBSTR(CASE WHEN on_insert THEN ' OR INSERT' ELSE '' END || CASE WHEN on_update THEN ' OR UPDATE' ELSE '' END
    || CASE WHEN on_delete THEN ' OR DELETE' ELSE '' END, 5) AS "TRIGGERING_EVENT",
  table_owner AS "TABLE_OWNER", base_object_type AS "BASE_OBJECT_TYPE", table_name AS "TABLE_NAME",
  NULL AS "COLUMN_NAME", referencing_names AS "REFERENCING_NAMES", when_clause AS "WHEN_CLAUSE",
  status AS "STATUS", description AS "DESCRIPTION", 'PL/SQL     ' AS "ACTION_TYPE",
  trigger_body AS "TRIGGER_BODY",
  CASE WHEN timing = 'BEFORE' AND NOT for_each_row THEN 'YES' ELSE 'NO' END AS "BEFORE_STATEMENT",
  CASE WHEN timing = 'BEFORE' AND for_each_row THEN 'YES' ELSE 'NO' END AS "BEFORE_ROW",
  CASE WHEN timing = 'AFTER' AND for_each_row THEN 'YES' ELSE 'NO' END AS "AFTER_ROW",
  CASE WHEN timing = 'AFTER' AND NOT for_each_row THEN 'YES' ELSE 'NO' END AS "AFTER_STATEMENT",
  CASE WHEN timing = 'INSTEAD OF' THEN 'YES' ELSE 'NO' END AS "INSTEAD_OF_ROW"
  FROM ruvo_triggers WHERE owner = ora_user() OR ora_sees(owner, name);
CREATE VIEW "SYS$USER_TRIGGERS" AS SELECT "TRIGGER_NAME", "TRIGGER_TYPE", "TRIGGERING_EVENT",
  "TABLE_OWNER", "BASE_OBJECT_TYPE", "TABLE_NAME", "COLUMN_NAME", "REFERENCING_NAMES", "WHEN_CLAUSE",
  "STATUS", "DESCRIPTION", "ACTION_TYPE", "TRIGGER_BODY", "BEFORE_STATEMENT", "BEFORE_ROW",
  "AFTER_ROW", "AFTER_STATEMENT", "INSTEAD_OF_ROW" FROM "SYS$ALL_TRIGGERS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_CONSTRAINTS" AS SELECT c.owner AS "OWNER",
  c.constraint_name AS "CONSTRAINT_NAME", c.constraint_type AS "CONSTRAINT_TYPE",
  c.table_name AS "TABLE_NAME", r.search_condition AS "SEARCH_CONDITION", r.r_owner AS "R_OWNER",
  r.r_constraint_name AS "R_CONSTRAINT_NAME", r.delete_rule AS "DELETE_RULE", r.status AS "STATUS",
  'NOT DEFERRABLE' AS "DEFERRABLE", 'IMMEDIATE' AS "DEFERRED",
  CASE WHEN r.status = 'ENABLED' THEN 'VALIDATED' ELSE 'NOT VALIDATED' END AS "VALIDATED",
  CASE WHEN r.generated THEN 'GENERATED NAME' ELSE 'USER NAME' END AS "GENERATED",
  CASE WHEN c.constraint_type IN ('P', 'U') THEN c.owner END AS "INDEX_OWNER",
  CASE WHEN c.constraint_type IN ('P', 'U') THEN c.constraint_name END AS "INDEX_NAME"
  FROM ruvo_constraints c JOIN ruvo_constraint_rules r
  ON r.owner = c.owner AND r.constraint_name = c.constraint_name
  WHERE c.owner = ora_user() OR ora_sees(c.owner, c.table_name);
CREATE VIEW "SYS$USER_CONSTRAINTS" AS SELECT * FROM "SYS$ALL_CONSTRAINTS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_CONS_COLUMNS" AS WITH RECURSIVE split(owner, name, table_name, type, rest,
  col, pos) AS (SELECT c.owner, c.constraint_name, c.table_name, c.constraint_type,
  c.columns || ',', NULL, 0 FROM ruvo_constraints c JOIN ruvo_constraint_rules r
  ON r.owner = c.owner AND r.constraint_name = c.constraint_name
  WHERE c.owner = ora_user() OR ora_sees(c.owner, c.table_name)
  UNION ALL SELECT owner, name, table_name, type, substr(rest, instr(rest, ',') + 1),
  substr(rest, 1, instr(rest, ',') - 1), pos + 1 FROM split WHERE rest <> '')
  SELECT owner AS "OWNER", name AS "CONSTRAINT_NAME", table_name AS "TABLE_NAME",
  col AS "COLUMN_NAME", CASE WHEN type <> 'C' THEN pos END AS "POSITION" FROM split WHERE pos > 0;
CREATE VIEW "SYS$USER_CONS_COLUMNS" AS SELECT * FROM "SYS$ALL_CONS_COLUMNS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_INDEXES" AS SELECT owner AS "OWNER", index_name AS "INDEX_NAME",
  'NORMAL' AS "INDEX_TYPE", table_owner AS "TABLE_OWNER", table_name AS "TABLE_NAME",
  'TABLE' AS "TABLE_TYPE", uniqueness AS "UNIQUENESS", 'VALID' AS "STATUS" FROM (
  SELECT substr(name, 1, instr(name, '$') - 1) AS owner, substr(name, instr(name, '$') + 1) AS index_name,
  substr(tbl_name, 1, instr(tbl_name, '$') - 1) AS table_owner,
  substr(tbl_name, instr(tbl_name, '$') + 1) AS table_name,
  CASE WHEN sql LIKE 'CREATE UNIQUE%' THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS uniqueness
  FROM sqlite_master WHERE type = 'index' AND instr(name, '$') > 1 AND name NOT LIKE 'sqlite%')
  WHERE table_owner = ora_user() OR ora_sees(table_owner, table_name);
CREATE VIEW "SYS$USER_INDEXES" AS SELECT "INDEX_NAME", "INDEX_TYPE", "TABLE_OWNER", "TABLE_NAME",
  "TABLE_TYPE", "UNIQUENESS", "STATUS" FROM "SYS$ALL_INDEXES" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_IND_COLUMNS" AS SELECT i."OWNER" AS "INDEX_OWNER", i."INDEX_NAME" AS "INDEX_NAME",
  i."TABLE_OWNER" AS "TABLE_OWNER", i."TABLE_NAME" AS "TABLE_NAME", p.name AS "COLUMN_NAME",
  p.seqno + 1 AS "COLUMN_POSITION", 'ASC' AS "DESCEND"
  FROM "SYS$ALL_INDEXES" i JOIN pragma_index_info(i."OWNER" || '$' || i."INDEX_NAME") p;
CREATE VIEW "SYS$USER_IND_COLUMNS" AS SELECT "INDEX_NAME", "TABLE_NAME", "COLUMN_NAME",
  "COLUMN_POSITION", "DESCEND" FROM "SYS$ALL_IND_COLUMNS" WHERE "INDEX_OWNER" = ora_user();
CREATE VIEW "SYS$ALL_TAB_COMMENTS" AS SELECT o.owner AS "OWNER", o.name AS "TABLE_NAME",
  o.type AS "TABLE_TYPE", m.comments AS "COMMENTS" FROM ruvo_objects o LEFT JOIN ruvo_comments m
  ON m.owner = o.owner AND m.table_name = o.name AND m.column_name = ''
  WHERE o.type IN ('TABLE', 'VIEW') AND o.owner <> 'SYS' AND (o.owner = ora_user() OR ora_sees(o.owner, o.name));
CREATE VIEW "SYS$USER_TAB_COMMENTS" AS SELECT "TABLE_NAME", "TABLE_TYPE", "COMMENTS"
  FROM "SYS$ALL_TAB_COMMENTS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_COL_COMMENTS" AS SELECT c.owner AS "OWNER", c.table_name AS "TABLE_NAME",
  c.column_name AS "COLUMN_NAME", m.comments AS "COMMENTS" FROM ruvo_columns c
  LEFT JOIN ruvo_comments m ON m.owner = c.owner AND m.table_name = c.table_name
  AND m.column_name = c.column_name WHERE c.owner = ora_user() OR ora_sees(c.owner, c.table_name);
CREATE VIEW "SYS$USER_COL_COMMENTS" AS SELECT "TABLE_NAME", "COLUMN_NAME", "COMMENTS"
  FROM "SYS$ALL_COL_COMMENTS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_USERS" AS SELECT username AS "USERNAME", user_id AS "USER_ID",
  created AS "CREATED", 'NO' AS "COMMON",
  CASE WHEN username IN ('SYS', 'SYSTEM') THEN 'Y' ELSE 'N' END AS "ORACLE_MAINTAINED"
  FROM ruvo_schemas;
CREATE VIEW "SYS$ALL_TAB_COLUMNS" AS SELECT owner AS "OWNER", table_name AS "TABLE_NAME",
  column_name AS "COLUMN_NAME", data_type AS "DATA_TYPE", data_length AS "DATA_LENGTH",
  data_precision AS "DATA_PRECISION", data_scale AS "DATA_SCALE", nullable AS "NULLABLE",
  column_id AS "COLUMN_ID" FROM ruvo_columns WHERE owner = ora_user() OR ora_sees(owner, table_name);
CREATE VIEW "SYS$USER_TAB_COLUMNS" AS SELECT "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE",
  "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "COLUMN_ID"
  FROM "SYS$ALL_TAB_COLUMNS" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_TABLES" AS SELECT owner AS "OWNER", name AS "TABLE_NAME"
  FROM ruvo_objects WHERE type = 'TABLE' AND owner <> 'SYS' AND (owner = ora_user() OR ora_sees(owner, name));
CREATE VIEW "SYS$USER_TABLES" AS SELECT "TABLE_NAME" FROM "SYS$ALL_TABLES" WHERE "OWNER" = ora_user();
CREATE VIEW "SYS$ALL_SEQUENCES" AS SELECT owner AS "SEQUENCE_OWNER", name AS "SEQUENCE_NAME",
  min_value AS "MIN_VALUE", max_value AS "MAX_VALUE", increment_by AS "INCREMENT_BY",
  cycle_flag AS "CYCLE_FLAG", last_number AS "LAST_NUMBER" FROM ruvo_sequences
  WHERE owner = ora_user() OR ora_sees(owner, name);
CREATE VIEW "SYS$USER_SEQUENCES" AS SELECT "SEQUENCE_NAME", "MIN_VALUE", "MAX_VALUE",
  "INCREMENT_BY", "CYCLE_FLAG", "LAST_NUMBER" FROM "SYS$ALL_SEQUENCES"
  WHERE "SEQUENCE_OWNER" = ora_user();
CREATE VIEW "SYS$DBA_OBJECTS" AS SELECT owner AS "OWNER", name AS "OBJECT_NAME",
  object_id AS "OBJECT_ID", type AS "OBJECT_TYPE", created AS "CREATED", last_ddl AS "LAST_DDL_TIME",
  status AS "STATUS" FROM ruvo_objects;
CREATE VIEW "SYS$DBA_SYS_PRIVS" AS SELECT grantee AS "GRANTEE", privilege AS "PRIVILEGE",
  'NO' AS "ADMIN_OPTION" FROM ruvo_sys_privs;
CREATE VIEW "SYS$DBA_ROLE_PRIVS" AS SELECT grantee AS "GRANTEE", granted_role AS "GRANTED_ROLE",
  'NO' AS "ADMIN_OPTION", 'YES' AS "DEFAULT_ROLE" FROM ruvo_role_privs;
CREATE VIEW "SYS$DBA_TAB_PRIVS" AS SELECT grantee AS "GRANTEE", owner AS "OWNER", name AS "TABLE_NAME",
  grantor AS "GRANTOR", privilege AS "PRIVILEGE", 'NO' AS "GRANTABLE" FROM ruvo_tab_privs;
CREATE VIEW "SYS$USER_SYS_PRIVS" AS SELECT grantee AS "USERNAME", privilege AS "PRIVILEGE",
  'NO' AS "ADMIN_OPTION" FROM ruvo_sys_privs WHERE grantee IN (ora_user(), 'PUBLIC');
CREATE VIEW "SYS$USER_ROLE_PRIVS" AS SELECT grantee AS "USERNAME", granted_role AS "GRANTED_ROLE",
  'NO' AS "ADMIN_OPTION", 'YES' AS "DEFAULT_ROLE" FROM ruvo_role_privs WHERE grantee IN (ora_user(), 'PUBLIC');
CREATE VIEW "SYS$USER_TAB_PRIVS" AS SELECT grantee AS "GRANTEE", owner AS "OWNER", name AS "TABLE_NAME",
  grantor AS "GRANTOR", privilege AS "PRIVILEGE", 'NO' AS "GRANTABLE" FROM ruvo_tab_privs
  WHERE ora_user() IN (grantee, owner, grantor);
CREATE VIEW "SYS$SESSION_PRIVS" AS WITH RECURSIVE holders(name) AS (SELECT ora_user() UNION SELECT 'PUBLIC'
  UNION SELECT granted_role FROM ruvo_role_privs JOIN holders ON grantee = holders.name)
  SELECT DISTINCT privilege AS "PRIVILEGE" FROM ruvo_sys_privs WHERE grantee IN (SELECT name FROM holders);
)SQL";

const char* kDictionary[] = {"DUAL",
                             "ALL_SOURCE",
                             "USER_SOURCE",
                             "ALL_OBJECTS",
                             "USER_OBJECTS",
                             "ALL_ERRORS",
                             "USER_ERRORS",
                             "ALL_USERS",
                             "ALL_TAB_COLUMNS",
                             "USER_TAB_COLUMNS",
                             "ALL_TABLES",
                             "USER_TABLES",
                             "ALL_SEQUENCES",
                             "USER_SEQUENCES",
                             "DBA_OBJECTS",
                             "DBA_SYS_PRIVS",
                             "DBA_ROLE_PRIVS",
                             "DBA_TAB_PRIVS",
                             "USER_SYS_PRIVS",
                             "USER_ROLE_PRIVS",
                             "USER_TAB_PRIVS",
                             "SESSION_PRIVS",
                             "ALL_TRIGGERS",
                             "USER_TRIGGERS",
                             "ALL_CONSTRAINTS",
                             "USER_CONSTRAINTS",
                             "ALL_CONS_COLUMNS",
                             "USER_CONS_COLUMNS",
                             "ALL_TAB_COMMENTS",
                             "USER_TAB_COMMENTS",
                             "ALL_COL_COMMENTS",
                             "USER_COL_COMMENTS",
                             "ALL_INDEXES",
                             "USER_INDEXES",
                             "ALL_IND_COLUMNS",
                             "USER_IND_COLUMNS"};

// What constraints keep beside their name and columns, the comments of tables and columns
// (column_name '' for the table's own), and identity, virtual and DEFAULT ON NULL columns. The
// keys of a database made before are enabled constraints; a unique index's entry is none.
const char* kIntegrityLayout = R"SQL(
CREATE TABLE ruvo_constraint_rules (owner TEXT, constraint_name TEXT, search_condition TEXT,
  check_sql TEXT, r_owner TEXT, r_constraint_name TEXT, delete_rule TEXT, status TEXT,
  generated INTEGER, PRIMARY KEY (owner, constraint_name)) WITHOUT ROWID;
CREATE TABLE ruvo_comments (owner TEXT, table_name TEXT, column_name TEXT, comments TEXT,
  PRIMARY KEY (owner, table_name, column_name)) WITHOUT ROWID;
CREATE TABLE ruvo_column_rules (owner TEXT, table_name TEXT, column_name TEXT, kind TEXT,
  value_sql TEXT, sequence_name TEXT, PRIMARY KEY (owner, table_name, column_name)) WITHOUT ROWID;
INSERT INTO ruvo_constraint_rules SELECT owner, constraint_name, NULL, NULL, NULL, NULL, NULL,
  'ENABLED', constraint_name GLOB 'SYS_C[0-9]*' FROM ruvo_constraints c WHERE NOT EXISTS
  (SELECT 1 FROM ruvo_dependencies d WHERE d.owner = c.owner AND d.name = c.constraint_name
  AND d.type = 'INDEX');
)SQL";

bool tableExists(Database& db, const std::string& name) {
    auto st = db.prepare("SELECT 1 FROM sqlite_master WHERE name = ?1");
    bindText(st.get(), 1, name);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

bool layoutExists(Database& db) { return tableExists(db, "ruvo_objects"); }

// The server keeps its accounts in the same file; the engine alone (tests, plsqlrun) has none.
bool serverAccounts(Database& db) { return tableExists(db, "ruvo_users"); }

std::string textColumn(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// False when the schema was known already.
bool addSchemaUser(Database& db, const std::string& user) {
    auto known = db.prepare("SELECT 1 FROM ruvo_schemas WHERE username = ?1");
    bindText(known.get(), 1, user);
    if (sqlite3_step(known.get()) == SQLITE_ROW) return false;
    auto st = db.prepare(
        "INSERT OR IGNORE INTO ruvo_schemas VALUES (?1, (SELECT COALESCE(MAX(user_id), -1) + 1 FROM ruvo_schemas), ?2)");
    bindText(st.get(), 1, user);
    std::string now = sqlcodec::dateBlob(sysdate());
    sqlite3_bind_blob(st.get(), 2, now.data(), int(now.size()), SQLITE_TRANSIENT);
    db.run(st.get());
    return true;
}

void createDictionaryViews(Database& db) {
    std::vector<std::string> old;
    auto views =
        db.prepare("SELECT name FROM sqlite_master WHERE type = 'view' AND name LIKE 'SYS$%'");
    while (sqlite3_step(views.get()) == SQLITE_ROW) old.push_back(textColumn(views.get(), 0));
    for (const std::string& v : old) db.exec("DROP VIEW " + quoteIdentifier(v));
    db.exec(kDictionaryViews);
    Schema schema(db);
    for (const char* v : kDictionary)
        if (!schema.objectType("SYS", v))
            schema.addObject("SYS", v, std::string(v) == "DUAL" ? "TABLE" : "VIEW");
}

// The object (owner ?1, name ?2, type ?3) and the time of its DDL (?4), which the dictionary
// shows as CREATED and LAST_DDL_TIME.
void bindObjectNow(sqlite3_stmt* st, const std::string& owner, const std::string& name,
                   const std::string& type) {
    bindText(st, 1, owner);
    bindText(st, 2, name);
    bindText(st, 3, type);
    std::string now = sqlcodec::dateBlob(sysdate());
    sqlite3_bind_blob(st, 4, now.data(), int(now.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string quoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string sqlLiteral(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string sqliteName(const std::string& owner, const std::string& name) {
    return quoteIdentifier(owner + "$" + name);
}

void createStorageLayout(Database& db) {
    if (!layoutExists(db) || !privilegeLayoutExists(db)) {
        db.exec("BEGIN IMMEDIATE");
        try {
            if (!layoutExists(db)) {
                db.exec(kLayout);
                addSchemaUser(db, "SYS");
                addSchemaUser(db, "SYSTEM");
            }
            if (!privilegeLayoutExists(db)) {
                // The server's accounts, some perhaps never logged on, are schemas too.
                std::vector<std::string> accounts;
                if (serverAccounts(db)) {
                    auto names = db.prepare("SELECT username FROM ruvo_users");
                    while (sqlite3_step(names.get()) == SQLITE_ROW)
                        accounts.push_back(textColumn(names.get(), 0));
                }
                for (const std::string& a : accounts) addSchemaUser(db, a);
                createPrivilegeLayout(db);
                createDictionaryViews(db);
            }
            db.exec("COMMIT");
        } catch (...) {
            db.rollback();
            throw;
        }
    }
    // Databases made before triggers, constraint rules and comments were recorded get their
    // tables and views now.
    for (auto [table, layout] : {std::pair{"ruvo_triggers", kTriggerLayout},
                                 std::pair{"ruvo_constraint_rules", kIntegrityLayout}}) {
        if (tableExists(db, table)) continue;
        db.exec("BEGIN IMMEDIATE");
        try {
            db.exec(layout);
            createDictionaryViews(db);
            db.exec("COMMIT");
        } catch (...) {
            db.rollback();
            throw;
        }
    }
    // Without the server's accounts (tests, plsqlrun), a session for a name no CREATE USER made
    // is a developer's account: it may log on, create its objects and debug them.
    if (addSchemaUser(db, db.user()) && !serverAccounts(db))
        Privileges(db).grantDeveloper(db.user());
}

void registerSchemaUser(Database& db, const std::string& user) { addSchemaUser(db, user); }

std::string constraintNameFor(Database& db, const std::string& failedColumns) {
    // "S$T.A, S$T.B" -> table S$T, columns "A,B"
    std::string table, columns;
    size_t pos = 0;
    while (pos < failedColumns.size()) {
        size_t end = failedColumns.find(", ", pos);
        if (end == std::string::npos) end = failedColumns.size();
        std::string part = failedColumns.substr(pos, end - pos);
        size_t dot = part.rfind('.');
        if (dot != std::string::npos) {
            table = part.substr(0, dot);
            if (!columns.empty()) columns += ",";
            columns += part.substr(dot + 1);
        }
        pos = end + 2;
    }
    size_t dollar = table.find('$');
    if (dollar == std::string::npos) return failedColumns;
    std::string owner = table.substr(0, dollar), name = table.substr(dollar + 1);
    auto st = db.prepare(
        "SELECT constraint_name FROM ruvo_constraints WHERE owner = ?1 AND table_name = ?2 AND columns = ?3 "
        "AND constraint_type IN ('P', 'U')");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    bindText(st.get(), 3, columns);
    if (sqlite3_step(st.get()) == SQLITE_ROW) return owner + "." + textColumn(st.get(), 0);
    return owner + ".SYS_C" + name;
}

const ColumnInfo* Relation::column(const std::string& n) const {
    for (auto& c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

const Relation* Schema::relation(const std::string& owner, const std::string& name) {
    if (seenGeneration != db_.generation()) {
        relations_.clear();
        seenGeneration = db_.generation();
    }
    // An unqualified name means the current user's object; that user changes while a
    // definer's-rights unit runs. ('\0' starts no owner's name.)
    auto key = std::make_pair(owner.empty() ? std::string(1, '\0') + db_.user() : owner, name);
    auto it = relations_.find(key);
    if (it == relations_.end()) it = relations_.emplace(key, load(owner, name)).first;
    return it->second ? &*it->second : nullptr;
}

std::optional<Relation> Schema::load(const std::string& owner, const std::string& name) {
    auto st = db_.prepare(
        "SELECT owner, type FROM ruvo_objects WHERE name = ?2 AND type IN ('TABLE', 'VIEW') "
        "AND (owner = ?1 OR (?3 AND owner = 'SYS')) ORDER BY owner = ?1 DESC LIMIT 1");
    bindText(st.get(), 1, owner.empty() ? db_.user() : owner);
    bindText(st.get(), 2, name);
    sqlite3_bind_int(st.get(), 3, owner.empty() ? 1 : 0);
    if (!db_.step(st.get())) return std::nullopt;
    Relation r;
    r.owner = textColumn(st.get(), 0);
    r.type = textColumn(st.get(), 1);
    r.name = name;
    r.sqlite = sqliteName(r.owner, r.name);
    auto info = db_.prepare("PRAGMA table_xinfo(" + r.sqlite + ")");  // with virtual columns
    while (db_.step(info.get())) {
        ColumnInfo c;
        c.name = textColumn(info.get(), 1);
        r.columns.push_back(c);
    }
    auto types = db_.prepare(
        "SELECT column_name, data_type, data_length, data_precision, data_scale, nullable, char_used "
        "FROM ruvo_columns WHERE owner = ?1 AND table_name = ?2");
    bindText(types.get(), 1, r.owner);
    bindText(types.get(), 2, r.name);
    while (db_.step(types.get())) {
        for (auto& c : r.columns) {
            if (c.name != textColumn(types.get(), 0)) continue;
            c.dataType = textColumn(types.get(), 1);
            c.length = sqlite3_column_int64(types.get(), 2);
            c.precision = sqlite3_column_type(types.get(), 3) == SQLITE_NULL
                              ? -1
                              : sqlite3_column_int64(types.get(), 3);
            c.scale = sqlite3_column_type(types.get(), 4) == SQLITE_NULL
                          ? -1
                          : sqlite3_column_int64(types.get(), 4);
            c.nullable = textColumn(types.get(), 5) != "N";
            c.charSemantics = textColumn(types.get(), 6) == "C";
        }
    }
    auto rules = db_.prepare(
        "SELECT column_name, kind, value_sql FROM ruvo_column_rules WHERE owner = ?1 AND table_name = ?2");
    bindText(rules.get(), 1, r.owner);
    bindText(rules.get(), 2, r.name);
    while (db_.step(rules.get()))
        for (auto& c : r.columns)
            if (c.name == textColumn(rules.get(), 0)) {
                c.generated = textColumn(rules.get(), 1);
                c.generatedValue = textColumn(rules.get(), 2);
            }
    return r;
}

std::optional<std::string> Schema::objectType(const std::string& owner, const std::string& name) {
    auto st = db_.prepare(
        "SELECT type FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type NOT IN ('PACKAGE BODY', 'TYPE BODY') LIMIT 1");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    if (!db_.step(st.get())) return std::nullopt;
    return textColumn(st.get(), 0);
}

bool Schema::sequenceExists(const std::string& owner, const std::string& name) {
    auto st = db_.prepare("SELECT 1 FROM ruvo_sequences WHERE owner = ?1 AND name = ?2");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

int64_t Schema::addObject(const std::string& owner, const std::string& name,
                          const std::string& type) {
    auto st = db_.prepare(
        "INSERT INTO ruvo_objects (owner, name, type, status, created, last_ddl) VALUES (?1, ?2, ?3, 'VALID', ?4, ?4)");
    bindObjectNow(st.get(), owner, name, type);
    db_.run(st.get());
    db_.bumpGeneration();
    return sqlite3_last_insert_rowid(db_.handle());
}

void Schema::removeObject(const std::string& owner, const std::string& name,
                          const std::string& type) {
    for (const char* table : {"ruvo_objects", "ruvo_source", "ruvo_errors", "ruvo_dependencies"}) {
        auto st = db_.prepare(std::string("DELETE FROM ") + table +
                              " WHERE owner = ?1 AND name = ?2 AND type = ?3");
        bindText(st.get(), 1, owner);
        bindText(st.get(), 2, name);
        bindText(st.get(), 3, type);
        db_.run(st.get());
    }
    db_.bumpGeneration();
}

void Schema::touchObject(const std::string& owner, const std::string& name,
                         const std::string& type) {
    auto st = db_.prepare(
        "UPDATE ruvo_objects SET last_ddl = ?4 WHERE owner = ?1 AND name = ?2 AND type = ?3");
    bindObjectNow(st.get(), owner, name, type);
    db_.run(st.get());
}

}  // namespace ruvo::engine
