// The client's one database session, over the database access interface (common/oracle, the
// embedded driver by default): statements, queries read whole into a table for the column
// formatter, and DBMS_OUTPUT switched on, off and drained as SET SERVEROUTPUT asks. Failures throw
// oracle::DatabaseError with the database's number, message and error position.
#pragma once

#include "column_format.h"
#include "command_line.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::oracle {
class Database;
class Session;
}  // namespace ruvo::oracle

namespace ruvo::ruvosql {

class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Logs on (the password must be set); a session already open is closed first, also when the
    // new logon fails.
    void open(const Logon& logon);
    void close();
    // From any thread: asks the database to stop the call this session runs, which then fails
    // with ORA-01013; nothing happens while no call runs.
    void cancel();
    bool isOpen() const { return database_ != nullptr; }
    std::string user() const;
    // The logon of the open session, password included (the DEBUG command hands it to the
    // debugger).
    const Logon& logon() const { return logon_; }
    // The session's database object itself, for exporting it to the debugger; null when closed.
    std::shared_ptr<oracle::Database> databaseObject() const { return database_; }

    // A SQL statement or PL/SQL unit that returns no rows; the number of rows it processed.
    long long execute(const std::string& statement);
    // A query, all of its rows.
    ResultTable query(const std::string& statement);

    // DBMS_OUTPUT.ENABLE with a buffer limit in bytes (nullopt: unlimited), or DISABLE.
    void enableOutput(std::optional<long long> limit);
    void disableOutput();
    // The complete lines waiting in the session's DBMS_OUTPUT buffer; a NULL line reads as "".
    std::vector<std::string> takeOutput();

private:
    oracle::Database& database();

    std::unique_ptr<oracle::Session> session_;
    std::shared_ptr<oracle::Database> database_;
    std::mutex replacing_;  // database_ changes only under it, as cancel() reads it from elsewhere
    Logon logon_;
};

// A SQL text literal: the text in single quotes, quotes inside doubled.
std::string sqlLiteral(std::string_view text);

// True for a statement that returns rows: SELECT, WITH, or one of them in parentheses.
bool isQuery(std::string_view statement);

}  // namespace ruvo::ruvosql
