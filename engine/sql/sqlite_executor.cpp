// Execution of SQL statements on the session's connection; see sqlite_executor.h.
#include "sql/sqlite_executor.h"

#include "sql/codec.h"

#include <algorithm>
#include <cstdlib>

namespace ruvo::engine {

namespace {

const std::string* findBind(const std::vector<Bind>* binds, const std::string& name) {
    if (!binds) return nullptr;
    for (auto& b : *binds)
        if (b.name == name) return &b.name;
    return nullptr;
}

// The first depth-0 occurrence of `word` in the statement's tokens from `from`, or tokens.size().
size_t topLevelWord(const std::vector<Token>& t, const char* word, size_t from = 0) {
    int depth = 0;
    for (size_t i = from; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        else if (t[i].isSymbol(")")) --depth;
        else if (depth == 0 && t[i].isWord(word)) return i;
    }
    return t.size();
}

// NOWAIT or WAIT n after the token at `at` (the rest of FOR UPDATE …, LOCK TABLE … MODE);
// without either the session waits until the holder ends.
Database::LockWait lockWaitAfter(const std::vector<Token>& t, size_t at) {
    const size_t nowait = topLevelWord(t, "NOWAIT", at);
    if (nowait < t.size()) return std::chrono::milliseconds(0);
    const size_t wait = topLevelWord(t, "WAIT", at);
    if (wait + 1 >= t.size()) return std::nullopt;
    if (t[wait + 1].kind != TokenKind::Number)
        throw OraError(30005, "missing or invalid WAIT interval");
    const double seconds = std::atof(t[wait + 1].text.c_str());
    if (seconds < 0 || seconds > 2147483647.0)
        throw OraError(30005, "missing or invalid WAIT interval");
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// A query takes the write lock only with FOR UPDATE; DML always does, waiting for it.
std::optional<Database::LockWait> lockRequest(const std::vector<Token>& t, bool dml) {
    if (dml) return Database::LockWait{};
    for (size_t at = topLevelWord(t, "FOR"); at < t.size(); at = topLevelWord(t, "FOR", at + 1))
        if (at + 1 < t.size() && t[at + 1].isWord("UPDATE")) return lockWaitAfter(t, at + 2);
    return std::nullopt;
}

bool sameSignature(const std::vector<std::pair<TokenKind, std::string>>& sig,
                   const std::vector<Token>& tokens) {
    if (sig.size() != tokens.size()) return false;
    for (size_t i = 0; i < sig.size(); ++i)
        if (sig[i].first != tokens[i].kind || sig[i].second != tokens[i].text) return false;
    return true;
}

}  // namespace

SqlResult SqliteExecutor::execute(const ast::SqlStatement& statement, const SqlBindValues& binds) {
    if (!db_.inTransaction()) savepoints_.clear();
    using K = ast::SqlKind;
    const auto& t = statement.tokens;
    switch (statement.kind) {
    case K::Commit:
    case K::Rollback:
    case K::Savepoint: transactionControl(statement); return {};
    case K::SetTransaction: return {};
    case K::LockTable: lockForWriting(lockWaitAfter(t, topLevelWord(t, "MODE"))); return {};
    case K::Merge: return runMerge(statement, binds);
    case K::Select:
    case K::Insert:
    case K::Update:
    case K::Delete: break;
    case K::Other:
        if (!t.empty() && (t[0].isWord("SELECT") || t[0].isWord("WITH") || t[0].isWord("INSERT") ||
                           t[0].isWord("UPDATE") || t[0].isWord("DELETE") || t[0].isSymbol("(")))
            break;
        if (!t.empty() &&
            (t[0].isWord("COMMIT") || t[0].isWord("ROLLBACK") || t[0].isWord("SAVEPOINT"))) {
            transactionControl(statement);
            return {};
        }
        if (!t.empty() && t[0].isWord("MERGE")) return runMerge(statement, binds);
        runDdl(db_, schema_, catalog_, hooks, t);
        savepoints_.clear();
        return {};
    }
    Prepared& p = prepared(statement, binds);
    if (!mutating_.empty()) checkNotMutating(p);
    if (p.statement) bindValues(p, binds);
    bool dml = !(t[0].isWord("SELECT") || t[0].isWord("WITH") || t[0].isSymbol("("));
    try {
        if (!p.translation.pieces.empty()) return runPieces(p, binds);
        if (dml && !p.triggers.empty() && fireTrigger) return runWithTriggers(statement, p, binds);
        return runPrepared(statement, p, dml);
    } catch (const OraError& e) {
        // SQLite reports a NULL that UPDATE writes into a NOT NULL column as one INSERT writes.
        const std::string insertText = "cannot insert NULL into ";
        if (e.code != 1400 || !t[0].isWord("UPDATE") || e.message.rfind(insertText, 0) != 0) throw;
        throw OraError(1407, "cannot update " + e.message.substr(insertText.size()) + " to NULL");
    }
}

bool SqliteExecutor::isQueryOrDml(const ast::SqlStatement& statement) {
    using K = ast::SqlKind;
    const auto& t = statement.tokens;
    switch (statement.kind) {
    case K::Select:
    case K::Insert:
    case K::Update:
    case K::Delete: return true;
    case K::Other:
        return !t.empty() &&
               (t[0].isWord("SELECT") || t[0].isWord("WITH") || t[0].isWord("INSERT") ||
                t[0].isWord("UPDATE") || t[0].isWord("DELETE") || t[0].isSymbol("("));
    default: return false;
    }
}

SqlColumn SqliteExecutor::columnOf(const ColumnInfo& c) {
    return SqlColumn{c.name, c.dataType, c.length, c.precision, c.scale};
}

std::vector<SqlColumn> SqliteExecutor::describe(const ast::SqlStatement& statement,
                                                const SqlBindValues& binds) {
    if (!isQueryOrDml(statement)) return {};
    Prepared& p = prepared(statement, binds);
    sqlite3_stmt* st = p.statement.get();
    std::vector<SqlColumn> out;
    if (!st) return out;  // DML left to INSTEAD OF triggers
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        SqlColumn c;
        c.name = size_t(i) < p.translation.columns.size() ? p.translation.columns[size_t(i)]
                                                          : sqlite3_column_name(st, i);
        // A plain column keeps its table's Oracle type; an expression has none.
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (table && origin) {
            std::string t = table;
            size_t dollar = t.find('$');
            if (dollar != std::string::npos)
                if (const Relation* r = schema_.relation(t.substr(0, dollar), t.substr(dollar + 1)))
                    if (const ColumnInfo* info = r->column(origin)) {
                        SqlColumn typed = columnOf(*info);
                        typed.name = c.name;
                        c = typed;
                    }
        }
        out.push_back(std::move(c));
    }
    return out;
}

void SqliteExecutor::setCurrentUser(const std::string& user) { db_.setCurrentUser(user); }

std::optional<std::string> SqliteExecutor::relationType(const std::string& owner,
                                                        const std::string& name) {
    const Relation* r = schema_.relation(owner == db_.user() ? std::string() : owner, name);
    if (!r) return std::nullopt;
    return r->type;
}

std::optional<std::vector<SqlColumn>> SqliteExecutor::tableColumns(const std::string& owner,
                                                                   const std::string& name) {
    const Relation* r = schema_.relation(owner == db_.user() ? std::string() : owner, name);
    if (!r) return std::nullopt;
    std::vector<SqlColumn> out;
    for (auto& c : r->columns) out.push_back(columnOf(c));
    return out;
}

SqliteExecutor::Prepared& SqliteExecutor::prepared(const ast::SqlStatement& statement,
                                                   const SqlBindValues& binds) {
    auto it = cache_.find(&statement);
    if (it != cache_.end() && it->second.generation == db_.generation() &&
        it->second.user == db_.user() && sameSignature(it->second.signature, statement.tokens))
        return it->second;
    if (cache_.size() > 512) cache_.clear();
    Prepared p;
    p.generation = db_.generation();
    p.user = db_.user();
    for (auto& tok : statement.tokens) p.signature.emplace_back(tok.kind, tok.text);
    p.translation = translator(binds).statement(statement.tokens, 0, statement.tokens.size());
    if (!p.translation.dml.table.empty())
        p.triggers = enabledTriggers(db_, p.translation.dml.owner, p.translation.dml.table);
    // DML on a view is its INSTEAD OF triggers' alone: SQLite would refuse the statement.
    const bool insteadOf =
        !p.triggers.empty() && p.triggers.front().timing == TriggerTiming::InsteadOf;
    if (!insteadOf) p.statement = db_.prepare(p.translation.sql, true);
    p.bindIndex.assign(p.translation.binds.size(), 0);
    auto& slot = cache_[&statement];
    slot = std::move(p);
    return slot;
}

Translator SqliteExecutor::translator(const SqlBindValues& binds) {
    return Translator(schema_, db_.user(), [this, &binds](const std::string& name) {
        return std::find(binds.names.begin(), binds.names.end(), name) != binds.names.end() ||
               findBind(clientBinds_, name);
    });
}

void SqliteExecutor::bindValues(Prepared& p, const SqlBindValues& binds) {
    bindValues(p, binds, p.statement.get());
}

// The statement's binds onto `st`, which uses the same slots (or the first of them).
void SqliteExecutor::bindValues(Prepared& p, const SqlBindValues& binds, sqlite3_stmt* st) {
    const size_t slots =
        std::min(p.translation.binds.size(), size_t(sqlite3_bind_parameter_count(st)));
    for (size_t i = 0; i < slots; ++i) {
        const std::string& key = p.translation.binds[i];
        size_t& at = p.bindIndex[i];
        if (at >= binds.names.size() || binds.names[at] != key) {
            at = std::find(binds.names.begin(), binds.names.end(), key) - binds.names.begin();
            if (at == binds.names.size() && key[0] == ':')
                at = std::find(binds.names.begin(), binds.names.end(), key.substr(1)) -
                     binds.names.begin();
        }
        if (at < binds.names.size()) {
            sqlcodec::bind(st, int(i + 1), binds.values[at]);
            continue;
        }
        const Value* client = nullptr;
        if (clientBinds_)
            for (auto& b : *clientBinds_)
                if (b.name == (key[0] == ':' ? key.substr(1) : key)) client = &b.value;
        if (!client) throw OraError(1008, "not all variables bound");
        sqlcodec::bind(st, int(i + 1), *client);
    }
}

void SqliteExecutor::statementSavepoint(const char* command) { db_.execKept(command); }

SqlResult SqliteExecutor::runPrepared(const ast::SqlStatement& statement, Prepared& p, bool dml) {
    sqlite3_stmt* st = p.statement.get();
    SqlResult result;
    bool single = !statement.into.empty() && !statement.bulkCollect;
    if (auto wait = lockRequest(statement.tokens, dml)) lockForWriting(*wait);
    if (dml) statementSavepoint("SAVEPOINT ruvo_statement");
    int rc;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (single && !result.rows.empty()) {
                if (!dml) {
                    sqlite3_reset(st);
                    throw OraError(1422, "exact fetch returns more than requested number of rows");
                }
                continue;
            }
            int n = sqlite3_column_count(st);
            std::vector<Value> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) row[size_t(i)] = sqlcodec::column(st, i);
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            OraError e = db_.error(rc);
            sqlite3_reset(st);
            throw e;
        }
        result.rowsAffected = dml ? sqlite3_changes(db_.handle()) : (long long)result.rows.size();
        sqlite3_reset(st);
        if (dml && single && result.rowsAffected > 1)
            throw OraError(1422, "exact fetch returns more than requested number of rows");
    } catch (...) {
        if (dml) {
            statementSavepoint("ROLLBACK TO ruvo_statement");
            statementSavepoint("RELEASE ruvo_statement");
        }
        throw;
    }
    if (dml) statementSavepoint("RELEASE ruvo_statement");
    if (single && !dml && result.rows.empty()) throw OraError(1403, "no data found");
    if (capture_ && !dml) {
        lastQuery_.columns.clear();
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            lastQuery_.columns.push_back(sqlite3_column_name(st, i));
        lastQuery_.rows = result.rows;
    }
    return result;
}

