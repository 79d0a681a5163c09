// The interactive history of ruvosql, kept per user in $XDG_STATE_HOME/ruvo/ruvosql_history
// (~/.local/state/ruvo/ when the variable is unset), readable and writable by its owner only: it
// may hold any statement typed.
//
// One entry a file line. A statement typed over several lines is one entry; its line breaks are
// written "\n" and its backslashes "\\", so that it comes back whole. Entries are appended as
// they are made, so sessions running side by side keep all of theirs; when the file has grown
// past twice the limit, loading cuts it back to the newest entries.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::ruvosql {

// The history file for these values of XDG_STATE_HOME and HOME (either may be null); nullopt
// when neither is an absolute path (a relative XDG_STATE_HOME is ignored, as the XDG rules say).
std::optional<std::filesystem::path> historyPath(const char* stateHome, const char* home);

// An entry as one file line, and back. Decoding takes any line: an unknown escape stays as written.
std::string encodeHistoryEntry(std::string_view entry);
std::string decodeHistoryEntry(std::string_view line);

class HistoryFile {
public:
    HistoryFile(std::filesystem::path path, std::size_t limit);

    // The newest `limit` entries, oldest first; none when the file does not exist yet.
    std::vector<std::string> load();
    // Appends one entry, creating the file (mode 0600) and its folders (0700) when missing.
    void append(std::string_view entry);

    // What went wrong first (empty while all went well): the history then lives in memory only.
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

private:
    void fail(const std::string& what);
    void rewrite(const std::vector<std::string>& entries);

    std::filesystem::path path_;
    std::size_t limit_;
    std::string error_;
};

}  // namespace ruvo::ruvosql
