// Bridge to the database engine: one SQL session (its own SQLite connection to the data
// directory's database, the stored-unit catalog there, and the PL/SQL interpreter over both) per
// server session. Binds cross as engine Values (VARCHAR2 as text, NUMBER as Number, arrays as
// index-by tables keyed 1..n, the collection as a nested table named DBMS_DEBUG_VC2COLL so it is
// assignable from the built-in type); a top-level query hands its rows to the session's cursor;
// failures become OraFailure with Oracle's number and, for compile errors, the position of the
// error in the statement; CREATE USER lands in the server's accounts. Cancellation swaps an
// aborting hook into the running session, which stops at its next statement with ORA-01013,
// interrupts the SQL statement or lock wait in progress, and ends any DBMS_DEBUG wait the session
// is in (a paused target, a waiting debugger).
#include "engine_bridge.h"

#include "debug/dbms_debug.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/session.h"
#include "runtime/session_state.h"
#include "runtime/types.h"
#include "sql/privileges.h"
#include "sql/sql_session.h"
#include "syntax/lexer.h"
#include "values/number.h"
#include "values/ora_error.h"
#include "wire/ora_failure.h"

#include <charconv>

namespace ruvo::server {
namespace {

using engine::Value;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

engine::TypePtr collectionType(const char* name, engine::CollKind kind,
                               const engine::TypePtr& scalar, int32_t maxLen) {
    auto element = std::make_shared<engine::TypeInfo>(*scalar);
    if (element->kind == engine::TKind::Str) element->maxLen = maxLen;
    auto type = std::make_shared<engine::TypeInfo>();
    type->kind = engine::TKind::Coll;
    type->name = name;
    type->collKind = kind;
    type->element = std::move(element);
    return type;
}

const engine::TypePtr& vc2collType() {
    static const engine::TypePtr type =
        collectionType("DBMS_DEBUG_VC2COLL", engine::CollKind::Nested, engine::types::varchar2(),
                       1000);
    return type;
}

Value scalarValue(const dbwire::Text& text, dbwire::ServerType type) {
    if (!text) return Value();
    if (type == dbwire::ServerType::Number) return Value::ofNum(engine::Number::parse(*text));
    return Value::ofStr(*text);
}

dbwire::Text textOf(const Value& v) {
    if (v.isNull()) return std::nullopt;
    std::string s = engine::strOf(v);
    if (s.empty()) return std::nullopt;
    return s;
}

Value bindValue(const dbwire::Bind& b) {
    switch (b.shape) {
    case dbwire::BindShape::Scalar: return scalarValue(b.value, b.type);
    case dbwire::BindShape::Array: {
        const bool number = b.type == dbwire::ServerType::Number;
        auto type =
            collectionType(number ? "NUMBER_TABLE" : "VARCHAR2_TABLE", engine::CollKind::Assoc,
                           number ? engine::types::number() : engine::types::varchar2(),
                           b.elementSize ? int32_t(b.elementSize) : 0);
        auto coll = std::make_shared<engine::Collection>(type);
        for (const dbwire::Text& t : b.elements) coll->append(scalarValue(t, b.type));
        return Value::ofColl(std::move(coll));
    }
    case dbwire::BindShape::Collection: {
        auto coll = std::make_shared<engine::Collection>(vc2collType());
        coll->atomicNull = b.collectionNull;
        for (const dbwire::Text& t : b.elements)
            coll->append(scalarValue(t, dbwire::ServerType::Varchar2));
        return Value::ofColl(std::move(coll));
    }
    }
    return Value();
}

void readBack(dbwire::Bind& b, const Value& v) {
    if (b.shape == dbwire::BindShape::Scalar) {
        b.value = v.kind() == engine::VKind::Coll ? std::nullopt : textOf(v);
        return;
    }
    b.elements.clear();
    if (v.kind() != engine::VKind::Coll) {
        b.collectionNull = true;
        return;
    }
    const engine::Collection& coll = v.coll();
    if (b.shape == dbwire::BindShape::Collection) {
        b.collectionNull = coll.atomicNull;
        coll.forEach(
            [&](const engine::CollKey&, const Value& e) { b.elements.push_back(textOf(e)); });
        return;
    }
    // Array: element k of the client's array is index k + 1 of the PL/SQL table.
    coll.forEach([&](const engine::CollKey& key, const Value& e) {
        if (key.isStr || key.i < 1 || key.i > int64_t(b.arraySize))
            throw dbwire::oraFailure(
                6513, "PL/SQL: index for PL/SQL table out of range for host language array");
        if (b.elements.size() < std::size_t(key.i)) b.elements.resize(std::size_t(key.i));
        b.elements[std::size_t(key.i - 1)] = textOf(e);
    });
}

// 1-based character offset of "line L, column C" in the statement text, 0 when not found.
int32_t errorPosition(const std::string& message, const std::string& text) {
    const auto at = message.find("line ");
    const auto comma = message.find(", column ", at);
    if (at == std::string::npos || comma == std::string::npos) return 0;
    int line = 0, column = 0;
    std::from_chars(message.data() + at + 5, message.data() + comma, line);
    std::from_chars(message.data() + comma + 9, message.data() + message.size(), column);
    if (line < 1 || column < 1) return 0;
    int32_t characters = 0;
    int currentLine = 1;
    for (unsigned char c : text) {
        if (currentLine == line) break;
        if ((c & 0xC0) != 0x80) ++characters;
        if (c == '\n') ++currentLine;
    }
    return currentLine == line ? characters + column : 0;
}

// The engine reports a failure as the text a client prints; its first line names the number.
dbwire::OraFailure failureOf(const std::string& error, const std::string& text) {
    int32_t code = 0;
    if (error.size() > 4 && error.compare(0, 4, "ORA-") == 0)
        std::from_chars(error.data() + 4, error.data() + error.size(), code);
    const int32_t position = code == 6550 ? errorPosition(error, text) : 0;
    return dbwire::OraFailure(code ? code : 600, error, position);
}

// Rows of a top-level query, as the SQL session collected them.
class QueryRows final : public QueryCursor {
public:
    explicit QueryRows(const engine::SqliteExecutor::Query& query) : rows_(query.rows) {
        for (const std::string& c : query.columns) columns_.push_back(upper(c));
    }
    const std::vector<std::string>& columns() const override { return columns_; }
    std::vector<std::vector<dbwire::Text>> fetch(uint32_t maxRows) override {
        std::vector<std::vector<dbwire::Text>> out;
        for (; next_ < rows_.size() && out.size() < maxRows; ++next_) {
            std::vector<dbwire::Text>& row = out.emplace_back();
            for (const Value& v : rows_[next_]) row.push_back(textOf(v));
        }
        return out;
    }
    bool atEnd() const override { return next_ >= rows_.size(); }

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
    std::size_t next_ = 0;
};

// Binds are matched with the statement's placeholders as Oracle matches them: a bind the
// statement has no placeholder for is refused, and so is a placeholder left without a bind (DDL
// excepted: a trigger body's :new and :old are no binds). Refusing here keeps the agents as honest
// as a real database would.
void matchBinds(const std::string& text, const std::vector<dbwire::Bind>& binds) {
    std::vector<std::string> placeholders;
    engine::Lexer lexer(text);
    engine::Token first = lexer.next();
    const bool ddl = first.isWord("CREATE");
    for (engine::Token t = first; t.kind != engine::TokenKind::EndOfInput; t = lexer.next())
        if (t.kind == engine::TokenKind::Bind) placeholders.push_back(upper(t.text));
    auto bound = [&](const std::string& name) {
        return std::any_of(binds.begin(), binds.end(),
                           [&](const dbwire::Bind& b) { return upper(b.name) == name; });
    };
    for (const dbwire::Bind& b : binds)
        if (std::find(placeholders.begin(), placeholders.end(), upper(b.name)) ==
            placeholders.end())
            throw dbwire::oraFailure(1036, "illegal variable name/number");
    if (!ddl && !std::all_of(placeholders.begin(), placeholders.end(), bound))
        throw dbwire::oraFailure(1008, "not all variables bound");
}

// The statements whose rows a client fetches, by their first token.
bool isQuery(const std::string& text) {
    engine::Token first = engine::Lexer(text).next();
    return first.isWord("SELECT") || first.isWord("WITH") || first.isSymbol("(");
}

class AbortHook final : public engine::DebugHook {
public:
    void onLine(engine::Frame&) override { abort(); }
    void onCall(engine::Frame&) override { abort(); }
    void onReturn(engine::Frame&) override { abort(); }
    void onException(engine::Frame&, const engine::RaisedException&) override { abort(); }
    void onHandler(engine::Frame&, const engine::RaisedException&) override { abort(); }

private:
    [[noreturn]] static void abort() {
        throw engine::OraError(1013, "user requested cancel of current operation");
    }
};

class EngineExecutor final : public StatementExecutor {
public:
    EngineExecutor(const std::string& databasePath, const std::string& user, Accounts& accounts)
        : session_(databasePath, user) {
        engine::Privileges(session_.database()).requireLogon(user);
        session_.hooks().createUser = [&accounts](const std::string& name,
                                                  const std::string& password) {
            try {
                // The SQL layer hands over the name already resolved (upper-cased unless quoted).
                accounts.createUser('"' + name + '"', password);
            } catch (const dbwire::OraFailure& f) {
                // The engine wants the text after "ORA-nnnnn: ".
                const auto colon = f.message.find(": ");
                throw engine::OraError(f.code, colon == std::string::npos
                                                   ? f.message
                                                   : f.message.substr(colon + 2));
            }
        };
    }

