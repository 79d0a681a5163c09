// The server's small parts on their own: command lines, connect identifiers, user names,
// accounts and the socket directory check.
#include "accounts.h"
#include "logon_throttle.h"
#include "memory_budget.h"
#include "data_directory.h"
#include "options.h"
#include "server.h"
#include "wire/ora_failure.h"
#include "wire/socket_path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace ruvo::server;
using ruvo::dbwire::OraFailure;

namespace {

struct CommandLine {
    std::vector<std::string> args;
    bool accepted;
    Options::Mode mode;
    std::string dataDir;
    std::string service;
};

class OptionsTable : public ::testing::TestWithParam<CommandLine> {};

}  // namespace

TEST_P(OptionsTable, ParsesTheAcceptedShapesOnly) {
    const CommandLine& c = GetParam();
    std::string error;
    std::optional<Options> options = parseOptions(c.args, error);
    ASSERT_EQ(options.has_value(), c.accepted) << error;
    if (!options) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(options->mode, c.mode);
    if (c.mode == Options::Mode::Help || c.mode == Options::Mode::Version) return;
    EXPECT_EQ(options->dataDir, c.dataDir);
    EXPECT_EQ(options->service, c.service);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionsTable,
    ::testing::Values(
        CommandLine{{"--data", "d", "--init"}, true, Options::Mode::Init, "d", "ORCL"},
        CommandLine{{"--init", "--data=/x/y"}, true, Options::Mode::Init, "/x/y", "ORCL"},
        CommandLine{{"--data", "d"}, true, Options::Mode::Serve, "d", "ORCL"},
        CommandLine{
            {"--data", "d", "--service", "test1"}, true, Options::Mode::Serve, "d", "TEST1"},
        CommandLine{
            {"--service=dev.local", "--data", "d"}, true, Options::Mode::Serve, "d", "DEV.LOCAL"},
        CommandLine{{"--help"}, true, Options::Mode::Help, "", ""},
        CommandLine{{"--version"}, true, Options::Mode::Version, "", ""},
        CommandLine{{}, false, {}, "", ""}, CommandLine{{"--init"}, false, {}, "", ""},
        CommandLine{{"--data"}, false, {}, "", ""}, CommandLine{{"--data="}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--service"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--service", ""}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--service", "a/b"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--service", "bad name"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--init=yes"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "extra"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--logon-timeout", "5", "--session-memory=64"},
                    true,
                    Options::Mode::Serve,
                    "d",
                    "ORCL"},
        CommandLine{{"--data", "d", "--logon-timeout", "0"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--logon-timeout", "10s"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--session-memory", "-1"}, false, {}, "", ""},
        CommandLine{{"--data", "d", "--session-memory"}, false, {}, "", ""}));

TEST(OptionsLimits, LogonTimeoutAndSessionMemoryHaveDefaultsAndTakeValues) {
    std::string error;
    std::optional<Options> defaults = parseOptions({"--data", "d"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->logonTimeout, std::chrono::seconds(10));
    EXPECT_EQ(defaults->sessionMemoryMiB, kDefaultSessionMemoryMiB);
    std::optional<Options> given =
        parseOptions({"--data", "d", "--logon-timeout=3", "--session-memory", "64"}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->logonTimeout, std::chrono::seconds(3));
    EXPECT_EQ(given->sessionMemoryMiB, 64u);
}

TEST(ConnectIdentifier, ResolvesLocalFormsAndRefusesTheRest) {
    using ruvo::dbwire::serviceFromConnectIdentifier;
    const std::pair<const char*, const char*> resolved[] = {
        {"", "ORCL"},
        {"  ", "ORCL"},
        {"orcl", "ORCL"},
        {" Test_1 ", "TEST_1"},
        {"//localhost/xe", "XE"},
        {"localhost:1521/orcl", "ORCL"},
        {"127.0.0.1/a.b", "A.B"},
        {"[::1]:1521/q", "Q"},
    };
    for (auto [id, service] : resolved) EXPECT_EQ(serviceFromConnectIdentifier(id), service) << id;
    for (const char* bad :
         {"db.example.com/ORCL", "/ORCL", "localhost/", "a b", "..", "x/../../etc", "o\xC3\xA9"}) {
        try {
            serviceFromConnectIdentifier(bad);
            ADD_FAILURE() << bad;
        } catch (const OraFailure& e) {
            EXPECT_EQ(e.code, 12154) << bad;
        }
    }
}

TEST(UserNames, FollowOraclesQuotingRule) {
    EXPECT_EQ(canonicalUserName("scott"), "SCOTT");
    EXPECT_EQ(canonicalUserName("Scott_1$#"), "SCOTT_1$#");
    EXPECT_EQ(canonicalUserName("\"Mixed Case\""), "Mixed Case");
    for (const char* bad : {"", "1abc", "a-b", "\"\"", "\"a\"b\"", "a b"})
        EXPECT_FALSE(canonicalUserName(bad)) << bad;
}

class Directories : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ruvodb-parts-XXXXXX";
        root_ = ::mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string root_;
};

