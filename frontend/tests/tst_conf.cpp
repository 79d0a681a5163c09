// TOVRA.INI: defaults, the reading rules (case of keys, untrimmed keys, leading numbers, the
// password never read), errors, the written file's 20 lines in their order, and the kept
// breakpoints: their keys read leniently and the lines they follow when a unit's source changed.
#include "controller/conf.h"
#include "controller/program_units.h"
#include "test_support.h"
#include "util/script_files.h"

#include <QFile>
#include <QtTest>

using namespace ruvo::frontend;

namespace {

void WriteIni(const QByteArray& content) {
    QString error;
    QVERIFY(WriteWholeFile(kConfFileName, content, error));
}

Conf Defaults() {
    Conf conf;
    SetDefaultConf(conf);
    return conf;
}

}  // namespace

class TestConf : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithoutFile() {
        test::ProgramFolder folder;
        Conf conf = Defaults();
        QVERIFY(LoadConf(conf));
        QCOMPARE(conf.DBUSER, QStringLiteral("USER"));
        QCOMPARE(conf.DBPWD, QString());
        QCOMPARE(conf.DBID, QStringLiteral("ORCL"));
        QCOMPARE(conf.PORT, 60001);
        QCOMPARE(conf.GUI_LINECOLOR, 1);
        QCOMPARE(conf.SESS_TIMEOUT, 30);
        QCOMPARE(conf.DBG_GETDBMSOUTPUT, 1);
        QCOMPARE(conf.DBG_COMMITAFTERDEBUG, 0);
        QCOMPARE(conf.GUI_WIDTH, 0);
    }

    void readingRules_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("timeout");
        QTest::newRow("lower-case key") << QByteArray("dbuser=scott\r\n") << "scott" << 60001 << 30;
        QTest::newRow("blank before =") << QByteArray("PORT =7000\r\n") << "USER" << 60001 << 30;
        QTest::newRow("leading number")
            << QByteArray("SESS.TIMEOUT=12abc\r\n") << "USER" << 60001 << 12;
        QTest::newRow("no number") << QByteArray("SESS.TIMEOUT=abc\r\n") << "USER" << 60001 << 0;
        QTest::newRow("rounded") << QByteArray("SESS.TIMEOUT=2.5\r\nPORT=7000.6\r\n") << "USER"
                                 << 7001 << 2;
        QTest::newRow("last of two wins")
            << QByteArray("PORT=1\r\nPORT=2\r\n") << "USER" << 2 << 30;
        QTest::newRow("line without =")
            << QByteArray("PORT\r\nDBUSER\r\n") << "USER" << 60001 << 30;
        QTest::newRow("value untrimmed") << QByteArray("DBUSER= a \r\n") << " a " << 60001 << 30;
        QTest::newRow("LF lines") << QByteArray("DBUSER=x\nPORT=5\n") << "x" << 5 << 30;
        QTest::newRow("CR lines") << QByteArray("DBUSER=x\rPORT=5\r") << "x" << 5 << 30;
        QTest::newRow("unknown key") << QByteArray("FOO=1\r\n") << "USER" << 60001 << 30;
        QTest::newRow("negative") << QByteArray("PORT=-3\r\n") << "USER" << -3 << 30;
    }
    void readingRules() {
        QFETCH(QByteArray, ini);
        test::ProgramFolder folder;
        WriteIni(ini);
        Conf conf = Defaults();
        QVERIFY(LoadConf(conf));
        QTEST(conf.DBUSER, "user");
        QTEST(int(conf.PORT), "port");
        QTEST(int(conf.SESS_TIMEOUT), "timeout");
    }

    void passwordNeverRead() {
        test::ProgramFolder folder;
        WriteIni("DBPWD=secret\r\n");
        Conf conf = Defaults();
        conf.DBPWD = QStringLiteral("typed");
        QVERIFY(LoadConf(conf));
        QCOMPARE(conf.DBPWD, QString());
    }

    void overflowStopsAtThatLine() {
        test::ProgramFolder folder;
        WriteIni("PORT=5\r\nSESS.TIMEOUT=99999999999\r\nDBUSER=late\r\n");
        Conf conf = Defaults();
        QVERIFY(!LoadConf(conf));
        QCOMPARE(conf.PORT, 5);
        QCOMPARE(conf.DBUSER, QStringLiteral("USER"));
        QVERIFY(folder.LogContains(QStringLiteral("ERR_HNLDR in:LoadConf"), QStringLiteral("6 ")));
    }

    void readOnlyFileIsMadeWritable() {
        test::ProgramFolder folder;
        WriteIni("PORT=7\r\n");
        QFile::setPermissions(kConfFileName, QFile::ReadOwner);
        Conf conf = Defaults();
        QVERIFY(LoadConf(conf));
        QCOMPARE(conf.PORT, 7);
        QVERIFY(QFile::permissions(kConfFileName) & QFile::WriteOwner);
    }

    void saveWritesTwentyLinesInOrder() {
        test::ProgramFolder folder;
        Conf conf = Defaults();
        conf.DBPWD = QStringLiteral("secret");
        conf.GUI_WIDTH = -15;
        conf.DISP_SOURCELOADER_LEFT = 300;
        QVERIFY(SaveConf(conf));
        QByteArray content;
        QString error;
        QVERIFY(ReadWholeFile(kConfFileName, content, error));
        const QByteArray expected =
            "DBID=ORCL\r\nDBUSER=USER\r\nPORT=60001\r\nGUI.WIDTH=-15\r\nGUI.HEIGHT=0\r\nGUI.WINDOWSTATE=0\r\n"
            "GUI.LINEWIDTH=0\r\nGUI.LINECOLOR=1\r\nSESS.TIMEOUT=30\r\nDBG.GETDBMSOUTPUT=1\r\n"
            "DBG.COMMITAFTERDEBUG=0\r\nDBG.NOTSTOPONTRAPPEDEXCEPTION=0\r\nDISP.BACKTRACE=0\r\n"
            "DISP.BACKTRACE.TOP=0\r\nDISP.BACKTRACE.LEFT=0\r\nDISP.BACKTRACE.HEIGHT=0\r\n"
            "DISP.BACKTRACE.WIDTH=0\r\nDISP.SOURCELOADER=0\r\nDISP.SOURCELOADER.TOP=0\r\n"
            "DISP.SOURCELOADER.LEFT=300\r\n";
        QCOMPARE(content, expected);
    }

    void roundTripKeepsEveryKey() {
        test::ProgramFolder folder;
        Conf written = Defaults();
        qint32 value = 1;
        for (qint32* field :
             {&written.PORT, &written.GUI_WIDTH, &written.GUI_HEIGHT, &written.GUI_WINDOWSTATE,
              &written.GUI_LINEWIDTH, &written.GUI_LINECOLOR, &written.SESS_TIMEOUT,
              &written.DBG_GETDBMSOUTPUT, &written.DBG_COMMITAFTERDEBUG,
              &written.DBG_NOTSTOPONTRAPPEDEXCEPTION, &written.DISP_BACKTRACE,
              &written.DISP_BACKTRACE_TOP, &written.DISP_BACKTRACE_LEFT,
              &written.DISP_BACKTRACE_HEIGHT, &written.DISP_BACKTRACE_WIDTH,
              &written.DISP_SOURCELOADER, &written.DISP_SOURCELOADER_TOP,
              &written.DISP_SOURCELOADER_LEFT})
            *field = 100 + value++;
        written.DBUSER = QStringLiteral("ユーザー");
        written.DBID = QStringLiteral("svc");
        QVERIFY(SaveConf(written));
        Conf read;
        QVERIFY(LoadConf(read));
        QCOMPARE(read.DBUSER, written.DBUSER);
        QCOMPARE(read.DBID, written.DBID);
        QCOMPARE(read.PORT, 101);
        QCOMPARE(read.DISP_SOURCELOADER_LEFT, 118);
        QCOMPARE(read.GUI_LINECOLOR, 106);
    }

    // The driver settings are written after the twenty keys, and only when set.
    void driverSettingsRoundTripWhenSet() {
        test::ProgramFolder folder;
        Conf written = Defaults();
        written.DB_DRIVER = QStringLiteral("oci");
        written.DB_CLIENTDIR = QStringLiteral("/opt/oracle/instantclient_23_5");
        QVERIFY(SaveConf(written));
        QByteArray content;
        QString error;
        QVERIFY(ReadWholeFile(kConfFileName, content, error));
        QVERIFY(
            content.endsWith("DISP.SOURCELOADER.LEFT=0\r\nDB.DRIVER=oci\r\n"
                             "DB.CLIENTDIR=/opt/oracle/instantclient_23_5\r\n"));
        Conf read = Defaults();
        QVERIFY(LoadConf(read));
        QCOMPARE(read.DB_DRIVER, written.DB_DRIVER);
        QCOMPARE(read.DB_CLIENTDIR, written.DB_CLIENTDIR);

        written.DB_DRIVER.clear();
        written.DB_CLIENTDIR.clear();
        QVERIFY(SaveConf(written));
        QVERIFY(ReadWholeFile(kConfFileName, content, error));
        QVERIFY(!content.contains("DB."));
    }

    // The kept breakpoints go out and come back whole, text with commas and Japanese included;
    // a file's entries are taken in their numbers' order, and the ones that do not read are
    // dropped.
    void breakpointsRoundTrip() {
        test::ProgramFolder folder;
        Conf conf = Defaults();
        conf.BREAKPOINTS = {
            {QStringLiteral("SYSTEM"), QStringLiteral("DEMO_PKG"), QStringLiteral("2"), 43,
             QStringLiteral("IF n <= 1 THEN"), true, true},
            {{}, {}, {}, 9, QStringLiteral("x := f(a, b); -- 合計"), false, true},
        };
        QVERIFY(SaveConf(conf));
        Conf back = Defaults();
        QVERIFY(LoadConf(back));
        QCOMPARE(back.BREAKPOINTS, conf.BREAKPOINTS);
        QCOMPARE(back.BREAKPOINTS.at(0).sourceKey(), QStringLiteral("SYSTEM@@DEMO_PKG_2"));
        QCOMPARE(back.BREAKPOINTS.at(1).sourceKey(), QStringLiteral("LOCALSOURCE"));
    }
    void breakpointsReadLeniently() {
        test::ProgramFolder folder;
        WriteIni(
            "DBG.BREAKPOINT3=app,p,1,7,1,c\r\n"
            "dbg.breakpoint1=APP,P,1,5,0,a\r\n"
            "DBG.BREAKPOINT2=APP,P,1,x,1,no line number\r\n"
            "DBG.BREAKPOINT4=APP,P,1,0,1,line zero\r\n"
            "DBG.BREAKPOINT5=too,few\r\n"
            "DBG.BREAKPOINTX=APP,P,1,9,1,no index\r\n"
            "DBG.BREAKPOINT0=APP,P,1,9,1,index zero\r\n");
        Conf conf = Defaults();
        QVERIFY(LoadConf(conf));
        QCOMPARE(conf.BREAKPOINTS.size(), 2);
        QCOMPARE(conf.BREAKPOINTS.at(0).line, 5);
        QVERIFY(!conf.BREAKPOINTS.at(0).enabled);
        QCOMPARE(conf.BREAKPOINTS.at(1).sourceKey(), QStringLiteral("APP@@P_1"));
        QCOMPARE(conf.BREAKPOINTS.at(1).lineText, QStringLiteral("c"));
    }

    // A breakpoint set at `line` on `text` follows its text in the changed source `source`.
    void breakpointFollowsItsLine_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("followed");
        QTest::addColumn<bool>("verified");
        const QString source = QStringLiteral("begin\n  a := 1;\n  b := 2;\n  a := 1;\nend;");
        QTest::newRow("unchanged") << source << 3 << "b := 2;" << 3 << true;
        QTest::newRow("moved down") << source << 1 << "b := 2;" << 3 << true;
        QTest::newRow("moved up") << source << 5 << "b := 2;" << 3 << true;
        QTest::newRow("nearest of two, below first") << source << 3 << "a := 1;" << 4 << true;
        QTest::newRow("indentation changed")
            << QStringLiteral("begin\n\tb := 2;\nend;") << 2 << "b := 2;" << 2 << true;
        QTest::newRow("text gone") << source << 3 << "c := 3;" << 3 << false;
        QTest::newRow("beyond the end, gone") << source << 40 << "c := 3;" << 40 << false;
        QTest::newRow("no text kept, line exists") << source << 2 << "" << 2 << true;
        QTest::newRow("no text kept, line gone") << source << 9 << "" << 9 << false;
        QString far = QStringLiteral("begin\n");
        for (int i = 0; i < kFollowReach + 5; ++i) far += QStringLiteral("null;\n");
        far += QStringLiteral("b := 2;\nend;");
        QTest::newRow("too far away") << far << 2 << "b := 2;" << 2 << false;
    }
    void breakpointFollowsItsLine() {
        QFETCH(QString, source);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(int, followed);
        QFETCH(bool, verified);
        QList<SavedBreakpoint> book = {{{}, {}, {}, line, text},
                                       {QStringLiteral("APP"), QStringLiteral("P"),
                                        QStringLiteral("2"), line, text}};
        FollowLines(book, kLocalSourceKey, QStringList{QString()} + source.split(u'\n'));
        QCOMPARE(book.at(0).line, followed);
        QCOMPARE(book.at(0).verified, verified);
        // Another unit's breakpoint is left alone.
        QCOMPARE(book.at(1).line, line);
        QVERIFY(book.at(1).verified);
    }
    void breakpointsMeetingOnOneLineBecomeOne() {
        QList<SavedBreakpoint> book = {{{}, {}, {}, 2, QStringLiteral("x;")},
                                       {{}, {}, {}, 5, QStringLiteral("x;")}};
        FollowLines(book, kLocalSourceKey,
                    {QString(), QStringLiteral("begin"), QStringLiteral("x;")});
        QCOMPARE(book.size(), 1);
        QCOMPARE(book.at(0).line, 2);
    }

    void saveFailureIsReported() {
        test::ProgramFolder folder;
        QDir().mkdir(QStringLiteral("dir.ini"));
        QVERIFY(!SaveConf(Defaults(), QStringLiteral("dir.ini")));
        QVERIFY(folder.LogContains(QStringLiteral("ERR_HNLDR in:SaveConf"), QStringLiteral("75 ")));
    }
};

QTEST_GUILESS_MAIN(TestConf)
#include "tst_conf.moc"
