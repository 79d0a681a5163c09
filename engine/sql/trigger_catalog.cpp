// The dictionary's record of DML triggers; see trigger_catalog.h.
#include "sql/trigger_catalog.h"

#include "syntax/lexer.h"

#include <algorithm>
#include <map>

namespace ruvo::engine {

const char* kTriggerLayout = R"SQL(
CREATE TABLE IF NOT EXISTS ruvo_triggers (owner TEXT NOT NULL, name TEXT NOT NULL,
  table_owner TEXT, table_name TEXT, base_object_type TEXT, timing TEXT, for_each_row INTEGER,
  on_insert INTEGER, on_update INTEGER, on_delete INTEGER, update_columns TEXT,
  referencing_names TEXT, when_clause TEXT, status TEXT, description TEXT, trigger_body TEXT,
  follows TEXT, precedes TEXT, PRIMARY KEY (owner, name));
)SQL";

namespace {

std::string textAt(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The parts of a trigger's source: where its PL/SQL block starts, its WHEN clause and what its
// header declares (read even when the body has errors, so such a trigger is still recorded and
// fails the DML that fires it, as Oracle does).
struct TriggerSource {
    size_t blockOffset = 0;
    size_t whenOffset = std::string::npos;
    std::string whenClause;
    std::unique_ptr<ast::Unit> header;
};

TriggerSource readTriggerSource(const std::string& source) {
    TriggerSource out;
    out.blockOffset = triggerBlockOffset(source);
    out.header = triggerHeader(source);
    std::vector<Token> tokens = tokenize(source.substr(0, out.blockOffset));
    int depth = 0;
    size_t whenOpen = 0;
    for (size_t i = 0; i < tokens.size() && out.whenClause.empty(); ++i) {
        const Token& t = tokens[i];
        if (t.isSymbol("(")) {
            if (depth++ == 0 && i > 0 && tokens[i - 1].isWord("WHEN")) {
                whenOpen = i + 1;
                out.whenOffset = tokens[i - 1].offset;
            }
        } else if (t.isSymbol(")") && --depth == 0 && whenOpen) {
            out.whenClause =
                source.substr(tokens[whenOpen].offset, t.offset - tokens[whenOpen].offset);
        }
    }
    return out;
}

std::string qualifiedTrigger(const ast::QualifiedName& q, const std::string& owner) {
    return q.size() >= 2 ? q[q.size() - 2] + "." + q.back() : owner + "." + q.back();
}

}  // namespace

bool TriggerEntry::firesOn(DmlEvent event, const std::vector<std::string>& setColumns) const {
    switch (event) {
    case DmlEvent::Insert: return onInsert;
    case DmlEvent::Delete: return onDelete;
    case DmlEvent::Update:
        if (!onUpdate) return false;
        if (updateColumns.empty()) return true;
        for (auto& c : setColumns)
            if (std::find(updateColumns.begin(), updateColumns.end(), c) != updateColumns.end())
                return true;
        return false;
    }
    return false;
}

void recordTrigger(Database& db, const StoredUnit& unit) {
    forgetTrigger(db, unit.owner, unit.name);
    TriggerSource src = readTriggerSource(unit.source);
    if (!src.header) return;
    const auto& t = src.header->as<ast::TriggerUnit>();
    const std::string tableOwner = t.table.size() >= 2 ? t.table[0] : unit.owner;
    const std::string table = t.table.back();
    auto kind = db.prepare(
        "SELECT type FROM ruvo_objects WHERE owner = ?1 AND name = ?2 AND type IN ('TABLE', 'VIEW')");
    bindText(kind.get(), 1, tableOwner);
    bindText(kind.get(), 2, table);
    const std::string baseType =
        sqlite3_step(kind.get()) == SQLITE_ROW ? textAt(kind.get(), 0) : std::string("TABLE");
    using Timing = ast::TriggerUnit::Timing;
    const char* timing = t.timing == Timing::Before  ? "BEFORE"
                         : t.timing == Timing::After ? "AFTER"
                                                     : "INSTEAD OF";
    std::vector<std::string> follows, precedes;
    for (auto& q : t.follows) follows.push_back(qualifiedTrigger(q, unit.owner));
    for (auto& q : t.precedes) precedes.push_back(qualifiedTrigger(q, unit.owner));
    // The header as written after TRIGGER, up to the WHEN clause or the block.
    const size_t descStart = std::min(unit.source.find_first_of(" \t\n"), unit.source.size());
    const size_t descEnd = std::min(src.whenOffset, src.blockOffset);
    const std::string description =
        descEnd > descStart ? trimmed(unit.source.substr(descStart + 1, descEnd - descStart - 1))
                            : std::string();
    auto put = db.prepare(
        "INSERT INTO ruvo_triggers VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
        "?14, ?15, ?16, ?17, ?18)");
    bindText(put.get(), 1, unit.owner);
    bindText(put.get(), 2, unit.name);
    bindText(put.get(), 3, tableOwner);
    bindText(put.get(), 4, table);
    bindText(put.get(), 5, baseType);
    bindText(put.get(), 6, timing);
    sqlite3_bind_int(put.get(), 7, t.forEachRow || t.timing == Timing::InsteadOf);
    sqlite3_bind_int(put.get(), 8, t.onInsert);
    sqlite3_bind_int(put.get(), 9, t.onUpdate);
    sqlite3_bind_int(put.get(), 10, t.onDelete);
    bindText(put.get(), 11, joined(t.updateColumns));
    bindText(put.get(), 12,
             "REFERENCING NEW AS " + t.referencingNew + " OLD AS " + t.referencingOld);
    if (src.whenClause.empty()) sqlite3_bind_null(put.get(), 13);
    else bindText(put.get(), 13, src.whenClause);
    bindText(put.get(), 14, t.enabled ? "ENABLED" : "DISABLED");
    bindText(put.get(), 15, description);
    bindText(put.get(), 16, unit.source.substr(std::min(src.blockOffset, unit.source.size())));
    bindText(put.get(), 17, joined(follows));
    bindText(put.get(), 18, joined(precedes));
    db.run(put.get());
}

void forgetTrigger(Database& db, const std::string& owner, const std::string& name) {
    auto st = db.prepare("DELETE FROM ruvo_triggers WHERE owner = ?1 AND name = ?2");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    db.run(st.get());
}

bool setTriggerEnabled(Database& db, const std::string& owner, const std::string& name,
                       bool enabled) {
    auto st = db.prepare("UPDATE ruvo_triggers SET status = ?3 WHERE owner = ?1 AND name = ?2");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, name);
    bindText(st.get(), 3, enabled ? "ENABLED" : "DISABLED");
    db.run(st.get());
    return sqlite3_changes(db.handle()) > 0;
}