TEST_F(Directories, AccountsCheckPasswordsAndRefuseDuplicates) {
    DataDirectory::create(root_ + "/data", "first");
    DataDirectory data(root_ + "/data");
    Accounts accounts(data.database());
    EXPECT_EQ(accounts.authenticate("system", "first"), "SYSTEM");
    EXPECT_FALSE(accounts.authenticate("SYSTEM", "First"));
    EXPECT_FALSE(accounts.authenticate("nobody", "first"));

    accounts.createUser("scott", "tiger");
    EXPECT_EQ(accounts.authenticate("SCOTT", "tiger"), "SCOTT");
    auto codeOf = [&](const char* name, const char* password) {
        try {
            accounts.createUser(name, password);
        } catch (const OraFailure& e) {
            return e.code;
        }
        return 0;
    };
    EXPECT_EQ(codeOf("Scott", "x"), 1920);
    EXPECT_EQ(codeOf("adams", ""), 988);
    EXPECT_EQ(codeOf("9lives", "x"), 1935);

    // Only password hashes are stored.
    auto stmt =
        data.database().prepare("SELECT password_hash FROM ruvo_users WHERE username = 'SCOTT'");
    ASSERT_EQ(sqlite3_step(stmt.get()), SQLITE_ROW);
    const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hash.find("tiger"), std::string::npos);
}

namespace {

std::string storedVerifier(DataDirectory& data, const char* user) {
    auto stmt = data.database().prepare("SELECT password_hash FROM ruvo_users WHERE username = ?");
    sqlite3_bind_text(stmt.get(), 1, user, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return std::string();
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
}

}  // namespace

TEST_F(Directories, StoredVerifiersAreSaltedSlowHashesAndNeverThePassword) {
    DataDirectory::create(root_ + "/data", "same password");
    DataDirectory data(root_ + "/data");
    Accounts accounts(data.database());
    accounts.createUser("scott", "same password");
    accounts.createUser("adams", "same password");
    const std::string verifiers[] = {storedVerifier(data, "SYSTEM"), storedVerifier(data, "SCOTT"),
                                     storedVerifier(data, "ADAMS")};
    for (const std::string& verifier : verifiers) {
        EXPECT_EQ(verifier.rfind("$argon2id$", 0), 0u) << verifier;
        EXPECT_EQ(verifier.find("same password"), std::string::npos) << verifier;
    }
    // Each account has its own salt, so equal passwords do not show as equal verifiers.
    EXPECT_NE(verifiers[0], verifiers[1]);
    EXPECT_NE(verifiers[1], verifiers[2]);
    EXPECT_NE(verifiers[0], verifiers[2]);
}

// What the cheap check recognises in a server whose life began after SYSTEM was made with the
// password "tiger" and in which SCOTT was then made with the same password.
struct Recall {
    std::string user;
    std::string password;
    std::optional<std::string> recognised;
};

class RecallTable : public ::testing::TestWithParam<Recall> {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/ruvodb-recall-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        DataDirectory::create(root_ + "/data", "tiger");
        data_ = new DataDirectory(root_ + "/data");
        accounts_ = new Accounts(data_->database());
        accounts_->createUser("scott", "tiger");
    }
    static void TearDownTestSuite() {
        delete accounts_;
        delete data_;
        std::filesystem::remove_all(root_);
    }
    static inline std::string root_;
    static inline DataDirectory* data_;
    static inline Accounts* accounts_;
};

