// The file menu's script and log files with CR LF, LF and CR line breaks, and the work-folder
// helpers (emptying VAR with nested and read-only content, creating paths, blanking files).
#include "controller/work_files.h"
#include "log/log.h"
#include "test_support.h"
#include "util/file_system.h"
#include "util/script_files.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

using namespace ruvo::frontend;

namespace {

constexpr QFileDevice::Permissions kOthersOrGroup =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
    QFileDevice::WriteOther;

void Write(const QString& path, const QByteArray& content) {
    QString error;
    QVERIFY2(WriteWholeFile(path, content, error), qPrintable(error));
}

QByteArray Read(const QString& path) {
    QByteArray content;
    QString error;
    ReadWholeFile(path, content, error);
    return content;
}

}  // namespace

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void loadScript_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF, final break")
            << QByteArray("begin\r\n  null;\r\nend;\r\n") << "begin\n  null;\nend;\n";
        QTest::newRow("LF, final break")
            << QByteArray("begin\n  null;\nend;\n") << "begin\n  null;\nend;\n";
        QTest::newRow("CR, final break")
            << QByteArray("begin\r  null;\rend;\r") << "begin\n  null;\nend;\n";
        QTest::newRow("no final break") << QByteArray("begin\r\nend;") << "begin\nend;";
        QTest::newRow("one line with CR LF") << QByteArray("x\r\n") << "x\n";
        QTest::newRow("mixed breaks keep the line count")
            << QByteArray("a\rb\nc\r\nd") << "a\nb\nc\nd";
        QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << "\n\n";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("UTF-8 text") << QByteArray("-- 日本語\r\n") << "-- 日本語\n";
    }
    void loadScript() {
        QFETCH(QByteArray, file);
        QTEST(ScriptTextFromFile(file), "text");
    }

    void saveScriptAddsCrLf() {
        QCOMPARE(ScriptFileFromText(QStringLiteral("begin\nend;")),
                 QByteArray("begin\r\nend;\r\n"));
        // Loading a CR LF-ended file and saving it again adds one empty line.
        QCOMPARE(ScriptFileFromText(ScriptTextFromFile("a\r\n")), QByteArray("a\r\n\r\n"));
        QCOMPARE(ScriptFileFromText(QString()), QByteArray("\r\n"));
    }

    void savedLogHasHeader() {
        const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
        const QByteArray expected =
            "Saved: 2026/01/02 03:04:05\r\n"
            "-------8<-------8<-------8<-------8<-------8<-------8<-------8<-------\r\n"
            "\r\nline 1\r\nDBMS_OUTPUT> x\r\n";
        QCOMPARE(LogFileFromText(QStringLiteral("\nline 1\nDBMS_OUTPUT> x"), at), expected);
        QVERIFY(LogFileFromText(QString(), at).endsWith("-------\r\n\r\n"));
    }

    void setDirBlankEmptiesNestedReadOnlyContent() {
        test::ProgramFolder folder;
        QDir().mkpath(QStringLiteral("W/a/b"));
        Write(QStringLiteral("W/f.txt"), "x");
        Write(QStringLiteral("W/a/b/ro.txt"), "y");
        Write(QStringLiteral("W/.hidden"), "z");
        QFile::setPermissions(QStringLiteral("W/a/b/ro.txt"), QFile::ReadOwner);
        QFile::setPermissions(QStringLiteral("W/a/b"), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(SetDirBlank(QStringLiteral("W")));
        QVERIFY(
            QDir(QStringLiteral("W"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QVERIFY(DirExists(QStringLiteral("W")));
    }

    void setDirBlankOnMissingFolder() {
        test::ProgramFolder folder;
        QVERIFY(!SetDirBlank(QStringLiteral("missing")));
        QVERIFY(folder.LogLines().isEmpty());
    }

    void setDirBlankDoesNotFollowLinks() {
        test::ProgramFolder folder;
        QDir().mkpath(QStringLiteral("outside"));
        Write(QStringLiteral("outside/keep.txt"), "k");
        QDir().mkpath(QStringLiteral("W"));
        QFile::link(folder.path() + QStringLiteral("/outside"), QStringLiteral("W/link"));
        QVERIFY(SetDirBlank(QStringLiteral("W")));
        QVERIFY(QFile::exists(QStringLiteral("outside/keep.txt")));
    }

    void ensurePathExists() {
        test::ProgramFolder folder;
        QVERIFY(EnsurePathExists(QStringLiteral("A/B/x.txt"), true));
        QVERIFY(DirExists(QStringLiteral("A/B")));
        QVERIFY(!QFile::exists(QStringLiteral("A/B/x.txt")));
        QVERIFY(EnsurePathExists(QStringLiteral("VAR2"), false));
        QVERIFY(DirExists(QStringLiteral("VAR2")));
        Write(QStringLiteral("file"), "");
        QVERIFY(!EnsurePathExists(QStringLiteral("file/sub"), false));
        QVERIFY(folder.LogContains(QStringLiteral("ERR_HNLDR in:EnsurePathExists"),
                                   QStringLiteral("75 ")));
    }

    void blankAndWritable() {
        test::ProgramFolder folder;
        Write(QStringLiteral("ro.dat"), "content");
        QFile::setPermissions(QStringLiteral("ro.dat"), QFile::ReadOwner);
        QVERIFY(SetFileBlank(QStringLiteral("ro.dat")));
        QCOMPARE(QFileInfo(QStringLiteral("ro.dat")).size(), 0);
        QVERIFY(QFile::permissions(QStringLiteral("ro.dat")) & QFile::WriteOwner);
        QVERIFY(SetFileWritable(QStringLiteral("missing.dat")));
        QVERIFY(!SetFileWritable(QStringLiteral("VAR")));
        QVERIFY(!SetFileBlank(QStringLiteral("VAR")));
        QVERIFY(!folder.LogContains(QStringLiteral("ERR_HNLDR in:SetFileBlank"), QString()));
    }

    void findFile() {
        test::ProgramFolder folder;
        clsFindFile finder;
        QCOMPARE(finder.List(QStringLiteral("VAR/*.*")), QStringLiteral("."));
        QVERIFY(finder.FileAttributes() & kAttrDirectory);
        QCOMPARE(finder.List(QString()), QStringLiteral(".."));
        QCOMPARE(finder.List(QString()), QString());
        QCOMPARE(finder.List(QStringLiteral("VAR/none*")), QString());
        QCOMPARE(finder.FileAttributes(), -1);
        QVERIFY(FileExists(QStringLiteral("VAR")) == false);
        QVERIFY(DirExists(QStringLiteral("VAR")));
    }

    void initFilesRebuildsTheWorkFolder() {
        test::ProgramFolder folder;
        Write(QStringLiteral("VAR/old.txt"), "x");
        QDir().mkpath(QStringLiteral("VAR/sub"));
        std::unique_ptr<ruvo::ISourceDB> store;
        const mode_t previousMask = ::umask(0);
        const bool initialised = InitFiles(store);
        ::umask(previousMask);
        QVERIFY(initialised);
        // Other local users may not read what the run logs, nor any other work file.
        for (const QString& path :
             {ruvo::kLogFilePath, ruvo::kErrMsgFilePath, QStringLiteral("VAR")})
            QCOMPARE(QFile::permissions(path) & kOthersOrGroup, QFileDevice::Permissions());
        QVERIFY(store);
        QVERIFY(!QFile::exists(QStringLiteral("VAR/old.txt")));
        QVERIFY(!QFile::exists(QStringLiteral("VAR/sub")));
        QCOMPARE(Read(ruvo::kErrMsgFilePath), QByteArray());
        QVERIFY(QFile::exists(ruvo::kLogFilePath));
        QVERIFY(store->OpenSourceNameRecordset());
        QVERIFY(store->CloseSourceNameRecordset());
    }

    void initFilesWithoutFolderCreatesIt() {
        test::ProgramFolder folder;
        QDir(QStringLiteral("VAR")).removeRecursively();
        std::unique_ptr<ruvo::ISourceDB> store;
        QVERIFY(InitFiles(store));
        QVERIFY(DirExists(QStringLiteral("VAR")));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
