// DBMS_METADATA.GET_DDL: the CREATE statement of an object the session can see, for the kinds
// ruvodb keeps: stored PL/SQL units from their source, tables and sequences from the
// dictionary. Physical attributes (segments, storage) do not exist here and are left out.
#include "runtime/supplied_packages.h"

#include "runtime/catalog.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/session_state.h"
#include "runtime/supplied_support.h"
#include "syntax/lexer.h"
#include "values/functions.h"

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE dbms_metadata IS
  FUNCTION get_ddl(object_type IN VARCHAR2, name IN VARCHAR2, schema IN VARCHAR2 DEFAULT NULL,
                   version IN VARCHAR2 DEFAULT 'COMPATIBLE', model IN VARCHAR2 DEFAULT 'ORACLE',
                   transform IN VARCHAR2 DEFAULT 'DDL') RETURN CLOB;
END dbms_metadata;)";

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

[[noreturn]] void notFound(const std::string& name, const std::string& kind,
                           const std::string& schema) {
    throw OraError(31603, "object \"" + name + "\" of type " + kind + " not found in schema \"" +
                              schema + "\"");
}

// The object's existence as the session sees it (ALL_OBJECTS applies the privileges).
bool visible(Frame& f, const std::string& owner, const std::string& name, const char* type) {
    return !supplied::query(f,
                            "SELECT 1 FROM all_objects WHERE owner = :1 AND object_name = :2 "
                            "AND object_type = :3",
                            {Value::ofStr(owner), Value::ofStr(name), Value::ofStr(type)})
                .rows.empty();
}

// CREATE OR REPLACE EDITIONABLE <kind> "OWNER"."NAME" and the source after its name.
std::string unitDdl(const StoredUnit& unit) {
    std::vector<Token> tokens = tokenize(unit.source);
    size_t i = 0;
    while (i < tokens.size() && tokens[i].kind == TokenKind::Identifier &&
           (tokens[i].isWord("PROCEDURE") || tokens[i].isWord("FUNCTION") ||
            tokens[i].isWord("PACKAGE") || tokens[i].isWord("BODY") ||
            tokens[i].isWord("TRIGGER") || tokens[i].isWord("TYPE")))
        ++i;
    // The name, OWNER.NAME included.
    size_t nameEnd = i < tokens.size() ? tokens[i].offset + tokens[i].length : 0;
    if (i + 2 < tokens.size() && tokens[i + 1].isSymbol("."))
        nameEnd = tokens[i + 2].offset + tokens[i + 2].length;
    const bool editionable = unit.type != UnitType::TypeBody && unit.type != UnitType::Type;
    return "\n  CREATE OR REPLACE " + std::string(editionable ? "EDITIONABLE " : "") +
           unitTypeName(unit.type) + " " + quoted(unit.owner) + "." + quoted(unit.name) +
           unit.source.substr(nameEnd);
}

std::string columnType(const std::vector<Value>& row) {
    const std::string type = textArg(row[1]);
    auto number = [](const Value& v) { return v.isNull() ? -1 : numOf(v).truncToInt64Clamped(); };
    const int64_t length = number(row[2]), precision = number(row[3]), scale = number(row[4]);
    if (type == "NUMBER") {
        if (precision < 0) return scale == 0 ? "NUMBER(*,0)" : "NUMBER";
        return "NUMBER(" + std::to_string(precision) +
               (scale > 0 ? "," + std::to_string(scale) : std::string()) + ")";
    }
    if (type == "VARCHAR2" || type == "CHAR" || type == "NVARCHAR2" || type == "NCHAR" ||
        type == "RAW")
        return type + "(" + std::to_string(length) + ")";
    return type;
}

std::string tableDdl(Frame& f, const std::string& owner, const std::string& name) {
    SqlResult cols = supplied::query(
        f,
        "SELECT column_name, data_type, data_length, data_precision, data_scale, nullable "
        "FROM all_tab_columns WHERE owner = :1 AND table_name = :2 ORDER BY column_id",
        {Value::ofStr(owner), Value::ofStr(name)});
    std::string ddl = "\n  CREATE TABLE " + quoted(owner) + "." + quoted(name) + " \n   (";
    for (size_t i = 0; i < cols.rows.size(); ++i) {
        const auto& row = cols.rows[i];
        ddl += (i == 0 ? "\t" : ", \n\t") + quoted(textArg(row[0])) + " " + columnType(row);
        if (textArg(row[5]) == "N") ddl += " NOT NULL ENABLE";
    }
    return ddl + "\n   ) ";
}

