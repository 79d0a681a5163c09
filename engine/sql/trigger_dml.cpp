// DML on a table with enabled triggers. SQLite runs such a statement in pieces the translator
// kept apart (DmlShape): the rows it touches are found first, then each row is changed on its
// own between its BEFORE and AFTER row triggers, with BEFORE and AFTER statement triggers
// around it all, which is Oracle's firing order. A BEFORE EACH ROW trigger may change :NEW, so
// the row written is the one the triggers leave.
//
// While row triggers run, their table is mutating: a statement of theirs that reads or
// changes it fails with ORA-04091, except under a single-row INSERT … VALUES, as in Oracle. The
// whole statement, triggers included, runs under one statement savepoint, so an error anywhere
// undoes all it did.
#include "sql/codec.h"
#include "sql/sqlite_executor.h"

namespace ruvo::engine {

class SqliteExecutor::TriggeredDml {
public:
    TriggeredDml(SqliteExecutor& x, const ast::SqlStatement& statement, Prepared& p,
                 const SqlBindValues& binds)
        : x_(x), shape_(p.translation.dml), triggers_(p.triggers), binds_(binds) {
        own_.translation = p.translation;
        own_.bindIndex = p.bindIndex;
        first_ = int(own_.translation.binds.size()) + 1;
        wantRows_ = !statement.into.empty();
        rel_ = x.schema_.relation(shape_.owner, shape_.table);
        if (!rel_) throw OraError(942, "table or view does not exist");
        const auto& t = statement.tokens;
        event_ = t[0].isWord("INSERT")   ? DmlEvent::Insert
                 : t[0].isWord("UPDATE") ? DmlEvent::Update
                                         : DmlEvent::Delete;
    }

    SqlResult run() {
        if (rel_->type == "VIEW") {
            insteadOf();
            return std::move(result_);
        }
        fire(TriggerTiming::Before, false, nullptr, nullptr);
        switch (event_) {
        case DmlEvent::Insert: insertRows(); break;
        case DmlEvent::Update: updateRows(); break;
        case DmlEvent::Delete: deleteRows(); break;
        }
        fire(TriggerTiming::After, false, nullptr, nullptr);
        return std::move(result_);
    }

private:
    SqliteExecutor& x_;
    DmlShape shape_;
    std::vector<TriggerEntry> triggers_;
    const SqlBindValues& binds_;
    Prepared own_;  // the statement's translation and binds, safe from the cache's churn
    const Relation* rel_ = nullptr;
    DmlEvent event_ = DmlEvent::Insert;
    int first_ = 1;  // the first slot after the statement's own
    bool wantRows_ = false;
    SqlResult result_;

    // Row triggers see their table mutating for as long as they run.
    struct Mutating {
        std::vector<std::string>& list;
        bool on;
        Mutating(std::vector<std::string>& l, const std::string& table, bool mark)
            : list(l), on(mark) {
            if (on) list.push_back(table);
        }
        ~Mutating() {
            if (on) list.pop_back();
        }
    };

    void fire(TriggerTiming timing, bool row, std::vector<Value>* newRow,
              const std::vector<Value>* oldRow) {
        Mutating mutating(x_.mutating_, rel_->sqlite,
                          row && timing != TriggerTiming::InsteadOf &&
                              !(event_ == DmlEvent::Insert && shape_.singleRow));
        TriggerFiring firing{event_, &shape_.setColumns, newRow, oldRow};
        for (auto& t : triggers_)
            if (t.timing == timing && t.row == row && t.firesOn(event_, shape_.setColumns))
                x_.fireTrigger(t.owner, t.name, firing);
    }

    // A statement over the same bind slots as the DML, with them bound.
    Database::Statement statement(const std::string& sql) {
        Database::Statement st = x_.db_.prepare(sql);
        x_.bindValues(own_, binds_, st.get());
        return st;
    }

    std::vector<std::vector<Value>> rows(sqlite3_stmt* st) {
        std::vector<std::vector<Value>> out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<Value> row(size_t(sqlite3_column_count(st)));
            for (size_t i = 0; i < row.size(); ++i) row[i] = sqlcodec::column(st, int(i));
            out.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            OraError e = x_.db_.error(rc);
            sqlite3_reset(st);
            throw e;
        }
        sqlite3_reset(st);
        return out;
    }

