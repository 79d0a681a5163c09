// Database session of ruvosql; see sql_connection.h. DBMS_OUTPUT is drained with GET_LINES into
// an index-by array bind, a batch per round trip; the two binds exist only for that call because
// the interface's parameters go with every statement the database runs.
#include "sql_connection.h"

#include "oracle/database.h"
#include "statement_words.h"

namespace ruvo::ruvosql {

namespace {

constexpr int kOutputBatch = 200;
constexpr int kMaxLineBytes = 32767;
const QString kLinesBind = QStringLiteral("RUVOSQL_LINES");
const QString kCountBind = QStringLiteral("RUVOSQL_COUNT");

QString toQString(const std::string& text) { return QString::fromStdString(text); }

class BindsRemover {
public:
    explicit BindsRemover(oracle::Parameters& parameters) : parameters_(parameters) {}
    ~BindsRemover() {
        if (parameters_.find(kLinesBind)) parameters_.Remove(kLinesBind);
        if (parameters_.find(kCountBind)) parameters_.Remove(kCountBind);
    }
    BindsRemover(const BindsRemover&) = delete;
    BindsRemover& operator=(const BindsRemover&) = delete;

private:
    oracle::Parameters& parameters_;
};

}  // namespace

std::string sqlLiteral(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

bool isQuery(std::string_view statement) {
    for (;;) {
        statement = trim(statement);
        while (!statement.empty() && statement.front() == '\n') statement.remove_prefix(1);
        if (statement.empty() || statement.front() != '(') break;
        statement.remove_prefix(1);
    }
    const auto words = leadingWords(statement, 1).words;
    return !words.empty() && (words[0].is("SELECT") || words[0].is("WITH"));
}

SqlConnection::SqlConnection() = default;
SqlConnection::~SqlConnection() { close(); }

void SqlConnection::open(const Logon& logon) {
    close();
    if (!session_) session_ = oracle::CreateSession();
    auto database =
        session_->OpenDatabase(toQString(logon.service),
                               toQString(logon.user + "/" + logon.password.value_or("")),
                               oracle::kDbOracleMode);
    std::lock_guard lock(replacing_);
    database_ = std::move(database);
    logon_ = logon;
}

void SqlConnection::close() {
    if (database_) database_->Close();
    std::lock_guard lock(replacing_);
    database_.reset();
}

void SqlConnection::cancel() {
    std::lock_guard lock(replacing_);
    if (database_) database_->Cancel();
}

std::string SqlConnection::user() const {
    return database_ ? database_->Connect().toStdString() : std::string();
}

oracle::Database& SqlConnection::database() {
    if (!database_)
        throw oracle::DatabaseError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    return *database_;
}

long long SqlConnection::execute(const std::string& statement) {
    return database().ExecuteSQL(toQString(statement));
}

ResultTable SqlConnection::query(const std::string& statement) {
    auto rows =
        database().CreateDynaset(toQString(statement), oracle::kDynReadOnly | oracle::kDynNoCache);
    ResultTable table;
    const QStringList names = rows->FieldNames();
    for (const QString& name : names) table.headings.push_back(name.toStdString());
    for (; !rows->Eof(); rows->MoveNext()) {
        std::vector<Cell>& row = table.rows.emplace_back();
        for (const QString& name : names) {
            const QVariant value = rows->Fields(name);
            row.push_back(value.isNull() ? Cell{} : Cell{value.toString().toStdString()});
        }
    }
    return table;
}

void SqlConnection::enableOutput(std::optional<long long> limit) {
    execute("BEGIN DBMS_OUTPUT.ENABLE(" + (limit ? std::to_string(*limit) : std::string("NULL")) +
            "); END;");
}

void SqlConnection::disableOutput() { execute("BEGIN DBMS_OUTPUT.DISABLE; END;"); }

std::vector<std::string> SqlConnection::takeOutput() {
    oracle::Database& db = database();
    BindsRemover remover(db.parameters());
    oracle::Parameter& lines =
        db.parameters().AddTable(kLinesBind, oracle::kIoOutput, oracle::kServerTypeVarchar2,
                                 kOutputBatch, kMaxLineBytes);
    oracle::Parameter& count = db.parameters().Add(kCountBind, kOutputBatch, oracle::kIoInputOutput,
                                                   oracle::kServerTypeNumber);
    std::vector<std::string> output;
    for (;;) {
        count.SetValue(kOutputBatch);
        db.ExecuteSQL(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:") + kLinesBind +
                      QStringLiteral(", :") + kCountBind + QStringLiteral("); END;"));
        const int got = count.Value().toInt();
        for (int i = 0; i < got; ++i) {
            const QVariant line = lines.get_Value(i);
            output.push_back(line.isNull() ? std::string() : line.toString().toStdString());
        }
        if (got < kOutputBatch) return output;
    }
}

}  // namespace ruvo::ruvosql
