// Client command table and handlers; see client_commands.h. Handlers parse their own arguments
// (words after the command) and act through Client; a malformed command gets the classic tool's
// SP2 message and never reaches the database.
#include "client_commands.h"

#include "client.h"
#include "statement_words.h"

#include <array>
#include <charconv>
#include <vector>

namespace ruvo::ruvosql {

namespace {

std::vector<std::string> upperWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && isBlank(text[p])) ++p;
        const std::size_t start = p;
        while (p < text.size() && !isBlank(text[p])) ++p;
        if (p > start) words.push_back(toUpper(text.substr(start, p - start)));
    }
    return words;
}

// `word` is `name` or an abbreviation of it no shorter than `shortest`.
bool abbreviates(std::string_view word, std::string_view name, std::size_t shortest) {
    return word.size() >= shortest && word.size() <= name.size() &&
           name.substr(0, word.size()) == word;
}

std::optional<int> readInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A file name: up to the first blank, or in double quotes.
std::string fileArgument(std::string_view arguments) {
    if (arguments.starts_with('"')) {
        const std::size_t end = arguments.find('"', 1);
        return std::string(
            arguments.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    }
    std::size_t end = 0;
    while (end < arguments.size() && !isBlank(arguments[end])) ++end;
    return std::string(arguments.substr(0, end));
}

void runFile(Client& client, std::string_view arguments, bool beside) {
    const std::string file = fileArgument(arguments);
    if (file.empty()) {
        client.clientError("SP2-1506: START, @ or @@ command has no arguments");
        return;
    }
    client.runScript(file, beside);
}

void startCommand(Client& client, std::string_view arguments) { runFile(client, arguments, false); }
void nestedStartCommand(Client& client, std::string_view arguments) {
    runFile(client, arguments, true);
}

void connectCommand(Client& client, std::string_view arguments) { client.connect(arguments); }

void ignoredCommand(Client&, std::string_view) {}

void executeCommand(Client& client, std::string_view arguments) {
    std::string_view call = trim(arguments);
    while (!call.empty() && (call.back() == ';' || isBlank(call.back()))) call.remove_suffix(1);
    if (call.empty()) {
        client.clientError("SP2-0450: Usage: EXEC[UTE] statement");
        return;
    }
    client.runStatement(
        ScriptItem{ScriptItem::Kind::Plsql, "BEGIN " + std::string(call) + "; END;", 0});
}

void debugCommand(Client& client, std::string_view arguments) {
    std::string_view statement = trim(arguments);
    if (statement.empty()) client.debugBuffer();
    else client.debugStatement(statement);
}

void exitCommand(Client& client, std::string_view arguments) {
    const auto words = upperWords(arguments);
    const bool hasCode = !words.empty() && words[0] != "COMMIT" && words[0] != "ROLLBACK";
    const auto code = exitCodeOf(hasCode ? words[0] : std::string(), client.lastErrorNumber());
    if (!code) {
        client.clientError("SP2-0584: EXIT variable \"" + words[0] + "\" was non-numeric");
        return;
    }
    client.exitWith(*code);
}

void promptCommand(Client& client, std::string_view arguments) {
    client.out() << arguments << '\n';
}

void wheneverCommand(Client& client, std::string_view arguments) {
    const auto words = upperWords(arguments);
    if (words.size() >= 2 && words[0] == "OSERROR") return;  // no operating system errors to act on
    if (words.size() >= 2 && words[0] == "SQLERROR" && words[1] == "CONTINUE") {
        client.settings().exitOnSqlError.reset();
        return;
    }
    if (words.size() >= 2 && words[0] == "SQLERROR" && words[1] == "EXIT") {
        const bool hasCode = words.size() >= 3 && words[2] != "COMMIT" && words[2] != "ROLLBACK";
        const std::string spec = hasCode ? words[2] : std::string();
        if (exitCodeOf(spec, 0)) {
            client.settings().exitOnSqlError = spec;
            return;
        }
    }
    client.clientError("SP2-0591: Unable to parse WHENEVER command");
}

void showCommand(Client& client, std::string_view arguments) {
    const std::string what = firstWord(arguments);
    if (abbreviates(what, "ERRORS", 3)) {
        client.showErrors(commandArguments(arguments));
    } else if (what == "USER") {
        client.out() << "USER is \"" << client.connection().user() << "\"\n";
    } else {
        client.clientError("SP2-0158: unknown SHOW option \"" + std::string(trim(arguments)) +
                           "\"");
    }
}

// SET options: what each one is, and where it lands in the settings.
struct SetOption {
    std::string_view name;
    std::size_t shortest;
    enum class Kind { OnOff, Number, Feedback, ServerOutput, Accepted } kind;
    bool Settings::*flag = nullptr;
    int Settings::*number = nullptr;
};

constexpr std::array kSetOptions = {
    SetOption{"SERVEROUTPUT", 9, SetOption::Kind::ServerOutput},
    SetOption{"ECHO", 4, SetOption::Kind::OnOff, &Settings::echo},
    SetOption{"DEFINE", 3, SetOption::Kind::Accepted},
    SetOption{"FEEDBACK", 4, SetOption::Kind::Feedback},
    SetOption{"PAGESIZE", 5, SetOption::Kind::Number, nullptr, &Settings::pageSize},
    SetOption{"LINESIZE", 5, SetOption::Kind::Number, nullptr, &Settings::lineSize},
    SetOption{"VERIFY", 3, SetOption::Kind::Accepted},
    SetOption{"HEADING", 3, SetOption::Kind::Accepted},
    SetOption{"TERMOUT", 4, SetOption::Kind::Accepted},
    SetOption{"TRIMOUT", 5, SetOption::Kind::Accepted},
    SetOption{"TRIMSPOOL", 5, SetOption::Kind::Accepted},
    SetOption{"TIMING", 4, SetOption::Kind::Accepted},
    SetOption{"SQLBLANKLINES", 5, SetOption::Kind::OnOff, &Settings::sqlBlankLines},
    SetOption{"TAB", 3, SetOption::Kind::Accepted},
    SetOption{"WRAP", 3, SetOption::Kind::Accepted},
    SetOption{"LONG", 4, SetOption::Kind::Accepted},
    SetOption{"NUMWIDTH", 3, SetOption::Kind::Accepted},
    SetOption{"ARRAYSIZE", 5, SetOption::Kind::Accepted},
    SetOption{"AUTOCOMMIT", 4, SetOption::Kind::Accepted},
    SetOption{"SCAN", 4, SetOption::Kind::Accepted},
    SetOption{"NEWPAGE", 4, SetOption::Kind::Accepted},
};

void setServerOutput(Client& client, const std::vector<std::string>& words) {
    Settings& s = client.settings();
    if (words.size() < 2 || (words[1] != "ON" && words[1] != "OFF")) {
        client.clientError("SP2-0265: serveroutput must be set ON or OFF");
        return;
    }
    std::optional<long long> size = s.serverOutputSize;
    for (std::size_t i = 2; i + 1 < words.size(); ++i) {
        if (!abbreviates(words[i], "SIZE", 3)) continue;
        if (words[i + 1] == "UNLIMITED" || words[i + 1] == "UNL") size.reset();
        else if (auto n = readInt(words[i + 1]); n && *n > 0) size = *n;
        else {
            client.clientError("SP2-0547: size option " + words[i + 1] +
                               " out of range (2000 through 1000000)");
            return;
        }
    }
    s.serverOutput = words[1] == "ON";
    s.serverOutputSize = size;
    client.applyServerOutput();
}

void setCommand(Client& client, std::string_view arguments) {
    const auto words = upperWords(arguments);
    const SetOption* option = nullptr;
    for (const SetOption& o : kSetOptions)
        if (!words.empty() && abbreviates(words[0], o.name, o.shortest)) option = &o;
    if (!option) {
        client.clientError("SP2-0158: unknown SET option \"" +
                           (words.empty() ? std::string() : words[0]) + "\"");
        return;
    }
    const std::string value = words.size() > 1 ? words[1] : std::string();
    const std::string name(option->name);
    Settings& s = client.settings();
    switch (option->kind) {
    case SetOption::Kind::ServerOutput: setServerOutput(client, words); return;
    case SetOption::Kind::Accepted: return;
    case SetOption::Kind::OnOff:
        if (value == "ON" || value == "OFF") s.*(option->flag) = value == "ON";
        else client.clientError("SP2-0265: " + name + " must be set ON or OFF");
        return;
    case SetOption::Kind::Feedback:
        if (value == "ON" || value == "OFF") s.feedback = value == "ON" ? 1 : 0;
        else if (auto n = readInt(value); n && *n >= 0) s.feedback = *n;
        else client.clientError("SP2-0268: feedback option not a valid number");
        return;
    case SetOption::Kind::Number:
        if (auto n = readInt(value); n && *n >= 0) s.*(option->number) = *n;
        else client.clientError("SP2-0268: " + name + " option not a valid number");
        return;
    }
}

constexpr std::array kCommands = {
    ClientCommand{"@", 1, startCommand},           ClientCommand{"@@", 2, nestedStartCommand},
    ClientCommand{"START", 3, startCommand},       ClientCommand{"CONNECT", 4, connectCommand},
    ClientCommand{"DEBUG", 5, debugCommand},       ClientCommand{"DEFINE", 3, ignoredCommand},
    ClientCommand{"UNDEFINE", 5, ignoredCommand},  ClientCommand{"COLUMN", 3, ignoredCommand},
    ClientCommand{"EXECUTE", 4, executeCommand},   ClientCommand{"EXIT", 4, exitCommand},
    ClientCommand{"QUIT", 4, exitCommand},         ClientCommand{"PROMPT", 3, promptCommand},
    ClientCommand{"SET", 3, setCommand},           ClientCommand{"SHOW", 3, showCommand},
    ClientCommand{"WHENEVER", 8, wheneverCommand},
};

}  // namespace

const ClientCommand* findClientCommand(std::string_view line) {
    const std::string word = firstWord(line);
    if (word.empty()) return nullptr;
    for (const ClientCommand& command : kCommands) {
        if (!abbreviates(word, command.name, command.shortest)) continue;
        if (command.name == "SET") {
            // SQL's own SET statements
            const std::string second = firstWord(commandArguments(line));
            if (second == "TRANSACTION" || second == "ROLE" || second == "CONSTRAINT" ||
                second == "CONSTRAINTS")
                return nullptr;
        }
        return &command;
    }
    return nullptr;
}

std::string_view commandArguments(std::string_view line) {
    line = trim(line);
    const std::string word = firstWord(line);
    std::size_t p = word.size();
    if (word.empty()) return line;
    return trim(line.substr(p));
}

std::optional<int> exitCodeOf(std::string_view spec, int lastErrorNumber) {
    const std::string s = toUpper(spec);
    if (s.empty() || s == "SUCCESS") return 0;
    if (s == "FAILURE") return 1;
    if (s == "WARNING") return 2;
    if (s == "SQL.SQLCODE") return lastErrorNumber;
    return readInt(s);
}

}  // namespace ruvo::ruvosql