std::string sequenceDdl(Frame& f, const std::string& owner, const std::string& name) {
    SqlResult seq = supplied::query(
        f,
        "SELECT min_value, max_value, increment_by, cycle_flag, last_number FROM all_sequences "
        "WHERE sequence_owner = :1 AND sequence_name = :2",
        {Value::ofStr(owner), Value::ofStr(name)});
    if (seq.rows.empty()) notFound(name, "SEQUENCE", owner);
    const auto& r = seq.rows[0];
    return "\n   CREATE SEQUENCE  " + quoted(owner) + "." + quoted(name) + "  MINVALUE " +
           textArg(r[0]) + " MAXVALUE " + textArg(r[1]) + " INCREMENT BY " + textArg(r[2]) +
           " START WITH " + textArg(r[4]) + (textArg(r[3]) == "Y" ? " CYCLE" : " NOCYCLE");
}

struct UnitKind {
    const char* objectType;  // as GET_DDL takes it
    const char* dictionaryType;
    UnitType type;
};

constexpr UnitKind kUnitKinds[] = {
    {"PROCEDURE", "PROCEDURE", UnitType::Procedure},
    {"FUNCTION", "FUNCTION", UnitType::Function},
    {"PACKAGE_SPEC", "PACKAGE", UnitType::Package},
    {"PACKAGE_BODY", "PACKAGE BODY", UnitType::PackageBody},
    {"TRIGGER", "TRIGGER", UnitType::Trigger},
    {"TYPE_SPEC", "TYPE", UnitType::Type},
    {"TYPE_BODY", "TYPE BODY", UnitType::TypeBody},
};

std::string storedUnitDdl(Frame& f, const UnitKind& kind, const std::string& owner,
                          const std::string& name, const std::string& reportedKind) {
    if (!visible(f, owner, name, kind.dictionaryType)) notFound(name, reportedKind, owner);
    auto unit = f.session->catalog->find(owner, name, kind.type);
    if (!unit) notFound(name, reportedKind, owner);
    return unitDdl(*unit);
}

const UnitKind& unitKind(UnitType type) {
    for (const UnitKind& k : kUnitKinds)
        if (k.type == type) return k;
    return kUnitKinds[0];
}

// PACKAGE and TYPE bring the body after the specification, when there is one.
std::string specAndBody(Frame& f, UnitType spec, UnitType body, const std::string& owner,
                        const std::string& name, const std::string& kind) {
    std::string ddl = storedUnitDdl(f, unitKind(spec), owner, name, kind);
    if (visible(f, owner, name, unitKind(body).dictionaryType))
        if (auto b = f.session->catalog->find(owner, name, body)) ddl += "\n" + unitDdl(*b);
    return ddl;
}

void getDdl(Frame& f, Value* p, Value& result) {
    const std::string kind = upper(textArg(p[0]));
    const std::string name = textArg(p[1]);
    const std::string owner = p[2].isNull() ? f.session->currentUser : textArg(p[2]);
    if (kind == "TABLE") {
        if (!visible(f, owner, name, "TABLE")) notFound(name, kind, owner);
        result = Value::ofStr(tableDdl(f, owner, name));
        return;
    }
    if (kind == "SEQUENCE") {
        result = Value::ofStr(sequenceDdl(f, owner, name));
        return;
    }
    if (kind == "PACKAGE") {
        result = Value::ofStr(
            specAndBody(f, UnitType::Package, UnitType::PackageBody, owner, name, kind));
        return;
    }
    if (kind == "TYPE") {
        result =
            Value::ofStr(specAndBody(f, UnitType::Type, UnitType::TypeBody, owner, name, kind));
        return;
    }
    for (const UnitKind& k : kUnitKinds)
        if (kind == k.objectType) {
            result = Value::ofStr(storedUnitDdl(f, k, owner, name, kind));
            return;
        }
    throw OraError(31600, "invalid input value " + textArg(p[0]) +
                              " for parameter OBJECT_TYPE in function GET_DDL");
}

}  // namespace

void registerDbmsMetadata() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"GET_DDL", getDdl}};
    registerNativePackage("DBMS_METADATA", std::move(pkg));
}

}  // namespace ruvo::engine
