// The password file: only the user's own file, closed to everyone else, gives its first line.
#include "password_file.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo::ruvosql {
namespace {

struct FileCase {
    const char* name;
    const char* content;  // nullptr: a folder in the file's place
    mode_t mode;
    std::optional<std::string> password;  // nullopt: refused
    // Text the error must contain when the file is refused; it is not checked when the file is
    // accepted.
    const char* errorPart;
};

class PasswordFileTest : public ::testing::TestWithParam<FileCase> {};

// The mode is set with chmod after the file or folder exists, so the process umask plays no part.
// In every case, refused or not, the error text must not contain the file's content.
TEST_P(PasswordFileTest, OnlyAPrivateFileGivesItsFirstLine) {
    const FileCase& c = GetParam();
    char pattern[] = "/tmp/ruvosql-pwfile-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const std::string path = folder + "/pw";
    // The temporary ofstream writes and closes at the end of this statement, before chmod runs.
    if (c.content) std::ofstream(path) << c.content;
    else std::filesystem::create_directory(path);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);

    std::string error;
    EXPECT_EQ(readPasswordFile(path, error), c.password) << error;
    if (!c.password) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    EXPECT_EQ(error.find("secret"), std::string::npos) << "an error never shows the password";
    std::filesystem::remove_all(folder);
}

// Only the first line is given, and "\r" before its line break is dropped. An empty file gives an
// empty password. Any read bit for group or others refuses the file.
INSTANTIATE_TEST_SUITE_P(
    Files, PasswordFileTest,
    ::testing::Values(
        FileCase{"Owner0600", "secret\nsecond line\n", 0600, "secret", ""},
        FileCase{"OwnerReadOnly", "secret", 0400, "secret", ""},
        FileCase{"CrLfLineBreak", "secret\r\n", 0600, "secret", ""},
        FileCase{"EmptyFile", "", 0600, "", ""},
        FileCase{"GroupMayRead", "secret\n", 0640, std::nullopt, "open to group or others"},
        FileCase{"OthersMayRead", "secret\n", 0604, std::nullopt, "open to group or others"},
        FileCase{"AFolder", nullptr, 0700, std::nullopt, "not a regular file"}),
    ruvo::testing::CaseName());

// readPasswordFile returns no value and names the path it could not read.
TEST(PasswordFile, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(readPasswordFile("/nonexistent/ruvosql-pw", error));
    EXPECT_NE(error.find("/nonexistent/ruvosql-pw"), std::string::npos) << error;
}

}  // namespace
}  // namespace ruvo::ruvosql
