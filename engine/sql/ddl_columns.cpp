// Identity columns, virtual columns and DEFAULT ON NULL. SQLite computes a virtual column itself
// (a generated column); the others are the translator's work on INSERT, from what is recorded
// here (ruvo_column_rules, ColumnInfo::generated). See ddl_internal.h.
#include "sql/ddl_internal.h"

#include "sql/schema.h"
#include "sql/translator.h"
#include "values/ora_error.h"

#include <algorithm>

namespace ruvo::engine {

// GENERATED { ALWAYS | BY DEFAULT [ON NULL] } AS IDENTITY [( options )]
// | GENERATED ALWAYS AS ( expression ) [VIRTUAL]
void DdlParser::generatedClause(Column& c) {
    std::string kind = "ALWAYS";
    if (!acceptWord("ALWAYS")) {
        expectWord("BY");
        expectWord("DEFAULT");
        kind = "BY DEFAULT";
        if (acceptWord("ON")) {
            expectWord("NULL");
            kind = "BY DEFAULT ON NULL";
        }
    }
    expectWord("AS");
    if (!acceptWord("IDENTITY")) {
        if (kind != "ALWAYS") throw OraError(905, "missing keyword");
        return virtualExpression(c);
    }
    c.identity = kind;
    c.notNull = true;
    if (c.type != "NUMBER") throw OraError(30675, "identity column must be a numeric type");
    if (!acceptSym("(")) return;
    while (!sym(")") && !atEnd()) {
        if (acceptWord("START")) {
            expectWord("WITH");
            c.identityStart = integer();
        } else if (acceptWord("INCREMENT")) {
            expectWord("BY");
            c.identityIncrement = integer();
            if (c.identityIncrement == 0)
                throw OraError(4002, "INCREMENT must be a non-zero integer");
        } else {
            advance();  // MAXVALUE n, CACHE n, ORDER …: nothing to keep
        }
    }
    expectSym(")");
}

// ( expression ) of a virtual column, translated once every column's name is known.
void DdlParser::virtualExpression(Column& c) {
    expectSym("(");
    c.virtualBegin = position();
    skipBalanced();
    c.virtualEnd = position();
    expectSym(")");
    if (c.virtualBegin == c.virtualEnd) throw OraError(936, "missing expression");
}

void DdlParser::translateVirtualColumns(std::vector<Column>& columns,
                                        const std::vector<std::string>& names) {
    Translator translator(schema_, db_.user(), [](const std::string&) { return false; });
    for (auto& c : columns)
        if (c.virtualEnd > c.virtualBegin)
            c.virtualSql = translator.rowCondition(tokens(), c.virtualBegin, c.virtualEnd, names);
}

void DdlParser::recordColumnRule(const std::string& owner, const std::string& table,
                                 int64_t tableId, const Column& c) {
    std::string kind, value, sequence;
    if (!c.identity.empty()) {
        kind = c.identity;
        sequence = "ISEQ$$_" + std::to_string(tableId);  // Oracle's name for it
        const bool up = c.identityIncrement > 0;
        insertSequence(owner, sequence, c.identityStart, c.identityIncrement,
                       up ? std::min<int64_t>(1, c.identityStart) : -(int64_t(1) << 62),
                       up ? (int64_t(1) << 62) : std::max<int64_t>(-1, c.identityStart), false);
        value = "ora_nextval(" + sqlLiteral(owner) + ", " + sqlLiteral(sequence) + ")";
    } else if (!c.virtualSql.empty()) {
        kind = "VIRTUAL";
        value = c.virtualSql;
    } else if (c.defaultOnNull) {
        kind = "ON NULL";
        value = c.defaultSql.empty() ? "NULL" : c.defaultSql;
    } else {
        return;
    }
    auto st = db_.prepare("INSERT INTO ruvo_column_rules VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, table);
    bindText(st.get(), 3, c.name);
    bindText(st.get(), 4, kind);
    bindText(st.get(), 5, value);
    if (!sequence.empty()) bindText(st.get(), 6, sequence);
    db_.run(st.get());
}

void DdlParser::insertSequence(const std::string& owner, const std::string& seq, int64_t start,
                               int64_t increment, int64_t minValue, int64_t maxValue, bool cycle) {
    auto st = db_.prepare("INSERT INTO ruvo_sequences VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, seq);
    sqlite3_bind_int64(st.get(), 3, start - increment);
    sqlite3_bind_int64(st.get(), 4, increment);
    sqlite3_bind_int64(st.get(), 5, minValue);
    sqlite3_bind_int64(st.get(), 6, maxValue);
    bindText(st.get(), 7, cycle ? "Y" : "N");
    db_.run(st.get());
    schema_.addObject(owner, seq, "SEQUENCE");
}

}  // namespace ruvo::engine
