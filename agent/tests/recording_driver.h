// Test double for the handler tests: a driver behind the database access interface that records
// every call the handlers make (statement text, bind parameters as they stood when the statement
// ran, transactions, logons) and answers with scripted output values, rows or errors, plus a reply
// channel that keeps what the handler sent. It stands in for the database only in these unit tests.
#pragma once

#include "handlers.h"
#include "oracle/database.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::agent::testing {

class RecordingChannel : public ReplyChannel {
public:
    bool SetCommand(const QString& message) override {
        sent << message;
        return true;
    }
    bool FrontEndLost() override { return false; }
    QStringList sent;
};

// What the next statement answers: output values by bind name (scalars, array elements from
// index 0, collection elements), or an error.
struct Answer {
    QMap<QString, QVariant> values;
    QMap<QString, QList<QVariant>> arrays;
    QMap<QString, std::optional<QList<QVariant>>> collections;  // nullopt: a NULL collection
    std::optional<oracle::DatabaseError> error;
};

struct RecordingDriver {
    // Calls in order, one text each: "OpenDatabase <name> <connect> <options>", "ExecuteSQL
    // <text>", "CreateDynaset <options> <text>", "BeginTrans", "CommitTrans", "Rollback",
    // "ResetTrans", "Close".
    std::vector<std::string> calls;
    // For each ExecuteSQL and CreateDynaset: the binds as "name io type value" lines (see
    // Describe).
    std::vector<std::string> binds;
    std::deque<Answer> answers;         // consumed by ExecuteSQL, one each; none left: no output
    std::deque<QStringList> queryRows;  // the TEXT column of CreateDynaset's rows, per query
    std::optional<oracle::DatabaseError> openError;
    std::optional<oracle::DatabaseError> transactionError;
    QString user = QStringLiteral("scott");

    // Statement texts only, in order.
    std::vector<std::string> Statements() const;
};

// The one driver the factory hands out sessions of; Install() resets it and makes the agent use it.
RecordingDriver& Driver();
void InstallRecordingDriver();

// "name io type value": value "NULL" for a NULL scalar, "[size x element]" for an array, the
// object type for a collection.
std::string Describe(oracle::Parameters& parameters);

}  // namespace ruvo::agent::testing
