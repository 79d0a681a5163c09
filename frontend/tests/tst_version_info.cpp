// The version reader on real files: the front end's own executable (one string table, one
// translation, built by the build), this test binary (no resource), damaged copies, and files
// that are no executables at all; the file version picked out of the text; the version dialog's
// lines, with the agents missing or present and the database unreachable.
#include "controller/conf.h"
#include "test_support.h"
#include "util/elf_section.h"
#include "util/version_dialog.h"
#include "util/version_info.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

using namespace ruvo::frontend;

namespace {

// Path of the front end's executable, which the build gives the test through RUVO_TOVRA_BINARY.
const QString kTovra = QStringLiteral(RUVO_TOVRA_BINARY);

// Returns an empty array when the file cannot be opened, which callers check with isEmpty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY here returns from this helper only, so the calling test carries on after it.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestVersionInfo : public QObject {
    Q_OBJECT
private slots:
    // The version is the major number, the minor padded to two digits and the revision to four:
    // major 1, minor 7 and revision 4 give "1.07.0004".
    void textOfTheFrontEnd() {
        const QString text = GetVersionInfoText(kTovra);
        const QString version = QStringLiteral("%1.%2.%3")
                                    .arg(RUVO_VERSION_MAJOR)
                                    .arg(RUVO_VERSION_MINOR, 2, 10, QChar(u'0'))
                                    .arg(RUVO_VERSION_REVISION, 4, 10, QChar(u'0'));
        // The MS word packs major into the high 16 bits and minor into the low 16, as eight
        // upper-case hex digits: 1 and 7 give "00010007". The product and file halves are the
        // same.
        const QString fileVersionMs =
            QStringLiteral("%1")
                .arg((RUVO_VERSION_MAJOR << 16) | RUVO_VERSION_MINOR, 8, 16, QChar(u'0'))
                .toUpper();
        // The LS words hold only the revision, so 4 becomes "00000004". Every line ends in CR LF,
        // and the text is compared whole.
        const QString expected =
            QStringLiteral("<header>\r\nProductVersionMS=") + fileVersionMs +
            QStringLiteral("\r\nProductVersionLS=") +
            QStringLiteral("%1").arg(RUVO_VERSION_REVISION, 8, 16, QChar(u'0')).toUpper() +
            QStringLiteral("\r\nFileVersionMS=") + fileVersionMs +
            QStringLiteral("\r\nFileVersionLS=") +
            QStringLiteral("%1").arg(RUVO_VERSION_REVISION, 8, 16, QChar(u'0')).toUpper() +
            QStringLiteral(
                "\r\nFileType=00000001\r\nFileSubtype=00000000\r\nFileOS=00000000\r\nFileFlags=00000000\r\n"
                "FileFlagsMask=0000003F\r\nFileDateMS=00000000\r\nFileDateLS=00000000\r\n</header>\r\n"
                "<detail>\r\n<text>\r\nLanguage=041104B0\r\nCompanyName=RUVO\r\nFileDescription=RUVO TOVRA\r\n"
                "FileVersion=") +
            version +
            QStringLiteral(
                "\r\nInternalName=TOVRA\r\nLegalCopyright=RUVO developers\r\nOriginalFilename=TOVRA\r\n"
                "ProductName=RUVO\r\nProductVersion=") +
            version + QStringLiteral("\r\n</text>\r\n<bin>\r\n1104B004\r\n</bin>\r\n</detail>");
        QCOMPARE(text, expected);
        QCOMPARE(GetFileVersionString(text), version);
    }

