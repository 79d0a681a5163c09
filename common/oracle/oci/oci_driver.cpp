// Statements are prepared, bound (only the placeholders the statement has, see statement_binds),
// run and released per call; outside an explicit transaction each one commits on success, as the
// interface promises. Query columns are defined as text so every value reads the way the other
// drivers give it.
#include "oracle/oci/oci_driver.h"

#include "oracle/logon.h"
#include "oracle/oci/client_library.h"
#include "oracle/oci/statement_binds.h"

#include <QHash>
#include <algorithm>
#include <mutex>

namespace ruvo::oracle::oci {
namespace {

constexpr uint32_t kFetchArraySize = 100;
constexpr uint32_t kSmallestTextColumn = 100;  // room for a DATE or a ROWID in text

struct ConnRelease {
    void operator()(dpiConn* c) const { dpiConn_release(c); }
};
struct StmtRelease {
    void operator()(dpiStmt* s) const { dpiStmt_release(s); }
};
using Connection = std::shared_ptr<dpiConn>;
using Statement = std::unique_ptr<dpiStmt, StmtRelease>;

QByteArray utf8(const QString& text) { return text.toUtf8(); }

class OciDynaset final : public Dynaset {
public:
    // Takes a statement that has run as a query with this many columns.
    OciDynaset(Connection connection, Statement statement, uint32_t columns)
        : connection_(std::move(connection)), statement_(std::move(statement)) {
        Check(dpiStmt_setFetchArraySize(statement_.get(), kFetchArraySize));
        for (uint32_t pos = 1; pos <= columns; ++pos) {
            dpiQueryInfo info{};
            Check(dpiStmt_getQueryInfo(statement_.get(), pos, &info));
            names_.push_back(QString::fromUtf8(info.name, qsizetype(info.nameLength)));
            if (info.typeInfo.oracleTypeNum == DPI_ORACLE_TYPE_NUMBER) {
                Check(dpiStmt_defineValue(statement_.get(), pos, DPI_ORACLE_TYPE_NUMBER,
                                          DPI_NATIVE_TYPE_BYTES, 0, 0, nullptr));
            } else {
                const uint32_t size =
                    std::max(info.typeInfo.clientSizeInBytes, kSmallestTextColumn);
                Check(dpiStmt_defineValue(statement_.get(), pos, DPI_ORACLE_TYPE_VARCHAR,
                                          DPI_NATIVE_TYPE_BYTES, size, 1, nullptr));
            }
        }
        fetch();
    }

    bool Eof() const override { return !onRow_; }
    void MoveNext() override {
        if (!onRow_) throwInvalidCall(QStringLiteral("MoveNext after the last row"));
        fetch();
    }
    QVariant Fields(const QString& name) const override {
        if (!onRow_) throwInvalidCall(QStringLiteral("no current row"));
        for (qsizetype k = 0; k < names_.size(); ++k)
            if (names_[k].compare(name, Qt::CaseInsensitive) == 0) return row_[k];
        throwInvalidCall(QStringLiteral("no field named ") + name);
    }
    QStringList FieldNames() const override { return names_; }

private:
    void fetch() {
        int found = 0;
        uint32_t bufferRow = 0;
        onRow_ = false;
        Check(dpiStmt_fetch(statement_.get(), &found, &bufferRow));
        if (!found) return;
        row_.clear();
        for (qsizetype k = 0; k < names_.size(); ++k) {
            dpiNativeTypeNum type{};
            dpiData* data = nullptr;
            Check(dpiStmt_getQueryValue(statement_.get(), uint32_t(k + 1), &type, &data));
            if (data->isNull) {
                row_.push_back(QVariant());
            } else {
                const dpiBytes* bytes = dpiData_getBytes(data);
                row_.push_back(QString::fromUtf8(bytes->ptr, qsizetype(bytes->length)));
            }
        }
        onRow_ = true;
    }

    Connection connection_;  // outlives the statement
    Statement statement_;
    QStringList names_;
    QList<QVariant> row_;
    bool onRow_ = false;
};

}  // namespace

class OciDatabase final : public Database, public std::enable_shared_from_this<OciDatabase> {
public:
    explicit OciDatabase(Connection connection) : connection_(std::move(connection)) {
        auto rows = CreateDynaset(QStringLiteral("select user from dual"));
        user_ = rows->Fields(QStringLiteral("USER")).toString();
    }
    ~OciDatabase() override { Close(); }

    qint64 ExecuteSQL(const QString& sql) override {
        return guarded([&] {
            uint32_t columns = 0;
            Statement statement = run(sql, &columns);
            uint64_t rows = 0;
            Check(dpiStmt_getRowCount(statement.get(), &rows));
            return qint64(rows);
        });
    }

