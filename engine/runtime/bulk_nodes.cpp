// Run-time side of FORALL; see bulk_nodes.h.
#include "runtime/bulk_nodes.h"

namespace ruvo::engine {

namespace types {

const TypePtr& bulkRowCount() {
    static const TypePtr t = [] {
        auto c = std::make_shared<TypeInfo>();
        c->kind = TKind::Coll;
        c->name = "BULK_ROWCOUNT";
        c->collKind = CollKind::Assoc;
        c->element = number();
        return TypePtr(c);
    }();
    return t;
}

const TypePtr& bulkExceptions() {
    static const TypePtr t = [] {
        auto rec = std::make_shared<TypeInfo>();
        rec->kind = TKind::Rec;
        rec->name = "BULK_EXCEPTION";
        rec->fields = {FieldInfo{"ERROR_INDEX", plsInteger(), {}},
                       FieldInfo{"ERROR_CODE", plsInteger(), {}}};
        auto c = std::make_shared<TypeInfo>();
        c->kind = TKind::Coll;
        c->name = "BULK_EXCEPTIONS";
        c->collKind = CollKind::Assoc;
        c->element = rec;
        return TypePtr(c);
    }();
    return t;
}

}  // namespace types

// The index values in the order the statement runs with them. The collection of INDICES OF /
// VALUES OF is read once, before the first run.
std::vector<int32_t> ForallStmt::indices(Frame& f) const {
    std::vector<int32_t> out;
    int32_t lo = 0, hi = 0;
    const bool bounded = low && high;
    if (bounded && (!low->evalInt(f, lo) || !high->evalInt(f, hi))) throw valueError();
    if (bounds == Bounds::Range) {
        for (int64_t i = lo; i <= hi; ++i) out.push_back(int32_t(i));
        return out;
    }
    Value tmp;
    const Value& c = collection->evalRef(f, tmp);
    if (c.isNull() || c.kind() != VKind::Coll) return out;
    if (c.coll().atomicNull) throw oraError(6531);
    c.coll().forEach([&](const CollKey& k, const Value& v) {
        if (bounds == Bounds::IndicesOf) {
            if (!bounded || (k.i >= lo && k.i <= hi)) out.push_back(int32_t(k.i));
            return;
        }
        if (v.isNull())
            throw OraError(22160, "element at index [" + std::to_string(k.i) + "] does not exist");
        out.push_back(intOf(v));
    });
    return out;
}

// Each run's row count goes to SQL%BULK_ROWCOUNT under its index; SQL%ROWCOUNT ends as their
// sum. Without SAVE EXCEPTIONS the first failure ends the statement (the runs before it keep
// their changes); with it the failures are collected and ORA-24381 follows the last run.
Ctl ForallStmt::exec(Frame& f) const {
    SessionState& s = *f.session;
    Value rowCounts = makeEmptyCollection(types::bulkRowCount());
    Value failures = makeEmptyCollection(types::bulkExceptions());
    s.bulkRowCount = Value();
    s.bulkExceptions = Value();
    if (returning)
        for (size_t t = 0; t < returning->targets.size(); ++t)
            returning->targets[t]->store(f, makeEmptyCollection(returning->types[t]));
    std::vector<int32_t> runs = indices(f);
    long long total = 0;
    Value& index = f.slots[slot];
    struct Publish {
        SessionState& s;
        Value& rowCounts;
        Value& failures;
        long long& total;
        ~Publish() {
            s.bulkRowCount = rowCounts;
            s.bulkExceptions = failures;
            s.sqlRowCount = total;
            s.sqlFound = total > 0 ? 1 : 0;
        }
    } publish{s, rowCounts, failures, total};
    for (size_t n = 0; n < runs.size(); ++n) {
        index.setInt(runs[n]);
        s.sqlRowCount = 0;
        try {
            body->exec(f);
        } catch (const OraError& e) {
            if (!saveExceptions) throw;
            Value failure = makeRecord(types::bulkExceptions()->element);
            failure.mutableRec().fields[0] = Value::ofInt(int32_t(n + 1));
            failure.mutableRec().fields[1] = Value::ofInt(e.code);
            failures.mutableColl().append(std::move(failure));
            rowCounts.mutableColl().set(CollKey{false, runs[n], {}}, Value::ofInt(0));
            continue;
        }
        long long rows = s.sqlRowCount < 0 ? 0 : s.sqlRowCount;
        total += rows;
        rowCounts.mutableColl().set(CollKey{false, runs[n], {}},
                                    Value::ofNum(Number(int64_t(rows))));
    }
    if (failures.coll().count() > 0) throw oraError(24381);
    return Ctl::Normal;
}

Value BulkAttrExpr::eval(Frame& f) const {
    const Value& v = exceptions ? f.session->bulkExceptions : f.session->bulkRowCount;
    if (v.isNull())
        return makeEmptyCollection(exceptions ? types::bulkExceptions() : types::bulkRowCount());
    return v;
}

}  // namespace ruvo::engine