TEST_P(RecallTable, RecognisesOnlyThePasswordSetOrVerifiedInThisLife) {
    const Recall& c = GetParam();
    EXPECT_EQ(accounts_->recall(c.user, c.password), c.recognised);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecallTable,
    ::testing::Values(Recall{"scott", "tiger", "SCOTT"}, Recall{"\"SCOTT\"", "tiger", "SCOTT"},
                      Recall{"SCOTT", "Tiger", std::nullopt}, Recall{"SCOTT", "tige", std::nullopt},
                      Recall{"SCOTT", "tiger ", std::nullopt},
                      Recall{"SCOTT", std::string("tiger\0", 6), std::nullopt},
                      Recall{"SCOTT", "", std::nullopt}, Recall{"\"scott\"", "tiger", std::nullopt},
                      // Same password, but never verified by this server: the slow check decides.
                      Recall{"SYSTEM", "tiger", std::nullopt},
                      Recall{"nobody", "tiger", std::nullopt}, Recall{"", "tiger", std::nullopt},
                      Recall{"a b", "tiger", std::nullopt}));

TEST_F(Directories, ARememberedPasswordLastsAsLongAsTheServerAndItsVerifier) {
    DataDirectory::create(root_ + "/data", "first");
    DataDirectory data(root_ + "/data");
    {
        Accounts accounts(data.database());
        EXPECT_FALSE(accounts.recall("SYSTEM", "first"));
        EXPECT_FALSE(accounts.authenticate("SYSTEM", "wrong"));
        EXPECT_FALSE(accounts.recall("SYSTEM", "wrong"));  // a failed check remembers nothing
        ASSERT_EQ(accounts.authenticate("SYSTEM", "first"), "SYSTEM");
        EXPECT_EQ(accounts.recall("system", "first"), "SYSTEM");

        // The account's verifier replaced behind the server's back: the old password is no
        // longer recognised, and the slow check takes the new one.
        accounts.createUser("adams", "second");
        data.database().exec(
            "UPDATE ruvo_users SET password_hash = (SELECT password_hash FROM ruvo_users"
            " WHERE username = 'ADAMS') WHERE username = 'SYSTEM'");
        EXPECT_FALSE(accounts.recall("SYSTEM", "first"));
        EXPECT_FALSE(accounts.authenticate("SYSTEM", "first"));
        EXPECT_EQ(accounts.authenticate("SYSTEM", "second"), "SYSTEM");
        EXPECT_EQ(accounts.recall("SYSTEM", "second"), "SYSTEM");
    }
    // A new server life starts knowing nothing.
    Accounts restarted(data.database());
    EXPECT_FALSE(restarted.recall("SYSTEM", "second"));
    EXPECT_EQ(restarted.authenticate("SYSTEM", "second"), "SYSTEM");
}

TEST_F(Directories, SocketDirectoryMustBePrivate) {
    const std::string made = root_ + "/made";
    prepareSocketDirectory(made);
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string open = root_ + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ::chmod(open.c_str(), 0750);
    EXPECT_THROW(prepareSocketDirectory(open), std::runtime_error);

    const std::string link = root_ + "/link";
    ASSERT_EQ(::symlink(made.c_str(), link.c_str()), 0);
    EXPECT_THROW(prepareSocketDirectory(link), std::runtime_error);

    const std::string file = root_ + "/file";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    EXPECT_THROW(prepareSocketDirectory(file), std::runtime_error);
}