void SqliteExecutor::transactionControl(const ast::SqlStatement& statement) {
    const auto& t = statement.tokens;
    size_t i = 1;
    auto savepointName = [&]() {
        if (i < t.size() && t[i].isWord("SAVEPOINT")) ++i;
        if (i >= t.size() ||
            (t[i].kind != TokenKind::Identifier && t[i].kind != TokenKind::QuotedIdentifier))
            throw OraError(933, "SQL command not properly ended");
        return t[i].text;
    };
    if (t[0].isWord("SAVEPOINT")) {
        i = 0;
        std::string name = savepointName();
        db_.beginTransaction();
        db_.exec("SAVEPOINT " + quoteIdentifier("U$" + name));
        savepoints_.erase(std::remove(savepoints_.begin(), savepoints_.end(), name),
                          savepoints_.end());
        savepoints_.push_back(name);
        return;
    }
    if (t[0].isWord("ROLLBACK")) {
        if (i < t.size() && t[i].isWord("WORK")) ++i;
        if (i < t.size() && t[i].isWord("TO")) {
            ++i;
            std::string name = savepointName();
            auto it = std::find(savepoints_.begin(), savepoints_.end(), name);
            if (it == savepoints_.end())
                throw OraError(1086, "savepoint '" + name +
                                         "' never established in this session or is invalid");
            db_.exec("ROLLBACK TO " + quoteIdentifier("U$" + name));
            savepoints_.erase(it + 1, savepoints_.end());
            return;
        }
        rollback();
        return;
    }
    commit();
}

