// The ordered string aggregate behind LISTAGG; see listagg.h.
#include "sql/listagg.h"

#include "sql/codec.h"
#include "sql/database.h"
#include "sql/functions.h"
#include "values/functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <vector>

namespace ruvo::engine {

namespace {

// Oracle's limit for a VARCHAR2 in SQL.
constexpr size_t kMaxResultBytes = 4000;

struct Row {
    std::string value;
    std::vector<Value> keys;
};

// The rows of one group, or of the current window frame: SQLite removes rows from a frame in
// the order it added them, so the oldest is at the front.
struct Group {
    std::deque<Row> rows;
    std::string separator, directions;
    bool separatorSeen = false;
};

// a before b under the keys' directions and NULL placement.
bool before(const std::string& directions, const Row& a, const Row& b) {
    for (size_t k = 0; k < a.keys.size() && k < b.keys.size(); ++k) {
        const Value& x = a.keys[k];
        const Value& y = b.keys[k];
        bool desc = 2 * k < directions.size() && directions[2 * k] == 'D';
        bool nullsFirst = 2 * k + 1 < directions.size() && directions[2 * k + 1] == 'F';
        if (x.isNull() || y.isNull()) {
            if (x.isNull() && y.isNull()) continue;
            return x.isNull() == nullsFirst;
        }
        int c = compareValues(x, y);
        if (c != 0) return desc ? c > 0 : c < 0;
    }
    return false;
}

Group* groupOf(sqlite3_context* ctx, bool create) {
    auto** slot = static_cast<Group**>(sqlite3_aggregate_context(ctx, create ? sizeof(Group*) : 0));
    if (!slot) return nullptr;
    if (!*slot && create) *slot = new Group;
    return *slot;
}

void step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guardedCallback(ctx, [&] {
        Group* g = groupOf(ctx, true);
        if (!g) throw std::bad_alloc();
        if (!g->separatorSeen) {
            g->separatorSeen = true;
            Value sep = sqlcodec::fromSqlite(argv[1]);
            if (!sep.isNull()) g->separator = sep.asStr();
            Value dirs = sqlcodec::fromSqlite(argv[2]);
            if (!dirs.isNull()) g->directions = dirs.asStr();
        }
        Row row;
        Value v = sqlcodec::fromSqlite(argv[0]);
        // A NULL value takes no place in the list, but stays in the frame for inverse().
        if (v.kind() == VKind::Str) row.value = v.asStr();
        else if (v.kind() == VKind::Date) row.value = toChar(v.asDate());
        else if (!v.isNull()) row.value = v.toNumber().toString();
        for (int i = 3; i < argc; ++i) row.keys.push_back(sqlcodec::fromSqlite(argv[i]));
        g->rows.push_back(std::move(row));
    });
}

void inverse(sqlite3_context* ctx, int, sqlite3_value**) {
    if (Group* g = groupOf(ctx, false); g && !g->rows.empty()) g->rows.pop_front();
}

void value(sqlite3_context* ctx) {
    guardedCallback(ctx, [&] {
        Group* g = groupOf(ctx, false);
        if (!g) {
            sqlite3_result_null(ctx);
            return;
        }
        std::vector<const Row*> order;
        for (const Row& r : g->rows)
            if (!r.value.empty()) order.push_back(&r);
        std::stable_sort(order.begin(), order.end(),
                         [&](const Row* a, const Row* b) { return before(g->directions, *a, *b); });
        std::string out;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i) out += g->separator;
            out += order[i]->value;
            if (out.size() > kMaxResultBytes)
                throw OraError(1489, "result of string concatenation is too long");
        }
        sqlcodec::result(ctx, out.empty() ? Value() : Value::ofStr(std::move(out)));
    });
}

void finish(sqlite3_context* ctx) {
    value(ctx);
    if (Group* g = groupOf(ctx, false)) delete g;
}

}  // namespace

void registerListagg(Database& db) {
    sqlite3_create_window_function(db.handle(), "ora_listagg", -1, SQLITE_UTF8, nullptr, step,
                                   finish, value, inverse, nullptr);
}

}  // namespace ruvo::engine