namespace {

using Clock = LogonThrottle::Clock;
const std::atomic<bool> kGoingOn{false};

}  // namespace

TEST(LogonThrottle, RunsOnlySoManyPasswordChecksAtOnce) {
    LogonThrottle throttle(2);
    const auto later = Clock::now() + std::chrono::seconds(30);
    LogonThrottle::Check first = throttle.awaitCheck(later, kGoingOn);
    LogonThrottle::Check second = throttle.awaitCheck(later, kGoingOn);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // A third check would have to wait; with no time left it is refused.
    EXPECT_FALSE(throttle.awaitCheck(Clock::now(), kGoingOn));
    // Waiting for one's turn takes no check, so a recognised password is not held up.
    EXPECT_TRUE(throttle.awaitTurn("SCOTT", 1002, Clock::now(), kGoingOn));
    { LogonThrottle::Check done = std::move(first); }
    EXPECT_TRUE(throttle.awaitCheck(Clock::now(), kGoingOn));
}

TEST(LogonThrottle, RepeatedWrongPasswordsSlowDownThatAccountForThatClientOnly) {
    LogonThrottle throttle;
    for (int k = 0; k < LogonThrottle::kFreeFailures; ++k) {
        ASSERT_TRUE(throttle.awaitTurn("SCOTT", 1000, Clock::now(), kGoingOn)) << "attempt " << k;
        throttle.failed("SCOTT", 1000);
    }
    // The next attempt from that client on that account must wait its turn.
    EXPECT_FALSE(throttle.awaitTurn("SCOTT", 1000, Clock::now(), kGoingOn));
    EXPECT_TRUE(throttle.awaitTurn("SCOTT", 1001, Clock::now(), kGoingOn));
    EXPECT_TRUE(throttle.awaitTurn("SYSTEM", 1000, Clock::now(), kGoingOn));
    // Its turn comes within the longest delay, and a success clears the record.
    EXPECT_TRUE(
        throttle.awaitTurn("SCOTT", 1000,
                           Clock::now() + LogonThrottle::kMaxDelay + std::chrono::seconds(5),
                           kGoingOn));
    throttle.succeeded("SCOTT", 1000);
    EXPECT_TRUE(throttle.awaitTurn("SCOTT", 1000, Clock::now(), kGoingOn));
}

TEST(LogonThrottle, AStoppingServerEndsTheWait) {
    LogonThrottle throttle(1);
    LogonThrottle::Check busy = throttle.awaitCheck(Clock::now(), kGoingOn);
    ASSERT_TRUE(busy);
    for (int k = 0; k <= LogonThrottle::kFreeFailures; ++k) throttle.failed("SYSTEM", 1000);
    std::atomic<bool> stopping{false};
    const auto never = Clock::now() + std::chrono::hours(1);
    std::thread checkWaiter([&] { EXPECT_FALSE(throttle.awaitCheck(never, stopping)); });
    std::thread turnWaiter(
        [&] { EXPECT_FALSE(throttle.awaitTurn("SYSTEM", 1000, never, stopping)); });
    stopping = true;
    throttle.wakeAll();
    checkWaiter.join();
    turnWaiter.join();
}

TEST(MemoryBudget, RefusesWhatWouldPassTheBudgetAndOnlyWhileItLasts) {
    {
        MemoryBudget budget(8u << 20);
        std::vector<char> small(1u << 20);
        EXPECT_THROW(std::vector<char>(16u << 20), std::bad_alloc);
        // Freed memory counts again.
        for (int k = 0; k < 32; ++k) std::vector<char> again(4u << 20);
    }
    std::vector<char> unbounded(16u << 20);
    EXPECT_EQ(unbounded.size(), 16u << 20);
}