    QString Connect() const override { return user_; }

    std::unique_ptr<Dynaset> CreateDynaset(const QString& sql, int = 0) override {
        return guarded([&]() -> std::unique_ptr<Dynaset> {
            uint32_t columns = 0;
            Statement statement = run(sql, &columns);
            if (columns == 0)
                throw DatabaseError(
                    24374,
                    QStringLiteral("ORA-24374: define not done before fetch or execute and fetch"));
            return std::make_unique<OciDynaset>(connection_, std::move(statement), columns);
        });
    }

    std::unique_ptr<SqlStatement> CreateSQL(const QString& sql, int) override {
        return MakeRefreshingStatement(shared_from_this(), sql);
    }

    void Close() override {
        if (!connection_) return;
        // An open transaction is rolled back, never committed by the logoff.
        dpiConn_rollback(connection_.get());
        dpiConn_close(connection_.get(), DPI_MODE_CONN_CLOSE_DEFAULT, nullptr, 0);
        for (dpiObjectType* type : std::as_const(objectTypes_)) dpiObjectType_release(type);
        objectTypes_.clear();
        std::lock_guard lock(closing_);
        connection_.reset();
    }

    // Oracle's break: the call in progress on the connection ends with ORA-01013. The lock keeps
    // the connection alive while another thread breaks it.
    void Cancel() override {
        std::lock_guard lock(closing_);
        if (connection_) dpiConn_breakExecution(connection_.get());
    }

    bool isOpen() const { return bool(connection_); }
    void beginTransaction() { inTransaction_ = true; }
    void commitTransaction() {
        guarded([&] { Check(dpiConn_commit(requireOpen())); });
        inTransaction_ = false;
    }
    void rollbackTransaction() {
        guarded([&] { Check(dpiConn_rollback(requireOpen())); });
        inTransaction_ = false;
    }

private:
    dpiConn* requireOpen() const {
        if (!connection_)
            throw DatabaseError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
        return connection_.get();
    }

    Statement run(const QString& sql, uint32_t* columns) {
        const QByteArray text = utf8(sql);
        dpiStmt* prepared = nullptr;
        Check(dpiConn_prepareStmt(requireOpen(), 0, text.constData(), uint32_t(text.size()),
                                  nullptr, 0, &prepared));
        Statement statement(prepared);
        StatementBinds binds(connection_.get(), prepared, parameters(),
                             [this](const QString& name) { return objectType(name); });
        const dpiExecMode mode =
            inTransaction_ ? DPI_MODE_EXEC_DEFAULT : DPI_MODE_EXEC_COMMIT_ON_SUCCESS;
        Check(dpiStmt_execute(prepared, mode, columns));
        binds.ReadBack();
        return statement;
    }

    dpiObjectType* objectType(const QString& name) {
        const QString key = name.toUpper();
        if (dpiObjectType* known = objectTypes_.value(key)) return known;
        const QByteArray text = utf8(key);
        dpiObjectType* type = nullptr;
        Check(dpiConn_getObjectType(requireOpen(), text.constData(), uint32_t(text.size()), &type));
        objectTypes_.insert(key, type);
        return type;
    }

    template <typename F> auto guarded(F&& body) -> decltype(body()) {
        try {
            return body();
        } catch (const DatabaseError& error) {
            if (error.number != kInvalidCallNumber) recordServerError(error.number, error.position);
            throw;
        }
    }

    Connection connection_;
    std::mutex closing_;
    QHash<QString, dpiObjectType*> objectTypes_;
    QString user_;
    bool inTransaction_ = false;
};

}  // namespace ruvo::oracle::oci

template class ruvo::oracle::SessionOfDatabases<ruvo::oracle::oci::OciDatabase>;

namespace ruvo::oracle::oci {

std::shared_ptr<Database> OciSession::OpenDatabase(const QString& name, const QString& connect,
                                                   int) {
    dpiContext* context = Context();
    const Credentials credentials = SplitCredentials(connect);
    const QByteArray user = utf8(credentials.user), password = utf8(credentials.password),
                     identifier = utf8(name);
    dpiCommonCreateParams common{};
    Check(dpiContext_initCommonCreateParams(context, &common));
    common.createMode = DPI_MODE_CREATE_THREADED;
    dpiConn* connection = nullptr;
    Check(dpiConn_create(context, user.constData(), uint32_t(user.size()), password.constData(),
                         uint32_t(password.size()), identifier.constData(),
                         uint32_t(identifier.size()), &common, nullptr, &connection));
    return track(std::make_shared<OciDatabase>(Connection(connection, ConnRelease())));
}

}  // namespace ruvo::oracle::oci