    // Runs a change of one row; what its RETURNING gives is the statement's for that row.
    void change(sqlite3_stmt* st) {
        auto returned = rows(st);
        if (wantRows_ && !shape_.returning.empty())
            for (auto& r : returned) result_.rows.push_back(std::move(r));
    }

    std::string slot(int k) const { return "?" + std::to_string(first_ + k); }

    std::string columns(const std::string& qualifier) const {
        std::string out;
        for (auto& c : rel_->columns)
            out += (out.empty() ? "" : ", ") + qualifier + quoteIdentifier(c.name);
        return out;
    }

    // The table's rows the statement's WHERE picks: rowid first (a view has none), then every
    // column, then what else is asked for.
    std::vector<std::vector<Value>> targetRows(const std::string& more = {}) {
        const std::string rowid = rel_->type == "VIEW" ? "NULL" : shape_.alias + ".rowid";
        auto st =
            statement("SELECT " + rowid + ", " + columns(shape_.alias + ".") + more + " FROM " +
                      shape_.target + (shape_.where.empty() ? "" : " WHERE " + shape_.where));
        return rows(st.get());
    }

    // DML on a view: each row it would change goes to the INSTEAD OF triggers, which do the
    // work; the view itself is never written.
    void insteadOf() {
        if (event_ == DmlEvent::Insert) {
            auto source = statement(shape_.rows);
            for (auto& given : rows(source.get())) {
                std::vector<Value> row(rel_->columns.size());
                for (size_t k = 0; k < shape_.columns.size() && k < given.size(); ++k)
                    for (size_t i = 0; i < rel_->columns.size(); ++i)
                        if (rel_->columns[i].name == shape_.columns[k]) row[i] = given[k];
                fire(TriggerTiming::InsteadOf, true, &row, nullptr);
                ++result_.rowsAffected;
            }
            return;
        }
        std::string more;
        for (auto& v : shape_.setValues) {
            if (v.empty()) throw OraError(3001, "unimplemented feature");
            more += ", " + v;
        }
        const size_t width = rel_->columns.size();
        for (auto& target : targetRows(more)) {
            std::vector<Value> old(target.begin() + 1, target.begin() + 1 + long(width));
            std::vector<Value> row = old;
            for (size_t k = 0; k < shape_.setColumns.size(); ++k)
                for (size_t i = 0; i < width; ++i)
                    if (rel_->columns[i].name == shape_.setColumns[k])
                        row[i] = target[1 + width + k];
            fire(TriggerTiming::InsteadOf, true, event_ == DmlEvent::Update ? &row : nullptr, &old);
            ++result_.rowsAffected;
        }
    }