    ExecutionResult execute(const std::string& text, std::vector<dbwire::Bind>& binds,
                            CancelSignal& cancel) override {
        matchBinds(text, binds);
        std::vector<engine::Bind> values;
        values.reserve(binds.size());
        translated([&] {
            for (const dbwire::Bind& b : binds) values.push_back({upper(b.name), bindValue(b)});
        });
        // A debugger's hook, when one is installed, keeps its place: DBMS_DEBUG ends that run
        // itself once interrupted.
        engine::SessionState& state = session_.session().state();
        engine::clearDebugInterrupt(state);
        session_.database().clearInterrupt();
        cancel.setCallback([&state, this] {
            engine::DebugHook* none = nullptr;
            state.hook.compare_exchange_strong(none, &abortHook_);
            session_.database().interrupt();
            engine::interruptDebugWaits(state);
        });
        engine::RunResult result;
        try {
            result = translated([&] { return session_.run(text, &values); });
        } catch (...) {
            endCancellation(cancel);
            throw;
        }
        endCancellation(cancel);
        // Whatever a cancelled statement ran into on its way out (a lookup cut short reads as a
        // missing table), the client asked to stop it and hears that.
        if (!result.ok && cancel.requested()) throw dbwire::cancelled();
        if (!result.ok) throw failureOf(result.error, text);
        translated([&] {
            for (std::size_t k = 0; k < binds.size(); ++k)
                if (binds[k].direction != dbwire::Direction::In)
                    readBack(binds[k], values[k].value);
        });
        ExecutionResult done{uint64_t(result.rowsAffected < 0 ? 0 : result.rowsAffected), nullptr};
        if (isQuery(text)) done.cursor = std::make_unique<QueryRows>(session_.lastQuery());
        return done;
    }
    void commit() override {
        translated([&] { session_.commit(); });
    }
    void rollback() noexcept override {
        try {
            session_.rollback();
        } catch (...) {
            // A connection that cannot roll back is closed with its session, which SQLite undoes.
        }
    }

private:
    // Engine errors that escape as exceptions (bind conversions) become the client's errors.
    template <typename F> static auto translated(F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const engine::OraError& e) {
            throw dbwire::OraFailure(e.code, e.formatted());
        }
    }

