// The terminal's history: where the file lives, how entries of several lines are written and read
// back, the file's modes and size limit, and how typed lines group into entries that come back
// whole.
#include "client_commands.h"
#include "history_entry.h"
#include "history_file.h"
#include "script_reader.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace ruvo::ruvosql {
namespace {

namespace fs = std::filesystem;

// historyPath takes a state folder and then a home folder. An absolute state folder is used as
// given. A null, empty or relative one falls back to the home's .local/state. When neither gives
// an absolute base, the result is nullopt, so a relative home is never used.
TEST(HistoryPath, FollowsTheStateFolderRules) {
    EXPECT_EQ(historyPath("/state", "/home/u"), fs::path("/state/ruvo/ruvosql_history"));
    EXPECT_EQ(historyPath(nullptr, "/home/u"),
              fs::path("/home/u/.local/state/ruvo/ruvosql_history"));
    EXPECT_EQ(historyPath("", "/home/u"), fs::path("/home/u/.local/state/ruvo/ruvosql_history"));
    EXPECT_EQ(historyPath("relative/state", "/home/u"),
              fs::path("/home/u/.local/state/ruvo/ruvosql_history"));
    EXPECT_EQ(historyPath(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(historyPath("relative", "also/relative"), std::nullopt);
}

// Each sample must encode to text with no newline and decode back unchanged. The samples mix typed
// backslash-n, a trailing backslash and doubled backslashes with real line breaks. So backslashes
// have to be escaped too, or a typed "\n" would come back as a line break.
TEST(HistoryEncoding, EveryEntryIsOneLineAndComesBackWhole) {
    for (const std::string entry : {"select 1 from dual;", "begin\n  null;\nend;\n/", "a\\nb",
                                    "x\\", "\\\\n\n\n", "select '日本' from dual;", "tab\there"}) {
        const std::string line = encodeHistoryEntry(entry);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(decodeHistoryEntry(line), entry) << line;
    }
    // Worked example: the one real newline becomes backslash-n, and the single trailing backslash
    // becomes two.
    EXPECT_EQ(encodeHistoryEntry("begin\nnull;\\"), "begin\\nnull;\\\\");
    // Lines written by hand: an unknown escape or a lone backslash at the end stays as written.
    EXPECT_EQ(decodeHistoryEntry("a\\tb\\"), "a\\tb\\");
}

class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the array must be writable and the path is read
        // back from it. An ASSERT failure here ends the test before root_ is used.
        char folder[] = "/tmp/ruvosql-history-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        root_ = folder;
        // Neither "state" nor "ruvo" exists yet, so the tests can see whether HistoryFile creates
        // the folders itself and with which modes.
        path_ = root_ / "state" / "ruvo" / "ruvosql_history";
    }
    // remove_all takes the whole temporary tree, including anything the code under test created in
    // it.
    void TearDown() override { fs::remove_all(root_); }

    // Only the permission bits are kept (mask 0777). A failed stat gives 0, so a missing path
    // never matches a mode such as 0600.
    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    // Counts raw lines on disk. Each entry encodes to one line, so this is how many entries the
    // file holds, which can be more than load returns.
    std::size_t fileLines() const {
        std::ifstream in(path_);
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }

    fs::path root_;
    fs::path path_;
};

// Loading a path that does not exist gives nothing and creates nothing. The first append creates
// the file as 0600 and both missing folders as 0700. A second HistoryFile reads both entries back
// in order, the block of several lines included.
TEST_F(HistoryFileTest, CreatedPrivateAndReadBackInOrder) {
    HistoryFile file(path_, 10);
    EXPECT_TRUE(file.load().empty());
    EXPECT_FALSE(fs::exists(path_)) << "loading alone creates nothing";
    file.append("select 1 from dual;");
    file.append("begin\n  null;\nend;\n/");
    EXPECT_EQ(file.error(), "");
    EXPECT_EQ(modeOf(path_), 0600u);
    EXPECT_EQ(modeOf(path_.parent_path()), 0700u);
    EXPECT_EQ(modeOf(path_.parent_path().parent_path()), 0700u);
    EXPECT_EQ(HistoryFile(path_, 10).load(),
              (std::vector<std::string>{"select 1 from dual;", "begin\n  null;\nend;\n/"}));
}

// With a limit of 3, six appends leave six lines, because the file may reach twice the limit. load
// still returns only the newest three. The seventh append goes past that bound, so the file is
// rewritten down to the newest three and stays 0600.
TEST_F(HistoryFileTest, KeepsTheNewestEntriesAndCutsTheFileBack) {
    HistoryFile file(path_, 3);
    for (int i = 1; i <= 6; ++i) file.append("select " + std::to_string(i) + " from dual;");
    EXPECT_EQ(fileLines(), 6u) << "up to twice the limit the file only grows";
    const std::vector<std::string> newest{"select 4 from dual;", "select 5 from dual;",
                                          "select 6 from dual;"};
    EXPECT_EQ(HistoryFile(path_, 3).load(), newest);
    file.append("select 7 from dual;");
    EXPECT_EQ(HistoryFile(path_, 3).load(),
              (std::vector<std::string>{"select 5 from dual;", "select 6 from dual;",
                                        "select 7 from dual;"}));
    EXPECT_EQ(fileLines(), 3u);
    EXPECT_EQ(modeOf(path_), 0600u);
}

// The file is opened to others (0644) after it was written. load still returns its entry and sets
// the mode back to 0600.
TEST_F(HistoryFileTest, AFileOpenToOthersBecomesPrivate) {
    HistoryFile file(path_, 10);
    file.append("connect scott");
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    EXPECT_EQ(file.load(), std::vector<std::string>{"connect scott"});
    EXPECT_EQ(modeOf(path_), 0600u);
}

// A plain file sits where the "state" folder should be, so the folders cannot be made. load gives
// nothing and append does not end the test; error() then names the history path.
TEST_F(HistoryFileTest, AnUnusableLocationIsReportedNotFatal) {
    std::ofstream(root_ / "state") << "a file where a folder should be";
    HistoryFile file(path_, 10);
    EXPECT_TRUE(file.load().empty());
    file.append("select 1 from dual;");
    EXPECT_NE(file.error().find(path_.string()), std::string::npos) << file.error();
}

// Lines typed one by one, as the terminal hands them to the reader, and the entries the history
// gets of them.
struct TypedCase {
    // Used as the test's name through CaseName.
    const char* name;
    // Lines in the order they are typed, each without its line break.
    std::vector<std::string> typed;
    // Entries expected in order, lines joined with "\n".
    std::vector<std::string> entries;
};

class HistoryEntryTest : public ::testing::TestWithParam<TypedCase> {};

// The reader treats a line as a client command when findClientCommand finds one for it. The
// caller's buffer is handed in and read after the lines are added (see run below), so it must
// outlive the returned reader.
ScriptReader newReader(std::optional<ScriptItem>& buffer) {
    return ScriptReader([](std::string_view line) { return findClientCommand(line) != nullptr; },
                        buffer);
}

// Each line goes to both the builder and the reader. Only when the reader is at rest, with nothing
// half typed, is the builder's pending text taken as one entry. Example: "begin", "  null;", "",
// "end;", "/" leaves the reader busy until "/", so all five lines become one entry. take can give
// nothing, as it does for blank lines alone.
std::vector<std::string> entriesOf(const std::vector<std::string>& typed) {
    std::optional<ScriptItem> buffer;
    ScriptReader reader = newReader(buffer);
    HistoryEntryBuilder builder;
    std::vector<std::string> entries;
    for (const std::string& line : typed) {
        // The builder gets the line before the reader decides. The line that completes a statement
        // is therefore already part of the entry taken just after it.
        builder.addLine(line);
        reader.addLine(line);
        if (!reader.atRest()) continue;
        if (auto entry = builder.take()) entries.push_back(*entry);
    }
    return entries;
}

TEST_P(HistoryEntryTest, TypedLinesMakeWholeEntries) {
    EXPECT_EQ(entriesOf(GetParam().typed), GetParam().entries);
}

// Lines that are only blank give no entry, while comments do. A repeat straight after the same
// entry is dropped, but it is kept again once another entry comes between. "connect" with a slash
// and password is not kept, while "conn" without one is.
const TypedCase kTypedCases[] = {
    {"BlockIsOneEntry", {"begin", "  null;", "", "end;", "/"}, {"begin\n  null;\n\nend;\n/"}},
    {"StatementsOverLines",
     {"select 1", "from dual;", "select 2 from dual;"},
     {"select 1\nfrom dual;", "select 2 from dual;"}},
    {"BlankLinesAloneMakeNoEntry",
     {"", "  ", "/* a", "comment */", "-- note"},
     {"/* a\ncomment */", "-- note"}},
    {"StatementKeptWithABlankLine", {"select 1 from dual", "", "/"}, {"select 1 from dual\n", "/"}},
    {"RepeatedEntryKeptOnce",
     {"select 1 from dual;", "select 1 from dual;", "/", "select 1 from dual;"},
     {"select 1 from dual;", "/", "select 1 from dual;"}},
    {"ConnectWithPasswordNotKept",
     {"connect scott/tiger@orcl", "conn scott@orcl", "prompt x"},
     {"conn scott@orcl", "prompt x"}},
    {"CommandsAreEntries",
     {"set serveroutput on", "exec null"},
     {"set serveroutput on", "exec null"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HistoryEntryTest, ::testing::ValuesIn(kTypedCases),
                         ruvo::testing::CaseName());

// An entry recalled and sent comes back from the editor as one text: split into lines, it makes
// the reader do what the typed lines did.
TEST(HistoryEntry, RecalledEntryRunsAsTyped) {
    // Each typed sequence becomes entries, which are split back into lines. The typed and recalled
    // lines then run through fresh readers, and the item texts and the leftover buffer text must
    // match. The third sample keeps a quote with a semicolon in it open across two lines.
    for (const std::vector<std::string>& typed :
         std::vector<std::vector<std::string>>{{"declare", "  x number;", "begin", "", "  x := 1;",
                                                "end;", "/"},
                                               {"select 1", "  from dual", "", "/"},
                                               {"select 'a;", "b' from dual;"}}) {
        auto run = [](const std::vector<std::string>& lines) {
            std::optional<ScriptItem> buffer;
            ScriptReader reader = newReader(buffer);
            std::vector<std::string> items;
            for (const std::string& line : lines)
                if (auto item = reader.addLine(line)) items.push_back(item->text);
            return std::pair(items, buffer ? buffer->text : std::string());
        };
        std::vector<std::string> recalled;
        for (const std::string& entry : entriesOf(typed))
            for (const std::string& line : splitLines(entry)) recalled.push_back(line);
        EXPECT_EQ(run(recalled), run(typed)) << typed[0];
    }
}

// clear drops the lines of the abandoned block, so they do not become the start of the next entry.
TEST(HistoryEntry, AbandonedLinesAreDropped) {
    HistoryEntryBuilder builder;
    builder.addLine("begin");
    builder.addLine("  broken");
    builder.clear();
    builder.addLine("select 1 from dual;");
    EXPECT_EQ(builder.take(), "select 1 from dual;");
}

// The text splits at each newline. A trailing newline therefore gives a last empty line, and empty
// text gives one empty line; StatementKeptWithABlankLine's entry needs this to give its blank line
// back.
TEST(HistoryEntry, SplitLinesOfWhatTheEditorReturns) {
    EXPECT_EQ(splitLines("select 1 from dual;"), std::vector<std::string>{"select 1 from dual;"});
    EXPECT_EQ(splitLines("begin\n  null;\n\nend;\n/"),
              (std::vector<std::string>{"begin", "  null;", "", "end;", "/"}));
    EXPECT_EQ(splitLines("select 1 from dual\n"),
              (std::vector<std::string>{"select 1 from dual", ""}));
    EXPECT_EQ(splitLines(""), std::vector<std::string>{""});
}

}  // namespace
}  // namespace ruvo::ruvosql
