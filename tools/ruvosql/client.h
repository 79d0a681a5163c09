// The client proper: logs on, reads its inputs (standard input, the command line's @file and the
// files they call) through the script reader, runs each statement and command, prints what the
// classic tool prints, and decides the exit code. Command handlers (client_commands.cpp) act on it
// through the public members below.
#pragma once

#include "command_line.h"
#include "feedback.h"
#include "script_reader.h"
#include "settings.h"
#include "sql_connection.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace ruvo::ruvosql {

class Client {
public:
    // terminal: the input is a terminal (prompts are shown unless silent, Ctrl+C cancels the
    // running statement); lineEditing: the output is one too, and typed lines are edited and kept
    // in the user's history (without a script given on the command line).
    Client(std::istream& in, std::ostream& out, Options options, bool terminal, bool lineEditing);

    // Logs on, runs the script (or standard input) to its end or to EXIT; the exit code.
    int run();

    Settings& settings() { return settings_; }
    std::ostream& out() { return out_; }
    SqlConnection& connection() { return connection_; }
    int lastErrorNumber() const { return lastErrorNumber_; }

    // Runs a statement with the classic tool's report (rows, feedback or error, DBMS_OUTPUT).
    void runStatement(const ScriptItem& statement);
    // DEBUG: hands the statement to the RUVO stub, which debugs it in this session; prints the
    // result or the error, and the statement as it ran.
    void debugStatement(std::string_view statement);
    // DEBUG alone: the same for the statement in the SQL buffer (a block kept with "." keeps its
    // lines).
    void debugBuffer();
    // @file (against the current directory) or @@file (beside the running script).
    // False when the file could not be read.
    bool runScript(std::string_view path, bool besideCurrentScript);
    // CONNECT: logs on anew; "user[/password][@service]", the password asked for when missing.
    void connect(std::string_view logonText);
    // SHOW ERRORS [type name]: the errors of that unit, or of the last unit created.
    void showErrors(std::string_view arguments);
    // Applies SET SERVEROUTPUT to the session.
    void applyServerOutput();
    // Ends the client after the current command with this exit code.
    void exitWith(int code) { exitCode_ = code; }
    // A client-side error (an SP2 message): counts as a failed statement.
    void clientError(std::string_view message);

private:
    void readLines(std::istream& in, bool prompt);
    // The terminal with line editing and history; false when it cannot be set up for editing.
    bool readEditedLines();
    ScriptReader newReader();
    std::string promptFor(const ScriptReader& reader) const;
    // Echoes the line if asked, feeds it to the reader and runs what it completes.
    void takeLine(ScriptReader& reader, std::string_view line, bool prompt);
    void dispatch(const ScriptItem& item);
    void printQuery(const ResultTable& table);
    bool compiledWithErrors(const UnitName& unit);
    void printServerOutput();
    void statementFailed(int errorNumber);
    // 0, the number of the error that refused the logon (already reported), or kLogonAbandoned
    // when Ctrl+C ended the password prompt before anything was tried.
    static constexpr int kLogonAbandoned = -1;
    int logOn(Logon logon);

    std::istream& in_;
    std::ostream& out_;
    Options options_;
    bool terminal_;
    bool lineEditing_;
    Settings settings_;
    SqlConnection connection_;
    std::optional<ScriptItem> buffer_;
    std::vector<std::filesystem::path>
        scriptDirectories_;  // of the scripts being run, innermost last
    std::optional<int> exitCode_;
    bool anyFailure_ = false;
    int lastErrorNumber_ = 0;
    std::optional<UnitName> lastUnit_;
};

}  // namespace ruvo::ruvosql
