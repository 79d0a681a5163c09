// History entries; see history_entry.h.
#include "history_entry.h"

#include "client_commands.h"
#include "command_line.h"
#include "statement_words.h"

namespace ruvo::ruvosql {

void HistoryEntryBuilder::addLine(std::string_view line) { lines_.emplace_back(line); }

std::optional<std::string> HistoryEntryBuilder::take() {
    // Blank lines before the entry did nothing; after it they ended a statement unrun, so they
    // stay.
    std::string entry;
    for (const std::string& line : lines_) {
        if (!entry.empty()) entry += '\n' + line;
        else if (!trim(line).empty()) entry = line;
    }
    lines_.clear();
    if (entry.empty() || entry == last_ || holdsPassword(entry)) return std::nullopt;
    last_ = entry;
    return entry;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

bool holdsPassword(std::string_view entry) {
    for (const std::string& line : splitLines(entry)) {
        const ClientCommand* command = findClientCommand(line);
        if (!command || command->name != "CONNECT") continue;
        const auto logon = parseLogon(commandArguments(line));
        if (logon && logon->password) return true;
    }
    return false;
}

}  // namespace ruvo::ruvosql
