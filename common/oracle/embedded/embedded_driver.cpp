// Embedded driver objects. Every server failure is turned into DatabaseError at one place
// (guarded), which also records it for LastServerErr; query rows are fetched in batches behind the
// forward-only Dynaset.
#include "oracle/embedded/embedded_driver.h"

#include "oracle/embedded/bind_conversion.h"
#include "oracle/embedded/connection.h"
#include "oracle/logon.h"
#include "oracle/session_databases.h"
#include "wire/ora_failure.h"
#include "wire/socket_path.h"

#include <deque>

namespace ruvo::oracle::embedded {
namespace {

constexpr uint32_t kFetchBatchRows = 100;

DatabaseError toDatabaseError(const dbwire::OraFailure& failure) {
    return DatabaseError(failure.code, QString::fromStdString(failure.message), failure.position);
}

template <typename Reply> Reply expectReply(dbwire::Message message) {
    if (auto* reply = std::get_if<Reply>(&message)) return std::move(*reply);
    throw dbwire::protocolError("unexpected reply from the server");
}

class EmbeddedDynaset final : public Dynaset {
public:
    EmbeddedDynaset(std::shared_ptr<Connection> connection, uint32_t cursor,
                    std::vector<std::string> columns)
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
            if (columns_[k].compare(name, Qt::CaseInsensitive) == 0)
                return fromText(rows_.front()[std::size_t(k)]);
        throwInvalidCall(QStringLiteral("no field named ") + name);
    }
    QStringList FieldNames() const override { return columns_; }

private:
    void fill() {
        while (rows_.empty() && !endOfData_) {
            try {
                auto batch = expectReply<dbwire::Rows>(
                    connection_->request(dbwire::Fetch{cursor_, kFetchBatchRows}));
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

class EmbeddedDatabase final : public Database,
                               public std::enable_shared_from_this<EmbeddedDatabase> {
public:
    explicit EmbeddedDatabase(std::shared_ptr<Connection> connection)
        : connection_(std::move(connection)) {}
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
            if (!done.hasCursor)
                throw dbwire::oraFailure(24374,
                                         "define not done before fetch or execute and fetch");
            return std::make_unique<EmbeddedDynaset>(connection_, done.cursor,
                                                     std::move(done.columns));
        });
    }

    std::unique_ptr<SqlStatement> CreateSQL(const QString& sql, int) override {
        return MakeRefreshingStatement(shared_from_this(), sql);
    }

    void Close() override { connection_->close(); }
    void Cancel() override { connection_->cancel(); }

    void beginTransaction() { transaction(dbwire::TransactionOp::Begin); }
    void commitTransaction() { transaction(dbwire::TransactionOp::Commit); }
    void rollbackTransaction() { transaction(dbwire::TransactionOp::Rollback); }
    bool isOpen() const { return connection_->isOpen(); }

private:
    void transaction(dbwire::TransactionOp op) {
        guarded([&] {
            return expectReply<dbwire::Done>(connection_->request(dbwire::Transaction{op}));
        });
    }

    dbwire::Executed execute(const QString& sql) {
        auto done = expectReply<dbwire::Executed>(
            connection_->request(dbwire::Execute{sql.toStdString(), toBinds(parameters(), sql)}));
        applyOutBinds(parameters(), done.outBinds);
        return done;
    }

    template <typename F> auto guarded(F&& body) -> decltype(body()) {
        try {
            return body();
        } catch (const dbwire::OraFailure& failure) {
            recordServerError(failure.code, failure.position);
            throw toDatabaseError(failure);
        }
    }

    std::shared_ptr<Connection> connection_;
};

}  // namespace ruvo::oracle::embedded

template class ruvo::oracle::SessionOfDatabases<ruvo::oracle::embedded::EmbeddedDatabase>;

namespace ruvo::oracle::embedded {

std::shared_ptr<Database> EmbeddedSession::OpenDatabase(const QString& name, const QString& connect,
                                                        int) {
    const Credentials credentials = SplitCredentials(connect);
    try {
        const std::string service = dbwire::serviceFromConnectIdentifier(name.toStdString());
        auto connection = std::make_shared<Connection>(service, credentials.user.toStdString(),
                                                       credentials.password.toStdString());
        return track(std::make_shared<EmbeddedDatabase>(std::move(connection)));
    } catch (const dbwire::OraFailure& failure) {
        throw toDatabaseError(failure);
    }
}

}  // namespace ruvo::oracle::embedded