    // The columns the INSERT does not name take their defaults, as SQLite would give them.
    std::vector<Value> defaults() {
        std::string table = rel_->sqlite.substr(1, rel_->sqlite.size() - 2);
        auto info = x_.db_.prepare("SELECT dflt_value FROM pragma_table_info(?1) ORDER BY cid");
        bindText(info.get(), 1, table);
        std::string select;
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            const unsigned char* d = sqlite3_column_text(info.get(), 0);
            select += std::string(select.empty() ? "SELECT " : ", ") +
                      (d ? "(" + std::string(reinterpret_cast<const char*>(d)) + ")" : "NULL");
        }
        auto st = x_.db_.prepare(select);
        auto values = rows(st.get());
        return values.empty() ? std::vector<Value>(rel_->columns.size()) : values[0];
    }

    void insertRows() {
        auto source = statement(shape_.rows);
        auto given = rows(source.get());
        std::vector<Value> base = defaults();
        base.resize(rel_->columns.size());
        std::vector<size_t> positions;
        for (auto& c : shape_.columns)
            for (size_t i = 0; i < rel_->columns.size(); ++i)
                if (rel_->columns[i].name == c) positions.push_back(i);
        std::string values;
        for (size_t i = 0; i < rel_->columns.size(); ++i) values += (i ? ", " : "") + slot(int(i));
        auto put = statement("INSERT INTO " + shape_.target + " (" + columns("") + ") VALUES (" +
                             values + ")" + shape_.returning);
        for (auto& g : given) {
            std::vector<Value> row = base;
            for (size_t k = 0; k < positions.size() && k < g.size(); ++k) row[positions[k]] = g[k];
            fire(TriggerTiming::Before, true, &row, nullptr);
            for (size_t i = 0; i < row.size(); ++i)
                sqlcodec::bind(put.get(), first_ + int(i), row[i]);
            change(put.get());
            ++result_.rowsAffected;
            fire(TriggerTiming::After, true, &row, nullptr);
        }
    }

    void updateRows() {
        // The statement's own SET for one row, then, if BEFORE EACH ROW triggers ran, the row
        // as they left it.
        auto set = statement("UPDATE " + shape_.target + shape_.set + " WHERE " + shape_.alias +
                             ".rowid = " + slot(0) + " RETURNING " + columns(""));
        std::string assign;
        for (size_t i = 0; i < rel_->columns.size(); ++i)
            assign +=
                (i ? ", " : "") + quoteIdentifier(rel_->columns[i].name) + " = " + slot(int(i) + 1);
        auto rewrite = statement("UPDATE " + shape_.target + " SET " + assign + " WHERE " +
                                 shape_.alias + ".rowid = " + slot(0) + shape_.returning);
        Database::Statement returning{nullptr, sqlite3_finalize};
        if (!shape_.returning.empty())
            returning = statement("SELECT " + shape_.returning.substr(11) + " FROM " +
                                  shape_.target + " WHERE " + shape_.alias + ".rowid = " + slot(0));
        const bool beforeRow = hasRowTriggers(TriggerTiming::Before);
        for (auto& target : targetRows()) {
            const Value rowid = target[0];
            std::vector<Value> old(target.begin() + 1, target.end());
            sqlcodec::bind(set.get(), first_, rowid);
            auto changed = rows(set.get());
            if (changed.empty()) continue;
            std::vector<Value> row = changed[0];
            fire(TriggerTiming::Before, true, &row, &old);
            if (beforeRow) {
                sqlcodec::bind(rewrite.get(), first_, rowid);
                for (size_t i = 0; i < row.size(); ++i)
                    sqlcodec::bind(rewrite.get(), first_ + 1 + int(i), row[i]);
                change(rewrite.get());
            } else if (returning) {
                sqlcodec::bind(returning.get(), first_, rowid);
                change(returning.get());
            }
            ++result_.rowsAffected;
            fire(TriggerTiming::After, true, &row, &old);
        }
    }

    void deleteRows() {
        auto remove = statement("DELETE FROM " + shape_.target + " WHERE " + shape_.alias +
                                ".rowid = " + slot(0) + shape_.returning);
        for (auto& target : targetRows()) {
            std::vector<Value> old(target.begin() + 1, target.end());
            fire(TriggerTiming::Before, true, nullptr, &old);
            sqlcodec::bind(remove.get(), first_, target[0]);
            change(remove.get());
            ++result_.rowsAffected;
            fire(TriggerTiming::After, true, nullptr, &old);
        }
    }

    bool hasRowTriggers(TriggerTiming timing) const {
        for (auto& t : triggers_)
            if (t.timing == timing && t.row && t.firesOn(event_, shape_.setColumns)) return true;
        return false;
    }
};

void SqliteExecutor::checkNotMutating(const Prepared& p) const {
    for (const std::string& table : mutating_) {
        if (p.translation.sql.find(table) == std::string::npos) continue;
        std::string shown = table.substr(1, table.size() - 2);
        if (size_t dollar = shown.find('$'); dollar != std::string::npos) shown[dollar] = '.';
        throw OraError(4091, "table " + shown + " is mutating, trigger/function may not see it");
    }
}

SqlResult SqliteExecutor::runWithTriggers(const ast::SqlStatement& statement, Prepared& p,
                                          const SqlBindValues& binds) {
    TriggeredDml dml(*this, statement, p, binds);
    lockForWriting(Database::LockWait{});
    statementSavepoint("SAVEPOINT ruvo_statement");
    SqlResult result;
    try {
        result = dml.run();
    } catch (...) {
        statementSavepoint("ROLLBACK TO ruvo_statement");
        statementSavepoint("RELEASE ruvo_statement");
        throw;
    }
    statementSavepoint("RELEASE ruvo_statement");
    if (!statement.into.empty() && !statement.bulkCollect && result.rows.size() > 1)
        throw OraError(1422, "exact fetch returns more than requested number of rows");
    return result;
}

}  // namespace ruvo::engine
