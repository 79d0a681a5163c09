// Run-time side of embedded SQL; see sql_nodes.h.
#include "runtime/sql_nodes.h"

#include "runtime/fetch_rules.h"
#include "syntax/parser.h"

#include <algorithm>

namespace ruvo::engine {

SqlExecutor& executorOf(Frame& f) {
    if (!f.session->sql) throw oraError(942);
    return *f.session->sql;
}

// SQL% attributes follow every SELECT INTO and DML, also one that failed on its row count.
void setImplicitCursor(SessionState& s, int found, long long rows) {
    s.sqlFound = found;
    s.sqlRowCount = rows;
}

namespace {

Value rowRecord(const TypePtr& type, const std::vector<Value>& row) {
    auto rec = std::make_shared<Record>();
    rec->type = type;
    rec->fields.reserve(type->fields.size());
    for (size_t i = 0; i < type->fields.size(); ++i)
        rec->fields.push_back(i < row.size() ? fetchedValue(row[i], *type->fields[i].type)
                                             : Value());
    return Value::ofRec(std::move(rec));
}

// The width of a dynamic query's row: from its first row, else as the SQL layer describes it;
// -1 when neither can tell.
int dynamicWidth(SqlExecutor& executor, const ast::SqlStatement& sql, const SqlBindValues& binds,
                 const std::vector<std::vector<Value>>& rows) {
    if (!rows.empty()) return int(rows.front().size());
    try {
        return int(executor.describe(sql, binds).size());
    } catch (const OraError&) {
        return -1;
    }
}

}  // namespace

TypePtr typeOfColumn(const SqlColumn& c) {
    const std::string& t = c.dataType;
    if (t.empty()) return types::null();
    auto made = std::make_shared<TypeInfo>();
    if (t == "NUMBER" || t == "INTEGER" || t == "FLOAT" || t == "DECIMAL") {
        if (t != "INTEGER" && c.precision < 0 && c.scale < 0) return types::number();
        made->kind = TKind::Num;
        made->name = "NUMBER";
        made->precision = c.precision > 0 ? int(c.precision) : 0;
        made->hasScale = t == "INTEGER" || c.precision > 0 || c.scale >= 0;
        made->scale = c.scale > 0 ? int(c.scale) : 0;
        return made;
    }
    if (t == "DATE" || t.rfind("TIMESTAMP", 0) == 0) return types::date();
    if (t == "CHAR" || t == "NCHAR") {
        made->kind = TKind::Char;
        made->name = "CHAR";
        made->maxLen = int32_t(c.length > 0 ? c.length : 1);
        return made;
    }
    made->kind = TKind::Str;
    made->name = "VARCHAR2";
    if (t == "VARCHAR2" || t == "VARCHAR" || t == "NVARCHAR2") made->maxLen = int32_t(c.length);
    return made;
}

TypePtr recordOfColumns(const std::string& name, const std::vector<SqlColumn>& columns) {
    auto rec = std::make_shared<TypeInfo>();
    rec->kind = TKind::Rec;
    rec->name = name;
    for (auto& c : columns) rec->fields.push_back(FieldInfo{c.name, typeOfColumn(c), {}});
    return rec;
}

// ---------------------------------------------------------------------------------------------
// Binds and targets

void SqlBinds::read(Frame& f, Lease& lease) const {
    SqlBindValues* out = &buffer;
    if (busy) {
        lease.local.names = buffer.names;
        out = &lease.local;
    } else {
        busy = true;
    }
    lease.values = out;
    out->values.resize(exprs.size());
    for (size_t i = 0; i < exprs.size(); ++i) {
        Value tmp;
        const Value& v = exprs[i]->evalRef(f, tmp);
        if (&v == &tmp) out->values[i] = std::move(tmp);
        else out->values[i] = v;
    }
}

size_t RowTargets::width() const {
    if (!record) return targets.size();
    const TypePtr& row = bulk ? types[0]->element : types[0];
    return row->fields.size();
}

void RowTargets::assign(Frame& f, const std::vector<Value>& row) const {
    if (record) {
        targets[0]->store(f, rowRecord(types[0], row));
        return;
    }
    for (size_t i = 0; i < targets.size() && i < row.size(); ++i)
        targets[i]->store(f, fetchedValue(row[i], *types[i]));
}

void RowTargets::assignBulk(Frame& f, const std::vector<std::vector<Value>>& rows, size_t from,
                            size_t to) const {
    for (size_t t = 0; t < targets.size(); ++t) {
        const TypePtr& collType = types[t];
        Value coll;
        if (append) {
            Value* now = targets[t]->locate(f, false);
            if (now && now->kind() == VKind::Coll && !now->coll().atomicNull) coll = *now;
        }
        if (coll.isNull()) coll = makeEmptyCollection(collType);
        Collection& c = coll.mutableColl();
        const TypePtr& element = collType->element;
        for (size_t r = from; r < to; ++r) {
            if (record) c.append(rowRecord(element, rows[r]));
            else c.append(t < rows[r].size() ? fetchedValue(rows[r][t], *element) : Value());
        }
        targets[t]->store(f, std::move(coll));
    }
}

// ---------------------------------------------------------------------------------------------
// Statements of the implicit cursor

Ctl SqlExecStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    SqlExecutor& executor = executorOf(f);
    SqlBinds::Lease lease(binds);
    binds.read(f, lease);
    SqlResult r;
    try {
        r = executor.execute(*sql, *lease.values);
    } catch (const OraError& e) {
        if (e.code == 1403) setImplicitCursor(s, 0, 0);
        else if (e.code == 1422) setImplicitCursor(s, 1, 1);
        throw;
    }
    if (!query && sql->kind != ast::SqlKind::Insert && sql->kind != ast::SqlKind::Update &&
        sql->kind != ast::SqlKind::Delete && sql->kind != ast::SqlKind::Merge)
        return Ctl::Normal;
    setImplicitCursor(s, r.rowsAffected > 0 ? 1 : 0, r.rowsAffected);
    if (into.empty()) return Ctl::Normal;
    if (into.bulk) into.assignBulk(f, r.rows, 0, r.rows.size());
    else if (!r.rows.empty()) into.assign(f, r.rows.front());
    return Ctl::Normal;
}

