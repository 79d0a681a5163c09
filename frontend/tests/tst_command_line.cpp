// The command-line tokeniser and the two readers of its pairs.
#include "controller/command_line_args.h"

#include <QtTest>

using namespace ruvo::frontend;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void tokens_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs");  // name=value per pair
        QTest::newRow("plain") << "DBID=orcl" << QStringList{"DBID=orcl"};
        QTest::newRow("several, extra blanks and tabs")
            << "  DBUSER=a \t DBID=b  " << QStringList{"DBUSER=a", "DBID=b"};
        QTest::newRow("quoted token keeps blanks") << "\"DBID=a b\"" << QStringList{"DBID=a b"};
        QTest::newRow("quote opened after =") << "DBID=\"a b\"" << QStringList{"DBID=\"a", "b\"="};
        QTest::newRow("blanks around = trimmed") << "\"DBID = x \"" << QStringList{"DBID=x"};
        QTest::newRow("no =") << "DBGOFF" << QStringList{"DBGOFF="};
        QTest::newRow("only first = splits") << "DBPWD=a=b" << QStringList{"DBPWD=a=b"};
        QTest::newRow("empty value") << "DBPWD=" << QStringList{"DBPWD="};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("unclosed quote runs to the end")
            << "\"DBID=a b DBUSER=c" << QStringList{"\"DBID=a b DBUSER=c"};
    }
    void tokens() {
        QFETCH(QString, text);
        QFETCH(QStringList, pairs);
        QStringList got;
        for (const CommandLineArg& arg : GetCommandLineArgs(text))
            got << arg.first + u'=' + arg.second;
        // "b\"=" stands for the pair (b", empty): a token without "=" has an empty value.
        QCOMPARE(got, pairs);
    }

    void connectionArgs() {
        Conf conf;
        SetDefaultConf(conf);
        QVERIFY(!ReadConnectionArgs(QStringLiteral("DBGID=123 DBGOFF"), conf));
        QCOMPARE(conf.DBUSER, QStringLiteral("USER"));
        QVERIFY(ReadConnectionArgs(QStringLiteral("dbuser=scott"), conf));
        QCOMPARE(conf.DBUSER, QStringLiteral("scott"));
        QVERIFY(ReadConnectionArgs(QStringLiteral("DBPWD=tiger DbId= DBUSER=u"), conf));
        QCOMPARE(conf.DBPWD, QStringLiteral("tiger"));
        QCOMPARE(conf.DBID, QString());
        QCOMPARE(conf.DBUSER, QStringLiteral("u"));
    }

    // The password a starting program hands over in the environment; a typed DBPWD= wins, and the
    // variable is gone afterwards in both cases.
    void passwordFromTheEnvironment_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");
        QTest::newRow("handed over") << "DBGID=7 DBUSER=scott DBID=ORCL"
                                     << "handed over";
        QTest::newRow("typed DBPWD= wins") << "DBUSER=scott DBPWD=typed DBID=ORCL"
                                           << "typed";
        QTest::newRow("empty typed DBPWD= wins") << "DBUSER=scott DBPWD= DBID=ORCL"
                                                 << "";
        QTest::newRow("without other keys") << "DBGID=7"
                                            << "handed over";
    }
    void passwordFromTheEnvironment() {
        QFETCH(QString, text);
        QFETCH(QString, password);
        Conf conf;
        SetDefaultConf(conf);
        qputenv(kPasswordVariable, "handed over");
        ReadConnectionArgs(text, conf);
        QCOMPARE(conf.DBPWD, password);
        QVERIFY(!qEnvironmentVariableIsSet(kPasswordVariable));

        Conf untouched;
        SetDefaultConf(untouched);
        untouched.DBPWD = QStringLiteral("from the dialog");
        ReadConnectionArgs(
            text.remove(QStringLiteral("DBPWD=typed")).remove(QStringLiteral("DBPWD=")), untouched);
        QCOMPARE(untouched.DBPWD, QStringLiteral("from the dialog"));
    }

    void attachArgs() {
        StartupFlags flags;
        QVERIFY(ReadAttachArgs(QStringLiteral("DBGID=123 DBUSER=a DBPWD=b DBID=c"), flags));
        QCOMPARE(flags.AttachMode, 1);
        QCOMPARE(flags.AttachSessionId, QStringLiteral("123"));
        QCOMPARE(flags.DbgOffMode, 0);

        StartupFlags off;
        QVERIFY(ReadAttachArgs(QStringLiteral("dbgid=7 dbgoff"), off));
        QCOMPARE(off.AttachMode, 1);
        QCOMPARE(off.DbgOffMode, 1);

        StartupFlags none;
        none.AttachMode = 1;
        QVERIFY(!ReadAttachArgs(QStringLiteral("DBUSER=a"), none));
        QCOMPARE(none.AttachMode, 0);
    }

    void argumentsJoinBackIntoTokens() {
        const QString text = CommandLineText(
            {QStringLiteral("DBPWD=a b"), QStringLiteral("DBID=x"), QStringLiteral("DBGOFF")});
        const QList<CommandLineArg> args = GetCommandLineArgs(text);
        QCOMPARE(args.size(), 3);
        QCOMPARE(args.at(0), CommandLineArg(QStringLiteral("DBPWD"), QStringLiteral("a b")));
        QCOMPARE(args.at(1), CommandLineArg(QStringLiteral("DBID"), QStringLiteral("x")));
        QCOMPARE(args.at(2), CommandLineArg(QStringLiteral("DBGOFF"), QString()));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
