// The recording driver of the handler tests (see recording_driver.h).
#include "recording_driver.h"

#include "database_session.h"

namespace ruvo::agent::testing {

namespace {

// Shows a bind value for Describe. A null or invalid QVariant reads as NULL. A string of more than
// eight characters, all blanks, reads as its length, so the 4096-blank message buffer gives "<4096
// blanks>". Shorter blank strings, including the empty one, stay as they are.
std::string ValueText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return "NULL";
    const QString text = value.toString();
    // Buffers of blanks are shown by their length.
    if (text.size() > 8 && text.count(u' ') == text.size())
        return "<" + std::to_string(text.size()) + " blanks>";
    return text.toStdString();
}

// Writes an answer's outputs into the named parameters after the statement: scalars first, then
// arrays from index 0, then collections. A nullopt collection is assigned as NULL with an empty
// list.
void Apply(oracle::Parameters& parameters, const Answer& answer) {
    for (auto it = answer.values.begin(); it != answer.values.end(); ++it)
        parameters.item(it.key()).SetValue(it.value());
    for (auto it = answer.arrays.begin(); it != answer.arrays.end(); ++it)
        parameters.item(it.key()).SetArrayValues(it.value());
    for (auto it = answer.collections.begin(); it != answer.collections.end(); ++it)
        parameters.item(it.key()).collection().Assign(!it.value().has_value(),
                                                      it.value().value_or(QList<QVariant>()));
}

// Rows of a single TEXT column, with the name matched case-insensitively. Asking for any other
// field, or for any field past the last row, throws.
class RecordingDynaset final : public oracle::Dynaset {
public:
    explicit RecordingDynaset(QStringList rows) : rows_(std::move(rows)) {}
    bool Eof() const override { return next_ >= rows_.size(); }
    void MoveNext() override { ++next_; }
    QVariant Fields(const QString& name) const override {
        if (name.compare(QStringLiteral("TEXT"), Qt::CaseInsensitive) != 0 || Eof())
            oracle::throwInvalidCall(QStringLiteral("no field ") + name);
        return rows_.at(next_);
    }
    QStringList FieldNames() const override { return {QStringLiteral("TEXT")}; }

private:
    QStringList rows_;
    qsizetype next_ = 0;
};

class RecordingDatabase final : public oracle::Database {
public:
    // Records first, so the binds show their state before any output is written. With no answer
    // queued, nothing is written. An error answer is popped and thrown before Apply, so a failing
    // statement leaves the outputs untouched.
    qint64 ExecuteSQL(const QString& sql) override {
        Record("ExecuteSQL " + sql.toStdString());
        if (Driver().answers.empty()) return 0;
        const Answer answer = Driver().answers.front();
        Driver().answers.pop_front();
        if (answer.error) throw *answer.error;
        Apply(parameters(), answer);
        return 0;
    }
    QString Connect() const override { return Driver().user; }
    // Each query takes the next queued row list. With none left it gets an empty dynaset that is
    // at Eof at once.
    std::unique_ptr<oracle::Dynaset> CreateDynaset(const QString& sql, int options) override {
        Record("CreateDynaset " + std::to_string(options) + " " + sql.toStdString());
        QStringList rows;
        if (!Driver().queryRows.empty()) {
            rows = Driver().queryRows.front();
            Driver().queryRows.pop_front();
        }
        return std::make_unique<RecordingDynaset>(rows);
    }
    std::unique_ptr<oracle::SqlStatement> CreateSQL(const QString&, int) override {
        oracle::throwInvalidCall(QStringLiteral("CreateSQL is not used by the agent"));
    }
    void Close() override { Driver().calls.push_back("Close"); }

private:
    // Only ExecuteSQL and CreateDynaset go through here, so binds holds one entry per such call,
    // not one per entry of calls.
    void Record(std::string call) {
        Driver().calls.push_back(std::move(call));
        Driver().binds.push_back(Describe(parameters()));
    }
};

class RecordingSession final : public oracle::Session {
public:
    std::shared_ptr<oracle::Database> OpenDatabase(const QString& name, const QString& connect,
                                                   int options) override {
        Driver().calls.push_back("OpenDatabase " + name.toStdString() + " " +
                                 connect.toStdString() + " " + std::to_string(options));
        // The call is recorded before the error is thrown, and openError stays set, so later opens
        // fail too until the driver is reset.
        if (Driver().openError) throw *Driver().openError;
        return std::make_shared<RecordingDatabase>();
    }
    void BeginTrans() override { Transaction("BeginTrans"); }
    void CommitTrans() override { Transaction("CommitTrans"); }
    void Rollback() override { Transaction("Rollback"); }
    void ResetTrans() override { Driver().calls.push_back("ResetTrans"); }

private:
    // Records the call first, then throws transactionError, if set, for every transaction call.
    static void Transaction(const char* name) {
        Driver().calls.push_back(name);
        if (Driver().transactionError) throw *Driver().transactionError;
    }
};

}  // namespace

// Keeps the calls that start with "ExecuteSQL " and cuts off those 11 characters.
std::vector<std::string> RecordingDriver::Statements() const {
    std::vector<std::string> statements;
    for (const std::string& call : calls)
        if (call.rfind("ExecuteSQL ", 0) == 0) statements.push_back(call.substr(11));
    return statements;
}

// A function-local static, so one driver lives for the whole test program and carries its state
// from test to test until InstallRecordingDriver resets it.
RecordingDriver& Driver() {
    static RecordingDriver driver;
    return driver;
}

void InstallRecordingDriver() {
    // Assigning a default RecordingDriver clears every queue and error and sets the user back to
    // scott. The current session is replaced too, so no database from an earlier test stays
    // current.
    Driver() = RecordingDriver();
    CurrentSession() = DatabaseSession();
    SetSessionFactory([] { return std::make_unique<RecordingSession>(); });
}

// One line per parameter in index order, joined by newlines with none after the last. Arrays show
// their size and element size, not their contents; collections show their object type name.
std::string Describe(oracle::Parameters& parameters) {
    std::string text;
    for (int k = 0; k < parameters.Count(); ++k) {
        const oracle::Parameter& p = parameters.at(k);
        if (!text.empty()) text += "\n";
        text += p.Name().toStdString() + " " + std::to_string(p.IOType()) + " " +
                std::to_string(p.serverType()) + " ";
        if (p.IsArray())
            text +=
                "[" + std::to_string(p.ArraySize()) + " x " + std::to_string(p.ElementSize()) + "]";
        else if (p.IsCollection()) text += p.ObjectName().toStdString();
        else text += ValueText(p.Value());
    }
    return text;
}

}  // namespace ruvo::agent::testing