    void filesWithoutReadableResource_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no resource (this test)") << "self";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("wrong signature") << "signature";
        QTest::newRow("cut in the middle") << "truncated";
    }
    // Every row ends in the same error block, whether the file is missing, is no executable, or
    // has a damaged or lost resource.
    void filesWithoutReadableResource() {
        QFETCH(QString, damage);
        test::ProgramFolder folder;
        QString path = QStringLiteral("copy");
        // Each damaged copy starts from the real executable, so that file must be readable.
        const QByteArray tovra = ReadAll(kTovra);
        QVERIFY(!tovra.isEmpty());
        if (damage == u"self") {
            // This test binary carries no version resource, so its own path gives the error text.
            path = QCoreApplication::applicationFilePath();
        } else if (damage == u"missing") {
            path = QStringLiteral("absent");
        } else if (damage == u"text") {
            WriteAll(path, "begin null; end;\n");
        } else if (damage == u"empty") {
            WriteAll(path, {});
        } else if (damage == u"signature") {
            QByteArray copy = tovra;
            QByteArray section;
            // Finds the version section's bytes inside the whole file to learn where the resource
            // starts in it.
            QVERIFY(ReadElfSection(kTovra, kVersionResourceSection, section));
            const qsizetype at = copy.indexOf(section);
            // The section must lie past the file's first byte; the byte 40 after its start is then
            // zeroed.
            QVERIFY(at > 0);
            copy[at + 40] = 0;  // after the root's header and key
            WriteAll(path, copy);
        } else {
            // The section headers sit at the end: cutting the file loses them.
            WriteAll(path, tovra.left(tovra.size() / 2));
        }
        QCOMPARE(GetVersionInfoText(path),
                 QStringLiteral("<error>\r\n取得できません。\r\n</error>"));
    }

    void sectionWithTwoResources() {
        // Two resources one after the other give two blocks, the second right after "</detail>".
        QByteArray section;
        QVERIFY(ReadElfSection(kTovra, kVersionResourceSection, section));
        const QString one = GetVersionInfoText(kTovra);
        // Doubling the section puts two resources back to back.
        section += section;
        QCOMPARE(VersionInfoTextFromSection(section), one + one);
        // Ten bytes are too short for one resource, so the result is the error constant, not a
        // partial block.
        QCOMPARE(VersionInfoTextFromSection(section.left(10)), kVersionInfoError);
    }

    void fileVersionString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        // "FileVersionMS=" does not count as the key; only the value after "FileVersion=" is
        // taken.
        QTest::newRow("header keys do not match")
            << "FileVersionMS=00010007\r\nFileVersion=1.07.0004\r\n"
            << "1.07.0004";
        // When the key appears twice, the first one wins.
        QTest::newRow("first of two tables") << "FileVersion=1\r\nFileVersion=2\r\n"
                                             << "1";
        // The value ends at a CR, and without one the result is empty.
        QTest::newRow("no CR after it") << "FileVersion=1.07.0004"
                                        << "";
        QTest::newRow("missing") << "<error>\r\n取得できません。\r\n</error>"
                                 << "";
    }
    void fileVersionString() {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QCOMPARE(GetFileVersionString(text), version);
    }

    void frontEndLine() {
        // A revision of 0 is left out, and any other revision shows with four digits, so 2, 10 and
        // 4 give "2.10.0004".
        QCOMPARE(FrontEndVersionLine(1, 7, 0), QStringLiteral("TOVRA  \t Version 1.07"));
        QCOMPARE(FrontEndVersionLine(2, 10, 4), QStringLiteral("TOVRA  \t Version 2.10.0004"));
    }

    void dialogText() {
        test::ProgramFolder folder;
        // A copy of the front end named MIREL gives that line a real version to read from the
        // folder.
        QVERIFY(QFile::copy(kTovra, QStringLiteral("MIREL")));
        // No database answers in a runtime folder of its own.
        const QByteArray runtime = qgetenv("RUVODB_RUNTIME_DIR");
        qputenv("RUVODB_RUNTIME_DIR", folder.path().toUtf8());
        Conf conf;
        SetDefaultConf(conf);
        const QStringList lines =
            VersionDialogText(folder.path(), conf).split(QStringLiteral("\r\n"));
        // The old value goes back before any comparison, because a failing QCOMPARE returns from
        // the slot at once.
        qputenv("RUVODB_RUNTIME_DIR", runtime);
        // The dialog has four lines split at CR LF: the front end, MIREL, NUBIS (which is not in
        // the folder) and PROBE (which cannot reach a database).
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), FrontEndVersionLine(RUVO_VERSION_MAJOR, RUVO_VERSION_MINOR,
                                                  RUVO_VERSION_REVISION));
        // The MIREL line uses the same version string the reader finds in the front end's
        // executable.
        QCOMPARE(lines.at(1), QStringLiteral("MIREL  \t Version ") +
                                  GetFileVersionString(GetVersionInfoText(kTovra)));
        QCOMPARE(lines.at(2), QStringLiteral("NUBIS  \tインストールされていません。"));
        QCOMPARE(lines.at(3), QStringLiteral("PROBE  \t 使用できません。"));
    }
};

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_version_info.moc"
