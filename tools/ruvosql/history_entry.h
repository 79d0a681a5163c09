// What the terminal's history holds: one entry for each thing typed, a statement or PL/SQL block
// of many lines included, so that recalling it brings the whole block back to edit at once.
// The lines typed since the reader was last at rest (no statement or comment open) make an entry
// once it is at rest again; sent back from the editor, an entry comes in as several lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::ruvosql {

class HistoryEntryBuilder {
public:
    // A line as it was fed to the script reader.
    void addLine(std::string_view line);
    // Called when the reader is at rest: the entry the lines added since make, or nullopt for
    // nothing worth keeping (blank lines only, a repeat of the entry before, a password).
    std::optional<std::string> take();
    // Drops the lines added so far (the statement being typed was abandoned).
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::string last_;
};

// The lines of what the editor returned without its final line break (a typed line, or a
// recalled entry of several lines).
std::vector<std::string> splitLines(std::string_view text);

// True for an entry holding a CONNECT with its password: such an entry is not kept.
bool holdsPassword(std::string_view entry);

}  // namespace ruvo::ruvosql
