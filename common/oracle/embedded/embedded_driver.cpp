// Embedded driver objects. Every server failure is turned into DatabaseError at one place
// (guarded), which also records it for LastServerErr; query rows are fetched in batches behind the
// forward-only Dynaset.
#include "oracle/embedded/embedded_driver.h"

#include "oracle/embedded/bind_conversion.h"
#include "oracle/embedded/connection.h"
#include "wire/ora_failure.h"
#include "wire/socket_path.h"

#include <deque>

namespace ruvo::oracle::embedded {
namespace {

constexpr uint32_t kFetchBatchRows = 100;

DatabaseError toDatabaseError(const dbwire::OraFailure& failure) {
    return DatabaseError(failure.code, QString::fromStdString(failure.message), failure.position);
}

template <typename Reply>
Reply expectReply(dbwire::Message message) {
    if (auto* reply = std::get_if<Reply>(&message)) return std::move(*reply);
    throw dbwire::protocolError("unexpected reply from the server");
}

class EmbeddedDynaset final : public Dynaset {
public:
    EmbeddedDynaset(std::shared_ptr<Connection> connection, uint32_t cursor, std::vector<std::string> columns)
        : connection_(std::move(connection)), cursor_(cursor) {
        for (const std::string& c : columns) columns_.push_back(QString::fromStdString(c));
        fill();
    }
    ~EmbeddedDynaset() override {
        if (!endOfData_ && connection_->isOpen()) {
            try {
                connection_->request(dbwire::CloseCursor{cursor_});
            } catch (...) {
            }
        }
    }

    bool Eof() const override { return rows_.empty(); }
    void MoveNext() override {
        if (rows_.empty()) throwInvalidCall(QStringLiteral("MoveNext after the last row"));
        rows_.pop_front();
        if (rows_.empty()) fill();
    }
    QVariant Fields(const QString& name) const override {
        if (rows_.empty()) throwInvalidCall(QStringLiteral("no current row"));
        for (qsizetype k = 0; k < columns_.size(); ++k)
            if (columns_[k].compare(name, Qt::CaseInsensitive) == 0) return fromText(rows_.front()[std::size_t(k)]);
        throwInvalidCall(QStringLiteral("no field named ") + name);
    }
    QStringList FieldNames() const override { return columns_; }

private:
    void fill() {
        while (rows_.empty() && !endOfData_) {
            try {
                auto batch = expectReply<dbwire::Rows>(connection_->request(dbwire::Fetch{cursor_, kFetchBatchRows}));
                endOfData_ = batch.endOfData;
                for (auto& row : batch.rows) rows_.push_back(std::move(row));
            } catch (const dbwire::OraFailure& failure) {
                endOfData_ = true;
                throw toDatabaseError(failure);
            }
        }
    }

    std::shared_ptr<Connection> connection_;
    uint32_t cursor_;
    QStringList columns_;
    std::deque<std::vector<dbwire::Text>> rows_;
    bool endOfData_ = false;
};

}  // namespace

class EmbeddedDatabase final : public Database, public std::enable_shared_from_this<EmbeddedDatabase> {
public:
    explicit EmbeddedDatabase(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
    ~EmbeddedDatabase() override { connection_->close(); }

    qint64 ExecuteSQL(const QString& sql) override {
        return guarded([&] {
            dbwire::Executed done = execute(sql);
            if (done.hasCursor) connection_->request(dbwire::CloseCursor{done.cursor});
            return qint64(done.rowCount);
        });
    }

    QString Connect() const override { return QString::fromStdString(connection_->user()); }

    std::unique_ptr<Dynaset> CreateDynaset(const QString& sql, int) override {
        return guarded([&]() -> std::unique_ptr<Dynaset> {
            dbwire::Executed done = execute(sql);
            if (!done.hasCursor) throw dbwire::oraFailure(24374, "define not done before fetch or execute and fetch");
            return std::make_unique<EmbeddedDynaset>(connection_, done.cursor, std::move(done.columns));
        });
    }

    std::unique_ptr<SqlStatement> CreateSQL(const QString& sql, int) override;

    void Close() override { connection_->close(); }
    void Cancel() override { connection_->cancel(); }

    void transaction(dbwire::TransactionOp op) {
        guarded([&] { return expectReply<dbwire::Done>(connection_->request(dbwire::Transaction{op})); });
    }
    bool isOpen() const { return connection_->isOpen(); }

private:
    dbwire::Executed execute(const QString& sql) {
        auto done = expectReply<dbwire::Executed>(
            connection_->request(dbwire::Execute{sql.toStdString(), toBinds(parameters())}));
        applyOutBinds(parameters(), done.outBinds);
        return done;
    }

    template <typename F>
    auto guarded(F&& body) -> decltype(body()) {
        try {
            return body();
        } catch (const dbwire::OraFailure& failure) {
            recordServerError(failure.code, failure.position);
            throw toDatabaseError(failure);
        }
    }

    std::shared_ptr<Connection> connection_;
};

namespace {

class EmbeddedSqlStatement final : public SqlStatement {
public:
    EmbeddedSqlStatement(std::shared_ptr<EmbeddedDatabase> database, QString sql)
        : database_(std::move(database)), sql_(std::move(sql)) {
        Refresh();
    }
    void Refresh() override { database_->ExecuteSQL(sql_); }

private:
    std::shared_ptr<EmbeddedDatabase> database_;
    QString sql_;
};

}  // namespace

std::unique_ptr<SqlStatement> EmbeddedDatabase::CreateSQL(const QString& sql, int) {
    return std::make_unique<EmbeddedSqlStatement>(shared_from_this(), sql);
}

std::shared_ptr<Database> EmbeddedSession::OpenDatabase(const QString& name, const QString& connect, int) {
    const qsizetype slash = connect.indexOf(u'/');
    const QString user = slash < 0 ? connect : connect.left(slash);
    const QString password = slash < 0 ? QString() : connect.mid(slash + 1);
    try {
        const std::string service = dbwire::serviceFromConnectIdentifier(name.toStdString());
        auto connection = std::make_shared<Connection>(service, user.trimmed().toStdString(), password.toStdString());
        auto database = std::make_shared<EmbeddedDatabase>(std::move(connection));
        databases_.push_back(database);
        return database;
    } catch (const dbwire::OraFailure& failure) {
        throw toDatabaseError(failure);
    }
}

std::vector<std::shared_ptr<EmbeddedDatabase>> EmbeddedSession::openDatabases() {
    std::vector<std::shared_ptr<EmbeddedDatabase>> open;
    std::erase_if(databases_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : databases_)
        if (auto db = weak.lock(); db && db->isOpen()) open.push_back(std::move(db));
    return open;
}

void EmbeddedSession::BeginTrans() {
    for (auto& db : openDatabases()) db->transaction(dbwire::TransactionOp::Begin);
}

void EmbeddedSession::CommitTrans() {
    for (auto& db : openDatabases()) db->transaction(dbwire::TransactionOp::Commit);
}

void EmbeddedSession::Rollback() {
    for (auto& db : openDatabases()) db->transaction(dbwire::TransactionOp::Rollback);
}

void EmbeddedSession::ResetTrans() {
    for (auto& db : openDatabases()) {
        try {
            db->transaction(dbwire::TransactionOp::Rollback);
        } catch (const DatabaseError&) {
        }
    }
}

}  // namespace ruvo::oracle::embedded
