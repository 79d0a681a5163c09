// The source store within one process: the byte layout of its files, lookups, the record-set
// states and every failure path with its log tag.
#include "store_fixture.h"
#include "testing/case_name.h"

#include <functional>

namespace {

using Lines = QList<std::pair<qint32, QString>>;

Lines readUnit(ruvo::ISourceDB& store, const QString& key) {
    Lines lines;
    EXPECT_TRUE(store.OpenSourceRecordset(key));
    while (!store.Eof()) {
        qint32 ln = 0;
        const QString s = store.FetchSource(ln);
        lines.append({ln, s});
    }
    EXPECT_TRUE(store.CloseSourceRecordset());
    return lines;
}

TEST_F(StoreTest, IndexAndUnitFilesAreByteExact) {
    ASSERT_TRUE(db.CreateDB("VAR/SOURCEDB.MDB"));
    ASSERT_TRUE(db.OpenSourceNameRecordset());
    ASSERT_TRUE(db.AppendSourceName("APP@@PAYROLL_2", "APP", "PAYROLL", "2"));
    ASSERT_TRUE(db.AppendSourceName("ENTRYPOINT", "", "", ""));
    ASSERT_TRUE(db.CloseSourceNameRecordset());
    EXPECT_EQ(read("VAR/SOURCENAME.SourceDb"), raw("\x0e\x00"
                                                   "APP@@PAYROLL_2"
                                                   "\x03\x00"
                                                   "APP"
                                                   "\x07\x00"
                                                   "PAYROLL"
                                                   "\x01\x00"
                                                   "2"
                                                   "\x0a\x00"
                                                   "ENTRYPOINT"
                                                   "\x00\x00\x00\x00\x00\x00"));

    ASSERT_TRUE(db.OpenSourceRecordset("APP@@PAYROLL_2"));
    ASSERT_TRUE(db.ClearSourceRecordset());
    ASSERT_TRUE(db.AppendSource(1, "BEGIN"));
    ASSERT_TRUE(db.AppendSource(2, ""));
    ASSERT_TRUE(db.AppendSource(-2, "行"));
    ASSERT_TRUE(db.AppendSource(0x01020304, "x"));
    ASSERT_TRUE(db.CloseSourceRecordset());
    EXPECT_EQ(read("VAR/APP@@PAYROLL_2.SourceDb"), raw("\x01\x00\x00\x00\x05\x00"
                                                       "BEGIN"
                                                       "\x02\x00\x00\x00\x00\x00"
                                                       "\xfe\xff\xff\xff\x03\x00"
                                                       "\xe8\xa1\x8c"
                                                       "\x04\x03\x02\x01\x01\x00"
                                                       "x"));

    EXPECT_EQ(readUnit(db, "APP@@PAYROLL_2"),
              (Lines{{1, "BEGIN"}, {2, ""}, {-2, "行"}, {0x01020304, "x"}}));
    const QByteArray log = read(ruvo::kLogFilePath);
    EXPECT_EQ(log.count("\tCTextSourceDB_CloseSourceNameRecordset\tFlush\r\n"), 1);
    EXPECT_EQ(log.count("\tCTextSourceDB_CloseSourceRecordset\tFlush\r\n"), 2);
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(StoreTest, TextTooLongForItsLengthFieldIsCutAtACharacterBoundary) {
    // 1 + 3 * 30000 bytes; the longest whole-character prefix within 65,535 bytes is 65,533.
    const QString text = "a" + QString(30000, QChar(0x3042));
    ASSERT_TRUE(db.OpenSourceRecordset("LONG"));
    ASSERT_TRUE(db.AppendSource(1, text));
    ASSERT_TRUE(db.AppendSource(2, "next"));
    ASSERT_TRUE(db.CloseSourceRecordset());
    EXPECT_EQ(read("VAR/LONG.SourceDb").mid(4, 2), raw("\xfd\xff"));
    EXPECT_EQ(readUnit(db, "LONG"), (Lines{{1, text.left(1 + 21844)}, {2, "next"}}));
}

TEST_F(StoreTest, LookupsIgnoreLetterCaseAndFindTheFirstRecord) {
    ASSERT_TRUE(db.CreateDB("VAR/SOURCEDB.MDB"));
    ASSERT_TRUE(db.OpenSourceNameRecordset());
    ASSERT_TRUE(db.AppendSourceName("ENTRYPOINT", "", "", ""));
    ASSERT_TRUE(db.AppendSourceName("APP@@PAYROLL_2", "APP", "PAYROLL", "2"));
    ASSERT_TRUE(db.AppendSourceName("APP@@PAYROLL_2", "SECOND", "", ""));
    ASSERT_TRUE(db.CloseSourceNameRecordset());

    EXPECT_TRUE(db.HasRecordset("app@@payroll_2"));
    EXPECT_TRUE(db.HasRecordset("EntryPoint"));
    EXPECT_FALSE(db.HasRecordset("APP@@PAYROLL_1"));

    ASSERT_TRUE(db.OpenSourceNameRecordset());
    EXPECT_EQ(db.SeekSourceName("NO@@SUCH_2"), QStringList({"", "", "", ""}));
    EXPECT_EQ(db.SeekSourceName("app@@Payroll_2"),
              QStringList({"APP@@PAYROLL_2", "APP", "PAYROLL", "2"}));
    EXPECT_EQ(db.SeekSourceName("entrypoint"), QStringList({"ENTRYPOINT", "", "", ""}));
    EXPECT_EQ(errorLines(), 0);
}

// A unit registered under one spelling of its key is the same unit under any other: the index
// finds it, and its lines are read from (and rewritten in) the one file of that key.
TEST_F(StoreTest, UnitFilesMatchKeysWithoutRegardToLetterCase) {
    ASSERT_TRUE(db.CreateDB("VAR/SOURCEDB.MDB"));
    ASSERT_TRUE(db.OpenSourceNameRecordset());
    ASSERT_TRUE(db.AppendSourceName("SYSTEM@@SMALL_PKG_1", "SYSTEM", "SMALL_PKG", "1"));
    ASSERT_TRUE(db.CloseSourceNameRecordset());
    ASSERT_TRUE(db.OpenSourceRecordset("SYSTEM@@SMALL_PKG_1"));
    ASSERT_TRUE(db.ClearSourceRecordset());
    ASSERT_TRUE(db.AppendSource(1, "package small_pkg is"));
    ASSERT_TRUE(db.AppendSource(2, "end;"));
    ASSERT_TRUE(db.CloseSourceRecordset());

    EXPECT_TRUE(db.HasRecordset("system@@small_pkg_1"));
    const Lines stored{{1, "package small_pkg is"}, {2, "end;"}};
    EXPECT_EQ(readUnit(db, "system@@small_pkg_1"), stored);
    EXPECT_EQ(readUnit(db, "System@@Small_Pkg_1"), stored);

    // Rewritten under a lower-case key: still the one file, now holding the new lines.
    ASSERT_TRUE(db.OpenSourceRecordset("system@@small_pkg_1"));
    ASSERT_TRUE(db.ClearSourceRecordset());
    ASSERT_TRUE(db.AppendSource(1, "-- rewritten"));
    ASSERT_TRUE(db.CloseSourceRecordset());
    EXPECT_EQ(readUnit(db, "SYSTEM@@SMALL_PKG_1"), (Lines{{1, "-- rewritten"}}));
    EXPECT_EQ(QDir("VAR").entryList({"*.SourceDb"}, QDir::Files, QDir::Name),
              QStringList({"SOURCENAME.SourceDb", "SYSTEM@@SMALL_PKG_1.SourceDb"}));
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(StoreTest, AnOpenRecordSetIsNotReopened) {
    ASSERT_TRUE(db.OpenSourceRecordset("FIRST"));
    EXPECT_FALSE(db.OpenSourceRecordset("SECOND"));
    ASSERT_TRUE(db.AppendSource(1, "still the first"));
    EXPECT_FALSE(QFile::exists("VAR/SECOND.SourceDb"));
    ASSERT_TRUE(db.OpenSourceNameRecordset());
    EXPECT_FALSE(db.OpenSourceNameRecordset());
    ASSERT_TRUE(db.CloseDB());
    EXPECT_EQ(readUnit(db, "FIRST"), (Lines{{1, "still the first"}}));
    EXPECT_EQ(errorLines(), 0) << "the refusals write no log line";
}

TEST_F(StoreTest, ClosedRecordSetsRefuseWithoutReporting) {
    EXPECT_FALSE(db.AppendSource(1, "x"));
    EXPECT_FALSE(db.AppendSourceName("A", "", "", ""));
    EXPECT_FALSE(db.ClearSourceRecordset());
    EXPECT_TRUE(db.CloseSourceRecordset());
    EXPECT_TRUE(db.CloseSourceNameRecordset());
    EXPECT_TRUE(db.RefreshDB());
    EXPECT_EQ(read(ruvo::kLogFilePath), "<missing>") << "nothing was open, so nothing is flushed";
}

TEST_F(StoreTest, EofOnNewEmptyAndFullyReadFiles) {
    ASSERT_TRUE(db.OpenSourceRecordset("NEW"));
    EXPECT_TRUE(db.Eof()) << "a new unit file is empty";
    ASSERT_TRUE(db.AppendSource(1, "line"));
    ASSERT_TRUE(db.CloseSourceRecordset());

    ASSERT_TRUE(db.OpenSourceRecordset("NEW"));
    EXPECT_FALSE(db.Eof());
    qint32 ln = 0;
    EXPECT_EQ(db.FetchSource(ln), "line");
    EXPECT_TRUE(db.Eof());
    ASSERT_TRUE(db.ClearSourceRecordset());
    EXPECT_TRUE(db.Eof()) << "a cleared unit file is empty";
    EXPECT_EQ(read("VAR/NEW.SourceDb"), QByteArray());
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(StoreTest, AppendGoesAfterTheLastRecordWhereverReadingStands) {
    ASSERT_TRUE(db.OpenSourceRecordset("U"));
    ASSERT_TRUE(db.AppendSource(1, "a"));
    ASSERT_TRUE(db.AppendSource(2, "b"));
    ASSERT_TRUE(db.CloseSourceRecordset());
    ASSERT_TRUE(db.OpenSourceRecordset("U"));
    qint32 ln = 0;
    EXPECT_EQ(db.FetchSource(ln), "a");
    ASSERT_TRUE(db.AppendSource(3, "c"));
    EXPECT_TRUE(db.Eof());
    ASSERT_TRUE(db.CloseSourceRecordset());
    EXPECT_EQ(readUnit(db, "U"), (Lines{{1, "a"}, {2, "b"}, {3, "c"}}));
}

TEST_F(StoreTest, CreateDBForgetsUnitsWhoseFilesAreStillOnDisk) {
    ASSERT_TRUE(db.CreateDB("VAR/SOURCEDB.MDB"));
    ASSERT_TRUE(db.OpenSourceNameRecordset());
    ASSERT_TRUE(db.AppendSourceName("ENTRYPOINT", "", "", ""));
    ASSERT_TRUE(db.CloseSourceNameRecordset());
    ASSERT_TRUE(db.OpenSourceRecordset("ENTRYPOINT"));
    ASSERT_TRUE(db.AppendSource(1, "BEGIN NULL; END;"));
    ASSERT_TRUE(db.CloseSourceRecordset());
    ASSERT_TRUE(db.HasRecordset("ENTRYPOINT"));

    ruvo::CTextSourceDB next;
    ASSERT_TRUE(next.CreateDB("VAR/SOURCEDB.MDB"));
    EXPECT_FALSE(next.HasRecordset("ENTRYPOINT"));
    EXPECT_TRUE(QFile::exists("VAR/ENTRYPOINT.SourceDb"));
    EXPECT_EQ(read("VAR/SOURCENAME.SourceDb"), QByteArray());
}

TEST_F(StoreTest, TheFolderIsEverythingBeforeTheLastSlash) {
    ASSERT_TRUE(QDir().mkpath("VAR/sub"));
    const std::pair<QString, QString> cases[] = {
        {"VAR/SOURCEDB.MDB", "VAR/SOURCENAME.SourceDb"},
        {"SOURCEDB.MDB", "SOURCENAME.SourceDb"},
        {"VAR/sub/", "VAR/sub/SOURCENAME.SourceDb"},
        {dir.filePath("VAR/sub/X.MDB"), "VAR/sub/SOURCENAME.SourceDb"},
    };
    for (const auto& [path, index] : cases) {
        QFile::remove(index);
        ASSERT_TRUE(db.OpenDB(path));
        ASSERT_TRUE(db.OpenSourceNameRecordset()) << path.toStdString();
        EXPECT_TRUE(QFile::exists(index)) << path.toStdString();
        ASSERT_TRUE(db.CloseSourceNameRecordset());
    }
}

// Each failure answers its failure value and writes exactly one error line with its tag.
struct FailureCase {
    const char* name;
    const char* tag;
    std::function<bool(ruvo::CTextSourceDB&)> answersFailure;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StoreFailureTest : public StoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StoreFailureTest, IsReportedUnderTheMembersTag) {
    EXPECT_TRUE(GetParam().answersFailure(db));
    EXPECT_EQ(errorLines(GetParam().tag), 1) << read(ruvo::kLogFilePath).toStdString();
    EXPECT_EQ(errorLines(), 1);
}

const QByteArray kIndexCutShort =
    raw("\x05\x00"
        "AB");
const QByteArray kUnitCutShort =
    raw("\x01\x00\x00\x00\x09\x00"
        "abc");

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFailureTest,
    ::testing::Values(
        FailureCase{"KeyNamingAPath", "ISourceDB_OpenSourceRecordset",
                    [](auto& db) {
                        // The set stays closed: the next open is accepted.
                        return !db.OpenSourceRecordset("APP/X@@P_2") &&
                               db.OpenSourceRecordset("APP");
                    }},
        FailureCase{"KeyTooLongForAFileName", "ISourceDB_OpenSourceRecordset",
                    [](auto& db) { return !db.OpenSourceRecordset(QString(300, 'K')); }},
        FailureCase{"MissingFolderOnCreate", "ISourceDB_CreateDB",
                    [](auto& db) { return !db.CreateDB("NOVAR/SOURCEDB.MDB"); }},
        FailureCase{"MissingFolderOnOpenNames", "ISourceDB_OpenSourceNameRecordset",
                    [](auto& db) {
                        return db.OpenDB("NOVAR/SOURCEDB.MDB") && !db.OpenSourceNameRecordset();
                    }},
        FailureCase{"MissingFolderOnHas", "ISourceDB_HasRecordset",
                    [](auto& db) {
                        return db.OpenDB("NOVAR/SOURCEDB.MDB") && !db.HasRecordset("ENTRYPOINT");
                    }},
        FailureCase{"IndexCutShortOnHas", "ISourceDB_HasRecordset",
                    [](auto& db) {
                        StoreTest::write("VAR/SOURCENAME.SourceDb", kIndexCutShort);
                        return !db.HasRecordset("X");
                    }},
        FailureCase{"IndexCutShortOnSeek", "ISourceDB_SeekSourceName",
                    [](auto& db) {
                        StoreTest::write("VAR/SOURCENAME.SourceDb", kIndexCutShort);
                        return db.OpenSourceNameRecordset() && db.SeekSourceName("X").isEmpty();
                    }},
        FailureCase{"SeekWithoutOpenNames", "ISourceDB_SeekSourceName",
                    [](auto& db) { return db.SeekSourceName("X").isEmpty(); }},
        FailureCase{"FetchPastTheEnd", "ISourceDB_FetchSource",
                    [](auto& db) {
                        qint32 ln = 7;
                        return db.OpenSourceRecordset("U") && db.FetchSource(ln).isEmpty() &&
                               ln == 7;
                    }},
        FailureCase{"FetchRecordCutShort", "ISourceDB_FetchSource",
                    [](auto& db) {
                        StoreTest::write("VAR/U.SourceDb", kUnitCutShort);
                        qint32 ln = 7;
                        return db.OpenSourceRecordset("U") && db.FetchSource(ln).isEmpty() &&
                               ln == 7;
                    }},
        FailureCase{"FetchWithoutOpenUnit", "ISourceDB_FetchSource",
                    [](auto& db) {
                        qint32 ln = 7;
                        return db.FetchSource(ln).isEmpty() && ln == 7;
                    }},
        FailureCase{"EofWithoutOpenUnitEndsTheReadLoop", "ISourceDB_EOF",
                    [](auto& db) { return db.Eof(); }},
        FailureCase{"CreateWhileTheIndexIsHeld", "ISourceDB_CreateDB",
                    [](auto& db) {
                        ruvo::CTextSourceDB holder;
                        holder.OpenDB("VAR/SOURCEDB.MDB");
                        const bool held = holder.OpenSourceNameRecordset() &&
                                          holder.AppendSourceName("K", "", "", "");
                        const bool refused = !db.CreateDB("VAR/SOURCEDB.MDB");
                        return held && refused &&
                               StoreTest::read("VAR/SOURCENAME.SourceDb").size() == 9;
                    }},
        FailureCase{"OpenNamesWhileTheIndexIsHeld", "ISourceDB_OpenSourceNameRecordset",
                    [](auto& db) {
                        ruvo::CTextSourceDB holder;
                        holder.OpenDB("VAR/SOURCEDB.MDB");
                        return holder.OpenSourceNameRecordset() && !db.OpenSourceNameRecordset();
                    }}),
    ruvo::testing::CaseName());

}  // namespace
