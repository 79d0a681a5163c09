// The client's reading loop and statement reports; see client.h. Output layout follows the classic
// tool: a blank line before and after feedback messages, query results opening with a blank line,
// an error report followed by two blank lines, DBMS_OUTPUT before a success message and after an
// error report (it is fetched once the call has ended).
#include "client.h"

#include "client_commands.h"
#include "error_format.h"
#include "history_entry.h"
#include "history_file.h"
#include "interrupt_canceller.h"
#include "line_editor.h"
#include "oracle/database_error.h"
#include "password_prompt.h"
#include "show_errors.h"
#include "stub_call.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace ruvo::ruvosql {

namespace {

constexpr std::size_t kMaxScriptDepth = 20;
constexpr std::size_t kHistorySize =
    500;  // entries kept in the history file and offered by the editor

std::string messageOf(const oracle::DatabaseError& error) {
    return error.description.toStdString();
}

}  // namespace

Client::Client(std::istream& in, std::ostream& out, Options options, bool terminal,
               bool lineEditing)
    : in_(in),
      out_(out),
      options_(std::move(options)),
      terminal_(terminal),
      lineEditing_(lineEditing) {}

int Client::run() {
    if (logOn(options_.logon) != 0) return 1;
    if (terminal_ && !options_.silent && !options_.script) out_ << "Connected.\n";
    std::optional<InterruptCanceller> canceller;
    if (terminal_) canceller.emplace([this] { connection_.cancel(); });
    bool started = true;
    if (options_.script) started = runScript(*options_.script, false);
    else if (!lineEditing_ || !readEditedLines()) readLines(in_, terminal_ && !options_.silent);
    canceller.reset();
    connection_.close();
    if (!started) return 2;
    if (exitCode_) return *exitCode_;
    return options_.strict && anyFailure_ ? 1 : 0;
}

int Client::logOn(Logon logon) {
    if (!logon.password) {
        PasswordAnswer answer = promptPassword("Enter password: ");
        if (answer.interrupted) return kLogonAbandoned;
        logon.password = std::move(answer.password).value_or(std::string());
    }
    try {
        connection_.open(logon);
    } catch (const oracle::DatabaseError& e) {
        out_ << "ERROR:\n" << messageOf(e) << "\n\n";
        return e.number == 0 ? 1 : e.number;
    }
    if (settings_.serverOutput) applyServerOutput();
    return 0;
}

void Client::connect(std::string_view logonText) {
    auto logon = parseLogon(logonText);
    if (!logon) {
        clientError(
            "SP2-0306: Invalid option.\nUsage: CONN[ECT] username[/password][@connect_identifier]");
        return;
    }
    const int error = logOn(std::move(*logon));
    if (error == kLogonAbandoned) return;  // the session in use stays as it was
    if (error) {
        out_ << "Warning: You are no longer connected to ORACLE.\n";
        statementFailed(error);
        return;
    }
    out_ << "Connected.\n";
}

ScriptReader Client::newReader() {
    return ScriptReader([](std::string_view line) { return findClientCommand(line) != nullptr; },
                        buffer_);
}

std::string Client::promptFor(const ScriptReader& reader) const {
    if (!reader.inStatement()) return "SQL> ";
    char number[16];
    std::snprintf(number, sizeof number, "%3d  ", reader.statementLines() + 1);
    return number;
}

void Client::takeLine(ScriptReader& reader, std::string_view line, bool prompt) {
    if (settings_.echo && !prompt) out_ << promptFor(reader) << line << '\n';
    reader.setSqlBlankLines(settings_.sqlBlankLines);
    if (auto item = reader.addLine(line)) dispatch(*item);
    // Each statement's report goes out as soon as it has ended, also into a pipe: a reader may be
    // waiting for it while the next statement blocks (in a debugged call, say).
    out_.flush();
}

void Client::readLines(std::istream& in, bool prompt) {
    ScriptReader reader = newReader();
    std::string line;
    while (!exitCode_) {
        if (prompt) out_ << promptFor(reader) << std::flush;
        if (!std::getline(in, line)) break;
        takeLine(reader, line, prompt);
    }
    reader.abandonStatement();
    if (prompt && !exitCode_) out_ << '\n';
}

