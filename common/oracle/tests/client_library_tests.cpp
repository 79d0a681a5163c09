// The Oracle driver on a machine without the Oracle client library: a logon fails with ODPI-C's
// DPI-1047 text and a line on how to install Instant Client and where it was looked for; nothing
// crashes and a later logon tries again.
#include "oracle/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ruvo::oracle {
namespace {

// The folder the oci driver loads the client library from; the fixture restores it after each
// test.
const char* const kClientDir = "RUVO_ORACLE_CLIENT_DIR";

// A successful logon yields number 0 instead of throwing, so the checks on 1047 fail with a
// readable description rather than the test crashing.
DatabaseError LogonFailure() {
    std::unique_ptr<Session> session = CreateSession(QStringLiteral("oci"));
    try {
        session->OpenDatabase(QStringLiteral("dbhost:1521/freepdb1"), QStringLiteral("scott/tiger"),
                              kDbOracleMode);
    } catch (const DatabaseError& error) {
        return error;
    }
    return DatabaseError(0, QStringLiteral("<logon succeeded>"));
}

class MissingClientLibrary : public ::testing::Test {
protected:
    // qgetenv returns a null array when the variable is unset, which lets TearDown tell unset
    // apart from set-to-empty.
    void SetUp() override { saved_ = qgetenv(kClientDir); }
    void TearDown() override {
        if (saved_.isNull()) qunsetenv(kClientDir);
        else qputenv(kClientDir, saved_);
    }

private:
    QByteArray saved_;
};

TEST_F(MissingClientLibrary, FolderSettingWithoutTheLibraryFailsTheLogonEachTime) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    qputenv(kClientDir, empty.path().toUtf8());
    // The second attempt proves a failed load is not remembered: the next logon looks for the
    // library again and fails the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DatabaseError error = LogonFailure();
        EXPECT_EQ(error.number, 1047);
        EXPECT_TRUE(error.description.startsWith(QStringLiteral("DPI-1047:")))
            << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(
            QStringLiteral("Install Oracle Instant Client 19 or later")));
        EXPECT_TRUE(error.description.contains(QStringLiteral("LD_LIBRARY_PATH")));
        // The message names the folder that was searched.
        EXPECT_TRUE(error.description.contains(empty.path())) << error.description.toStdString();
    }
}

TEST_F(MissingClientLibrary, SearchPathWithoutTheLibraryNamesTheFolderSetting) {
    qunsetenv(kClientDir);
    const DatabaseError error = LogonFailure();
    // With the search path in use, a client library installed on the machine lets the logon get
    // further, so the test cannot apply there.
    if (error.number != 1047)
        GTEST_SKIP() << "an Oracle client library is installed here: "
                     << error.description.toStdString();
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("DPI-1047:")));
    EXPECT_TRUE(error.description.contains(QStringLiteral("LD_LIBRARY_PATH")));
    // Without the folder setting, the message tells the reader about the variable by its name.
    EXPECT_TRUE(error.description.contains(QLatin1String(kClientDir)));
}

TEST(DriverChoice, NamesAreEmbeddedAndOciOnly) {
    // Making an oci session loads nothing; only a logon needs the client library.
    EXPECT_NE(CreateSession(QStringLiteral("oci")), nullptr);  // nothing is loaded before a logon
    EXPECT_NE(CreateSession(QStringLiteral("embedded")), nullptr);
    try {
        // An unknown driver name is an invalid call that names the driver, never a null session.
        CreateSession(QStringLiteral("odbc"));
        ADD_FAILURE() << "an unknown driver was accepted";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.number, kInvalidCallNumber);
        EXPECT_TRUE(error.description.contains(QStringLiteral("odbc")));
    }
}

}  // namespace
}  // namespace ruvo::oracle