void SqliteExecutor::commit() {
    db_.commit();
    savepoints_.clear();
}

void SqliteExecutor::rollback() {
    db_.rollback();
    savepoints_.clear();
}

void SqliteExecutor::lockForWriting(Database::LockWait wait) {
    db_.acquireWriteLock(wait, [this] {
        // The savepoints in the order they were set: the client's before this call, the call's
        // own, then the client's set during the call.
        for (size_t k = 0; k <= savepoints_.size(); ++k) {
            if (callActive_ && k == std::min(callSavepoints_, savepoints_.size()))
                db_.exec("SAVEPOINT ruvo_call");
            if (k < savepoints_.size())
                db_.exec("SAVEPOINT " + quoteIdentifier("U$" + savepoints_[k]));
        }
    });
}

void SqliteExecutor::beginCall() {
    callActive_ = true;
    callStartedTransaction_ = !db_.inTransaction();
    db_.beginTransaction();
    db_.execKept("SAVEPOINT ruvo_call");
    callChanges_ = sqlite3_total_changes(db_.handle());
    callSavepoints_ = savepoints_.size();
}

void SqliteExecutor::endCall(bool failed) {
    callActive_ = false;
    if (!db_.inTransaction()) return;  // committed inside the call (COMMIT, DDL)
    auto quietly = [&](const char* sql) { sqlite3_step(db_.kept(sql).get()); };
    if (failed && callStartedTransaction_) {
        rollback();
        return;
    }
    // The call's savepoint stays on SQLite's stack: releasing it would release the savepoints
    // the client set during the call too. COMMIT and ROLLBACK clear the stack.
    if (failed) {
        quietly("ROLLBACK TO ruvo_call");
        savepoints_.resize(std::min(savepoints_.size(), callSavepoints_));
    }
    // A call that changed nothing must not leave a read transaction pinning an old snapshot; one
    // that locked (SELECT … FOR UPDATE, LOCK TABLE) keeps its lock to the end of the transaction.
    if (callStartedTransaction_ && db_.inTransaction() &&
        sqlite3_total_changes(db_.handle()) == callChanges_ && savepoints_.empty() &&
        !db_.holdsWriteLock())
        quietly("COMMIT");
}

}  // namespace ruvo::engine