// ---------------------------------------------------------------------------------------------
// Cursors

std::shared_ptr<CursorState> CursorSource::run(Frame& f) const {
    SqlExecutor& executor = executorOf(f);
    auto state = std::make_shared<CursorState>();
    if (dynamicText) {
        Value text = dynamicText->eval(f);
        auto parsed = parseDynamicSql(text.isNull() ? std::string() : strOf(text));
        SqlBindValues binds = parsed->binds;
        if (usingValues.size() < binds.names.size()) throw oraError(1008);
        if (usingValues.size() > binds.names.size()) throw oraError(1006);
        for (auto& u : usingValues) binds.values.push_back(u->eval(f));
        const ast::SqlStatement& sql = parsed->unit->as<ast::SqlUnit>().sql;
        state->rows = executor.execute(sql, binds).rows;
        state->columns = dynamicWidth(executor, sql, binds, state->rows);
    } else {
        Frame* homeFrame = package ? f.session->packageFrame(f, *package) : f.atLevel(hops);
        if (!homeFrame) throw PendingRaise{};
        Frame& home = *homeFrame;
        for (size_t i = 0; i < cursor->params.size(); ++i) {
            const ParamInfo& p = cursor->params[i];
            Value v = i < args.size() && args[i] ? args[i]->eval(f)
                      : p.defaultValue           ? p.defaultValue->eval(home)
                                                 : Value();
            home.slots[p.slot] = coerce(std::move(v), *p.type);
        }
        SqlBinds::Lease lease(cursor->binds);
        cursor->binds.read(home, lease);
        state->rows = executor.execute(*cursor->sql, *lease.values).rows;
        if (cursor->rowType) state->columns = int(cursor->rowType->fields.size());
    }
    state->open = true;
    return state;
}

CursorState* CursorRef::state(Frame& f) const {
    Value* v = slot->locate(f, false);
    if (!v || v->kind() != VKind::Cursor) return nullptr;
    return &v->cursor();
}

CursorState& CursorRef::openState(Frame& f) const {
    CursorState* c = state(f);
    if (!c || !c->open) throw oraError(1001);
    return *c;
}

Ctl OpenCursorStmt::exec(Frame& f) const {
    if (!cursor.variable) {
        if (CursorState* c = cursor.state(f); c && c->open) throw oraError(6511);
    }
    auto state = source.run(f);
    cursor.slot->store(f, Value::ofCursor(std::move(state)));
    return Ctl::Normal;
}

Ctl FetchStmt::exec(Frame& f) const {
    CursorState& c = cursor.openState(f);
    if (c.columns >= 0)
        if (auto e = fetchWidthError(into.width(), into.record, size_t(c.columns))) throw *e;
    if (into.bulk) {
        // %NOTFOUND turns TRUE with the fetch that returns fewer rows than asked for.
        size_t n = c.rows.size() - c.next;
        bool full = false;
        if (limit) {
            Value l = limit->eval(f);
            if (l.isNull()) throw valueError();
            int32_t lim = intOf(l);
            if (lim <= 0) throw oraError(1722);
            full = n >= size_t(lim);
            n = std::min(n, size_t(lim));
        }
        into.assignBulk(f, c.rows, c.next, c.next + n);
        c.next += n;
        c.rowCount += (long long)n;
        c.found = full ? 1 : 0;
        return Ctl::Normal;
    }
    if (c.next >= c.rows.size()) {
        c.found = 0;
        return Ctl::Normal;
    }
    into.assign(f, c.rows[c.next]);
    c.next++;
    c.rowCount++;
    c.found = 1;
    return Ctl::Normal;
}

Ctl CloseStmt::exec(Frame& f) const {
    CursorState& c = cursor.openState(f);
    c.open = false;
    c.rows.clear();
    c.rows.shrink_to_fit();
    return Ctl::Normal;
}

Value CursorAttrExpr::eval(Frame& f) const {
    if (attr == CursorAttr::IsOpen) {
        CursorState* c = cursor.state(f);
        return Value::ofBool(c && c->open);
    }
    CursorState& c = cursor.openState(f);
    if (attr == CursorAttr::RowCount) return Value::ofNum(Number(int64_t(c.rowCount)));
    if (c.found < 0) return Value();
    return Value::ofBool((c.found == 1) == (attr == CursorAttr::Found));
}

Ctl CursorForStmt::exec(Frame& f) const {
    CursorState* named = nullptr;
    std::shared_ptr<CursorState> state;
    if (cursor.slot) {
        if (CursorState* c = cursor.state(f); c && c->open) throw oraError(6511);
        state = source.run(f);
        cursor.slot->store(f, Value::ofCursor(state));
        named = state.get();
    } else {
        state = source.run(f);
    }
    struct Closer {
        CursorState& c;
        ~Closer() {
            c.open = false;
            c.rows.clear();
        }
    } closer{*state};
    Ctl out = Ctl::Normal;
    while (state->next < state->rows.size()) {
        f.slots[recordSlot] = rowRecord(recordType, state->rows[state->next]);
        state->next++;
        state->rowCount++;
        state->found = 1;
        Ctl c = body.run(f);
        if (leave(f, c, out)) return out;
    }
    if (named) named->found = 0;
    return out;
}

}  // namespace ruvo::engine
