// TAB expansion with width 4, wide characters counting two columns.
#include "windows/expand_tabs.h"

#include <QtTest>

using namespace ruvo::frontend;

class TestExpandTabs : public QObject {
    Q_OBJECT
private slots:
    void expand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("tab at start") << "\tx"
                                      << "    x";
        QTest::newRow("two letters") << "ab\tc"
                                     << "ab  c";
        QTest::newRow("at a tab stop") << "abcd\te"
                                       << "abcd    e";
        QTest::newRow("wide character counts two") << "あ\tb"
                                                   << "あ  b";
        QTest::newRow("wide then narrow") << "あa\tb"
                                          << "あa b";
        QTest::newRow("full-width letter") << "ＡＢ\tc"
                                           << "ＡＢ    c";
        QTest::newRow("two tabs") << "a\t\tb"
                                  << "a       b";
        QTest::newRow("no tab") << "plain"
                                << "plain";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("trailing tab") << "abc\t"
                                      << "abc ";
    }
    void expand() {
        QFETCH(QString, text);
        QTEST(ExpandTabs(text, 4), "expanded");
    }
};

QTEST_GUILESS_MAIN(TestExpandTabs)
#include "tst_expand_tabs.moc"