std::vector<std::pair<std::string, std::string>> triggersOnTable(Database& db,
                                                                 const std::string& owner,
                                                                 const std::string& table) {
    auto st = db.prepare(
        "SELECT owner, name FROM ruvo_triggers WHERE table_owner = ?1 AND table_name = ?2");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, table);
    std::vector<std::pair<std::string, std::string>> out;
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        out.emplace_back(textAt(st.get(), 0), textAt(st.get(), 1));
    return out;
}

std::vector<TriggerEntry> enabledTriggers(Database& db, const std::string& owner,
                                          const std::string& table) {
    auto st = db.prepare(
        "SELECT owner, name, timing, for_each_row, on_insert, on_update, on_delete, "
        "update_columns, follows, precedes FROM ruvo_triggers WHERE table_owner = ?1 AND "
        "table_name = ?2 AND status = 'ENABLED' ORDER BY rowid");
    bindText(st.get(), 1, owner);
    bindText(st.get(), 2, table);
    std::vector<TriggerEntry> created;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        TriggerEntry e;
        e.owner = textAt(st.get(), 0);
        e.name = textAt(st.get(), 1);
        const std::string timing = textAt(st.get(), 2);
        e.timing = timing == "BEFORE"  ? TriggerTiming::Before
                   : timing == "AFTER" ? TriggerTiming::After
                                       : TriggerTiming::InsteadOf;
        e.row = sqlite3_column_int(st.get(), 3) != 0;
        e.onInsert = sqlite3_column_int(st.get(), 4) != 0;
        e.onUpdate = sqlite3_column_int(st.get(), 5) != 0;
        e.onDelete = sqlite3_column_int(st.get(), 6) != 0;
        e.updateColumns = split(textAt(st.get(), 7));
        e.follows = split(textAt(st.get(), 8));
        e.precedes = split(textAt(st.get(), 9));
        created.push_back(std::move(e));
    }
    // FOLLOWS and PRECEDES order triggers of the same timing point; the rest keep creation
    // order. Each round places the first trigger whose predecessors are all placed; a cycle
    // (which CREATE cannot make) falls back to creation order.
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < created.size(); ++i) index[created[i].owner + "." + created[i].name] = i;
    std::vector<std::vector<size_t>> after(created.size());  // after[i]: must come before i
    for (size_t i = 0; i < created.size(); ++i) {
        for (auto& f : created[i].follows)
            if (auto it = index.find(f); it != index.end()) after[i].push_back(it->second);
        for (auto& p : created[i].precedes)
            if (auto it = index.find(p); it != index.end()) after[it->second].push_back(i);
    }
    std::vector<TriggerEntry> ordered;
    std::vector<bool> placed(created.size(), false);
    while (ordered.size() < created.size()) {
        size_t pick = created.size();
        for (size_t i = 0; i < created.size() && pick == created.size(); ++i) {
            if (placed[i]) continue;
            bool ready =
                std::all_of(after[i].begin(), after[i].end(), [&](size_t k) { return placed[k]; });
            if (ready) pick = i;
        }
        if (pick == created.size())
            pick = size_t(std::find(placed.begin(), placed.end(), false) - placed.begin());
        placed[pick] = true;
        ordered.push_back(created[pick]);
    }
    return ordered;
}

}  // namespace ruvo::engine
