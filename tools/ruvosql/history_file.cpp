// History file; see history_file.h. Each entry goes out in one write() on a descriptor opened for
// appending, so entries of two sessions never interleave within a line.
#include "history_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace ruvo::ruvosql {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// Creates the missing folders of `folder`, each for its owner only.
bool makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> historyPath(const char* stateHome, const char* home) {
    std::filesystem::path folder;
    if (isAbsolute(stateHome)) folder = stateHome;
    else if (isAbsolute(home)) folder = std::filesystem::path(home) / ".local" / "state";
    else return std::nullopt;
    return folder / "ruvo" / "ruvosql_history";
}

std::string encodeHistoryEntry(std::string_view entry) {
    std::string line;
    for (char c : entry) {
        if (c == '\\') line += "\\\\";
        else if (c == '\n') line += "\\n";
        else line += c;
    }
    return line;
}

std::string decodeHistoryEntry(std::string_view line) {
    std::string entry;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (line[i] == '\\' && (next == 'n' || next == '\\')) {
            entry += next == 'n' ? '\n' : '\\';
            ++i;
        } else {
            entry += line[i];
        }
    }
    return entry;
}

HistoryFile::HistoryFile(std::filesystem::path path, std::size_t limit)
    : path_(std::move(path)), limit_(limit) {}

void HistoryFile::fail(const std::string& what) {
    if (error_.empty()) error_ = what + " " + path_.string() + ": " + std::strerror(errno);
}

std::vector<std::string> HistoryFile::load() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT) fail("cannot read the history file");
        return {};
    }
    // A file left open to others by an older copy or by hand: it may hold passwords typed in
    // statements, so it becomes private again.
    if ((st.st_mode & 077) != 0 && ::chmod(path_.c_str(), kFileMode) != 0)
        fail("cannot make private the history file");
    std::ifstream in(path_);
    if (!in) {
        fail("cannot read the history file");
        return {};
    }
    std::vector<std::string> entries;
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        if (!line.empty()) entries.push_back(decodeHistoryEntry(line));
    if (entries.size() > limit_)
        entries.erase(entries.begin(), entries.end() - std::ptrdiff_t(limit_));
    if (lines > 2 * limit_) rewrite(entries);
    return entries;
}

void HistoryFile::rewrite(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) text += encodeHistoryEntry(entry) + '\n';
    const std::filesystem::path temporary = path_.string() + ".new-" + std::to_string(::getpid());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) {
        fail("cannot write the history file");
        return;
    }
    const bool written = writeAll(fd, text);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        fail("cannot write the history file");
        ::unlink(temporary.c_str());
    }
}

void HistoryFile::append(std::string_view entry) {
    if (!makeFolders(path_.parent_path())) {
        fail("cannot create the folder of the history file");
        return;
    }
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) {
        fail("cannot write the history file");
        return;
    }
    if (!writeAll(fd, encodeHistoryEntry(entry) + '\n')) fail("cannot write the history file");
    ::close(fd);
}

}  // namespace ruvo::ruvosql
