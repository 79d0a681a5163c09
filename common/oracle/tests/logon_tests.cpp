// Logon texts: what the drivers take from OpenDatabase and what a whole-logon setting holds.
#include "oracle/database_error.h"
#include "oracle/logon.h"

#include <gtest/gtest.h>

namespace ruvo::oracle {
namespace {

struct LogonCase {
    const char* text;
    const char* user;
    const char* password;
    const char* identifier;
};

class ParsedLogon : public ::testing::TestWithParam<LogonCase> {};

// ParseLogon gets each case's text as UTF-8, and the test compares the user, the password and the
// connect identifier it returns against the row; an empty expected string means that part is
// absent.
TEST_P(ParsedLogon, SplitsUserPasswordAndConnectIdentifier) {
    const Logon logon = ParseLogon(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(logon.credentials.user, QString::fromUtf8(GetParam().user));
    EXPECT_EQ(logon.credentials.password, QString::fromUtf8(GetParam().password));
    EXPECT_EQ(logon.connectIdentifier, QString::fromUtf8(GetParam().identifier));
}

// The identifier is everything after the separating "@", with its colons, slashes and brackets
// kept. Spaces around the user are dropped. A double-quoted password may hold "@" and "/". An
// unquoted password that holds "@" ends at the last "@": "scott/p@ss@db" gives "p@ss" and "db". A
// missing password or identifier comes back empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParsedLogon,
    ::testing::Values(LogonCase{"scott/tiger@ORCLPDB1", "scott", "tiger", "ORCLPDB1"},
                      LogonCase{"scott/tiger@dbhost:1521/freepdb1", "scott", "tiger",
                                "dbhost:1521/freepdb1"},
                      LogonCase{"scott/tiger@//dbhost/svc.example.com", "scott", "tiger",
                                "//dbhost/svc.example.com"},
                      LogonCase{"scott/tiger@[::1]:1521/svc", "scott", "tiger", "[::1]:1521/svc"},
                      LogonCase{" scott /tiger", "scott", "tiger", ""},
                      LogonCase{"scott/\"p@ss/word\"@db", "scott", "p@ss/word", "db"},
                      LogonCase{"scott/p@ss@db", "scott", "p@ss", "db"},
                      LogonCase{"scott@db", "scott", "", "db"},
                      LogonCase{"scott/", "scott", "", ""}));

// An empty text, a text that starts with "/" and a user made only of spaces must all throw
// DatabaseError with kInvalidCallNumber. ADD_FAILURE records a text that was accepted and lets the
// loop go on to the next one.
TEST(ParsedLogon, NoUserIsRefused) {
    for (const char* text : {"", "/pw@db", "  @db"}) {
        try {
            ParseLogon(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.number, kInvalidCallNumber) << text;
        }
    }
}

// SplitCredentials keeps everything after the first "/" as it is, with its spaces, slashes and
// quotes. A text with no "/" gives a null password.
TEST(SplitCredentials, PasswordIsTakenAsItIs) {
    const Credentials c = SplitCredentials(QStringLiteral("system/ a/b\"c "));
    EXPECT_EQ(c.user, QStringLiteral("system"));
    EXPECT_EQ(c.password, QStringLiteral(" a/b\"c "));
    EXPECT_EQ(SplitCredentials(QStringLiteral("system")).password, QString());
}

}  // namespace
}  // namespace ruvo::oracle