    // After this the session's own rollback of the cancelled statement can run.
    void endCancellation(CancelSignal& cancel) {
        cancel.reset(cancel.requested());
        session_.database().clearInterrupt();
        engine::DebugHook* mine = &abortHook_;
        session_.session().state().hook.compare_exchange_strong(mine, nullptr);
    }

    engine::SqlSession session_;
    AbortHook abortHook_;
};

class EngineExecutorFactory final : public ExecutorFactory {
public:
    EngineExecutorFactory(std::string databasePath, Accounts& accounts)
        : databasePath_(std::move(databasePath)), accounts_(accounts) {}
    std::unique_ptr<StatementExecutor> openSession(const std::string& user, uint64_t) override {
        try {
            return std::make_unique<EngineExecutor>(databasePath_, user, accounts_);
        } catch (const engine::OraError& e) {
            throw dbwire::OraFailure(e.code, e.formatted());
        }
    }

private:
    std::string databasePath_;
    Accounts& accounts_;
};

}  // namespace

std::unique_ptr<ExecutorFactory> makeEngineExecutorFactory(DataDirectory& data,
                                                           Accounts& accounts) {
    return std::make_unique<EngineExecutorFactory>(DataDirectory::databasePath(data.path()),
                                                   accounts);
}

}  // namespace ruvo::server
