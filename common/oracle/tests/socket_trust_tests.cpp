// The client's checks of the socket it is about to send a password to: the folder's owner and
// mode, the peer's user, and that a connection refuses an open folder before it connects at all.
#include "oracle/embedded/connection.h"
#include "oracle/embedded/socket_trust.h"
#include "wire/ora_failure.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ruvo::oracle::embedded {
namespace {

namespace fs = std::filesystem;

// Makes a fresh folder under /tmp through mkdtemp and removes it with all its contents when
// destroyed. It first gives the owner full rights, so a test that changed the folder's mode cannot
// block the removal. Errors from both steps are ignored.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/ruvo-trust-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The ORA code an action throws, 0 when it throws nothing.
template <typename Action> int32_t FailureCode(Action&& action, std::string* message = nullptr) {
    try {
        action();
    } catch (const dbwire::OraFailure& e) {
        // The message is filled only for an OraFailure. Any other exception leaves the helper and
        // ends the test.
        if (message) *message = e.message;
        return e.code;
    }
    return 0;
}

// What stands at the checked path: a real folder with the case's mode, a symlink to a 0700 folder,
// a regular file, or nothing at all.
enum class Shape { Folder, LinkToPrivateFolder, File, Missing };

// The name feeds CaseName for the test's label, and the mode is applied only for Shape::Folder.
// With otherOwner set, the expected uid is one above the effective uid, so the folder seems to
// belong to someone else. The expected value is the ORA code, 0 when nothing is thrown.
struct FolderCase {
    const char* name;
    Shape shape;
    mode_t mode;
    bool otherOwner;
    int32_t expected;
};

class PrivateDirectory : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PrivateDirectory, OnlyTheUsersOwnClosedFolderPasses) {
    const FolderCase& c = GetParam();
    ScratchFolder scratch;
    const std::string target = scratch.path() + "/run";
    switch (c.shape) {
    case Shape::Folder:
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
        // mkdir's mode is reduced by the umask and chmod's is not, so chmod sets exactly the mode
        // the case names.
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        break;
    case Shape::LinkToPrivateFolder:
        ASSERT_EQ(::mkdir((scratch.path() + "/real").c_str(), 0700), 0);
        ASSERT_EQ(::symlink((scratch.path() + "/real").c_str(), target.c_str()), 0);
        break;
    case Shape::File:
        std::ofstream(target).put('x');
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        break;
    case Shape::Missing: break;
    }
    const uid_t uid = c.otherOwner ? ::geteuid() + 1 : ::geteuid();
    std::string message;
    EXPECT_EQ(FailureCode([&] { checkPrivateDirectory(target, uid); }, &message), c.expected)
        << message;
    // rfind(prefix, 0) == 0 tests whether the message starts with the ORA-12546 text followed by
    // the checked path.
    if (c.expected != 0) {
        EXPECT_EQ(message.rfind("ORA-12546: TNS:permission denied: " + target, 0), 0u) << message;
    }
}

// A missing path passes. A symlink fails even though its target is private. Any bit for group or
// others fails, even a lone execute bit for others (0701).
INSTANTIATE_TEST_SUITE_P(
    Folders, PrivateDirectory,
    ::testing::Values(FolderCase{"OwnFolder0700", Shape::Folder, 0700, false, 0},
                      FolderCase{"GroupReadable", Shape::Folder, 0750, false, 12546},
                      FolderCase{"OthersMayEnter", Shape::Folder, 0701, false, 12546},
                      FolderCase{"WorldWritable", Shape::Folder, 0777, false, 12546},
                      FolderCase{"AnotherUsersFolder", Shape::Folder, 0700, true, 12546},
                      FolderCase{"LinkToAPrivateFolder", Shape::LinkToPrivateFolder, 0700, false,
                                 12546},
                      FolderCase{"FileInItsPlace", Shape::File, 0600, false, 12546},
                      FolderCase{"NothingThereYet", Shape::Missing, 0700, false, 0}),
    ruvo::testing::CaseName());

// socketpair connects two sockets within this process, so the peer of pair[0] runs as this
// process's effective uid. Asking for that uid plus one must fail with exactly this message.
TEST(PeerUser, ThePeerMustRunAsTheUser) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(FailureCode([&] { checkPeerUser(pair[0], ::geteuid()); }), 0);
    std::string message;
    EXPECT_EQ(FailureCode([&] { checkPeerUser(pair[0], ::geteuid() + 1); }, &message), 12546);
    EXPECT_EQ(message,
              "ORA-12546: TNS:permission denied: the server on the socket runs as another user");
    ::close(pair[0]);
    ::close(pair[1]);
}

// A listener in a folder that others may enter: the logon is refused before any connection is
// made, so the listener never sees the password.
TEST(ConnectionTrust, AnOpenSocketFolderIsRefusedBeforeConnecting) {
    ScratchFolder scratch;
    // 0755 lets group and others read and enter the folder that holds the socket, which the
    // connection must refuse.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::string socketPath = scratch.path() + "/ORCL.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The value-initialised address keeps its last byte zero, so strncpy's limit leaves sun_path
    // terminated even for a long path.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    // The value is copied into restore before setenv, because setenv may invalidate the pointer
    // getenv returned. It is put back afterwards, or unset when it was absent. The socket is named
    // after the first argument given to Connection.
    const char* saved = std::getenv("RUVODB_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    ::setenv("RUVODB_RUNTIME_DIR", scratch.path().c_str(), 1);
    std::string message;
    const int32_t code = FailureCode([] { Connection("ORCL", "system", "secret"); }, &message);
    if (saved) ::setenv("RUVODB_RUNTIME_DIR", restore.c_str(), 1);
    else ::unsetenv("RUVODB_RUNTIME_DIR");

    EXPECT_EQ(code, 12546) << message;
    EXPECT_NE(message.find("open to group or others"), std::string::npos) << message;
    // poll with a zero timeout returns 0 only when no connection is waiting on the listener, which
    // shows the client never called connect.
    pollfd pending{listener, POLLIN, 0};
    EXPECT_EQ(::poll(&pending, 1, 0), 0) << "the client connected to the untrusted socket";
    ::close(listener);
}

}  // namespace
}  // namespace ruvo::oracle::embedded