bool Client::readEditedLines() {
    std::optional<HistoryFile> historyFile;
    if (auto path = historyPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")))
        historyFile.emplace(std::move(*path), kHistorySize);
    const auto editor =
        LineEditor::open(historyFile ? historyFile->load() : std::vector<std::string>(),
                         int(kHistorySize));
    if (!editor) return false;
    const bool prompt = !options_.silent;
    ScriptReader reader = newReader();
    HistoryEntryBuilder entry;
    std::string historyProblem;
    while (!exitCode_) {
        if (historyFile && historyFile->error() != historyProblem) {
            historyProblem = historyFile->error();
            std::cerr << "ruvosql: history kept for this session only: " << historyProblem << '\n';
        }
        out_.flush();  // the editor writes to the terminal itself
        const LineEditor::Input input = editor->read(prompt ? promptFor(reader) : std::string());
        if (input.kind == LineEditor::Input::Kind::End) break;
        if (input.kind == LineEditor::Input::Kind::Interrupted) {
            reader.abandonStatement();
            entry.clear();
            continue;
        }
        for (const std::string& line : splitLines(input.text)) {
            entry.addLine(line);
            takeLine(reader, line, prompt);
            if (reader.atRest()) {
                if (auto made = entry.take()) {
                    editor->remember(*made);
                    if (historyFile) historyFile->append(*made);
                }
            }
            if (exitCode_) break;
        }
    }
    reader.abandonStatement();
    if (prompt && !exitCode_) out_ << '\n';
    return true;
}

void Client::dispatch(const ScriptItem& item) {
    switch (item.kind) {
    case ScriptItem::Kind::Command:
        if (const ClientCommand* command = findClientCommand(item.text))
            command->run(*this, commandArguments(item.text));
        return;
    case ScriptItem::Kind::RunBuffer:
        if (buffer_) runStatement(*buffer_);
        else clientError("SP2-0103: Nothing in SQL buffer to run.");
        return;
    case ScriptItem::Kind::Sql:
    case ScriptItem::Kind::Plsql: runStatement(item); return;
    }
}

bool Client::runScript(std::string_view path, bool besideCurrentScript) {
    if (scriptDirectories_.size() >= kMaxScriptDepth) {
        clientError("SP2-0309: SQL*Plus command procedures may only be nested to a depth of 20.");
        return false;
    }
    std::filesystem::path file(path);
    if (file.extension().empty()) file += ".sql";
    if (besideCurrentScript && file.is_relative() && !scriptDirectories_.empty())
        file = scriptDirectories_.back() / file;
    std::ifstream in(file);
    if (!in || std::filesystem::is_directory(file)) {
        clientError("SP2-0310: unable to open file \"" + file.string() + "\"");
        return false;
    }
    scriptDirectories_.push_back(file.parent_path());
    readLines(in, false);
    scriptDirectories_.pop_back();
    return true;
}

void Client::runStatement(const ScriptItem& statement) {
    if (!connection_.isOpen()) {
        clientError("SP2-0640: Not connected");
        return;
    }
    const bool unit = statement.kind == ScriptItem::Kind::Plsql;
    const auto created = unit ? createdUnit(statement.text) : std::nullopt;
    std::string epilogue;  // printed after DBMS_OUTPUT
    int failure = 0;
    try {
        if (!unit && isQuery(statement.text)) {
            printQuery(connection_.query(statement.text));
        } else {
            const long long rows = connection_.execute(statement.text);
            if (created) lastUnit_ = created;
            if (created && compiledWithErrors(*created))
                epilogue = "\n" + compilationWarning(statement.text) + "\n\n";
            else if (settings_.feedback > 0)
                epilogue = "\n" + statementFeedback(statement.text, unit, rows) + "\n\n";
        }
    } catch (const oracle::DatabaseError& e) {
        out_ << formatStatementError(statement.text, messageOf(e), e.position) << "\n\n";
        failure = e.number == 0 ? 1 : e.number;
    }
    printServerOutput();
    out_ << epilogue;
    if (failure) statementFailed(failure);
}

void Client::debugStatement(std::string_view statement) {
    if (!connection_.isOpen()) {
        clientError("SP2-0640: Not connected");
        return;
    }
    const Logon& logon = connection_.logon();
    const StubOutcome outcome = DebugThroughStub(
        connection_.databaseObject(), QString::fromStdString(std::string(statement)),
        QString::fromStdString(logon.user), QString::fromStdString(logon.password.value_or("")),
        QString::fromStdString(logon.service.empty() ? std::string("ORCL") : logon.service));
    if (outcome.succeeded) {
        out_ << "\nDEBUG result: " << outcome.result << '\n';
    } else {
        out_ << "ERROR:\n"
             << outcome.error.description.toStdString() << '\n'
             << "(" << outcome.error.source.toStdString() << ", error " << outcome.error.number
             << ")\n";
    }
    std::string text = outcome.statement.toStdString();
    if (!text.empty() && text.back() != '\n') text += '\n';
    out_ << "Statement as run:\n" << text << '\n';
    printServerOutput();
    if (!outcome.succeeded) statementFailed(outcome.error.number == 0 ? 1 : outcome.error.number);
}

void Client::debugBuffer() {
    if (!buffer_) {
        clientError("SP2-0103: Nothing in SQL buffer to run.");
        return;
    }
    debugStatement(buffer_->text);
}

bool Client::compiledWithErrors(const UnitName& unit) {
    try {
        return unitHasErrors(connection_, unit);
    } catch (const oracle::DatabaseError&) {
        return false;  // a catalog without the errors views: the unit is reported as the server
                       // answered
    }
}

void Client::printQuery(const ResultTable& table) {
    const std::size_t rows = table.rows.size();
    if (rows == 0) {
        if (settings_.feedback > 0) out_ << "\nno rows selected\n\n";
        return;
    }
    printTable(out_, table, layoutColumns(table), settings_.pageSize);
    if (settings_.feedback > 0 && rows >= std::size_t(settings_.feedback))
        out_ << '\n' << rows << (rows == 1 ? " row selected.\n" : " rows selected.\n");
    out_ << '\n';
}

void Client::printServerOutput() {
    if (!settings_.serverOutput || !connection_.isOpen()) return;
    try {
        for (const std::string& line : connection_.takeOutput()) out_ << line << '\n';
    } catch (const oracle::DatabaseError& e) {
        out_ << "ERROR:\n" << messageOf(e) << "\n\n";
    }
}

void Client::applyServerOutput() {
    if (!connection_.isOpen()) return;
    try {
        if (settings_.serverOutput) connection_.enableOutput(settings_.serverOutputSize);
        else connection_.disableOutput();
    } catch (const oracle::DatabaseError& e) {
        out_ << "ERROR:\n" << messageOf(e) << "\n\n";
        statementFailed(e.number == 0 ? 1 : e.number);
    }
}

void Client::showErrors(std::string_view arguments) {
    std::optional<UnitName> unit = lastUnit_;
    if (!arguments.empty()) {
        unit = unitFromShowArguments(arguments);
        if (!unit) {
            clientError("SP2-0565: Illegal identifier.");
            return;
        }
    }
    if (!unit) {
        out_ << "No errors.\n";
        return;
    }
    if (!connection_.isOpen()) {
        clientError("SP2-0640: Not connected");
        return;
    }
    try {
        showUnitErrors(out_, connection_, *unit, settings_.pageSize);
    } catch (const oracle::DatabaseError& e) {
        out_ << "ERROR:\n" << messageOf(e) << "\n\n";
    }
}

void Client::clientError(std::string_view message) {
    out_ << message << '\n';
    anyFailure_ = true;
}

void Client::statementFailed(int errorNumber) {
    anyFailure_ = true;
    lastErrorNumber_ = errorNumber;
    if (settings_.exitOnSqlError)
        exitCode_ = exitCodeOf(*settings_.exitOnSqlError, errorNumber).value_or(1);
}

}  // namespace ruvo::ruvosql
