// Syntax colouring of PL/SQL: the token classes of single lines (a table of cases, each written
// as the line with its coloured pieces marked), the state carried from line to line by comments,
// strings and q-quoted strings, the script box's highlighter applying the same classes, and the
// names in scope at a line, found from the same lexical classes.
#include "windows/declaration_scan.h"
#include "windows/plsql_highlighter.h"
#include "windows/plsql_tokens.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace ruvo::frontend;

namespace {

// The line with each token written as [k:text], [s:text], [c:text] or [n:text].
QString Marked(const QString& line, LexState& state) {
    QString out;
    qsizetype at = 0;
    for (const Token& token : LexLine(line, state)) {
        out += line.mid(at, token.start - at);
        const char kind = token.kind == TokenClass::Keyword   ? 'k'
                          : token.kind == TokenClass::String  ? 's'
                          : token.kind == TokenClass::Comment ? 'c'
                                                              : 'n';
        out += u'[' + QChar(kind) + u':' + line.mid(token.start, token.length) + u']';
        at = token.start + token.length;
    }
    return out + line.mid(at);
}

}  // namespace

class TestPlsqlColouring : public QObject {
    Q_OBJECT
private slots:
    void singleLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("marked");
        QTest::newRow("keywords any case")
            << QString("Begin null; END;") << QString("[k:Begin] [k:null]; [k:END];");
        QTest::newRow("identifiers are plain")
            << QString("v_begin := endx + x1;") << QString("v_begin := endx + x1;");
        QTest::newRow("line comment")
            << QString("x := 1; -- begin 'no'") << QString("x := [n:1]; [c:-- begin 'no']");
        QTest::newRow("block comment inside a line")
            << QString("a /* if */ b") << QString("a [c:/* if */] b");
        QTest::newRow("string with doubled quote")
            << QString("s := 'it''s -- not';") << QString("s := [s:'it''s -- not'];");
        QTest::newRow("empty string") << QString("s := '';") << QString("s := [s:''];");
        QTest::newRow("q-quote with brackets")
            << QString("q'[a 'b' ]c]'") << QString("[s:q'[a 'b' ]c]']");
        QTest::newRow("q-quote with same char")
            << QString("Q'!x'!' || 1") << QString("[s:Q'!x'!'] || [n:1]");
        QTest::newRow("national string")
            << QString("n'abc' nq'(x)'") << QString("[s:n'abc'] [s:nq'(x)']");
        QTest::newRow("numbers") << QString("1 2.5 .5 1e10 3.0E-2 2f")
                                 << QString("[n:1] [n:2.5] [n:.5] [n:1e10] [n:3.0E-2] [n:2f]");
        QTest::newRow("range is not a decimal")
            << QString("for i in 1..10 loop") << QString("[k:for] i [k:in] [n:1]..[n:10] [k:loop]");
        QTest::newRow("quoted identifier")
            << QString("\"BEGIN\" := 1;") << QString("\"BEGIN\" := [n:1];");
        QTest::newRow("Japanese text in a string")
            << QString("put_line('こんにちは');") << QString("put_line([s:'こんにちは']);");
        QTest::newRow("identifier with q")
            << QString("q := quantity;") << QString("q := quantity;");
        QTest::newRow("minus is not a comment") << QString("a - -1") << QString("a - -[n:1]");
    }
    void singleLines() {
        QFETCH(QString, line);
        QFETCH(QString, marked);
        LexState state = kLexNormal;
        QCOMPARE(Marked(line, state), marked);
        QCOMPARE(state, kLexNormal);
    }

    // Constructs left open at a line's end colour the next lines until they close.
    void stateAcrossLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("block comment")
            << QStringList{"x /* one", "two begin", "end */ begin"}
            << QStringList{"x [c:/* one]", "[c:two begin]", "[c:end */] [k:begin]"};
        QTest::newRow("string") << QStringList{"s := 'first", "second'; end;"}
                                << QStringList{"s := [s:'first]", "[s:second']; [k:end];"};
        QTest::newRow("q-quote keeps its delimiter")
            << QStringList{"q'{a ]'", "b }' 1"} << QStringList{"[s:q'{a ]']", "[s:b }'] [n:1]"};
        QTest::newRow("comment opened after a closed one")
            << QStringList{"/* a */ /* b", "*/"} << QStringList{"[c:/* a */] [c:/* b]", "[c:*/]"};
    }
    void stateAcrossLines() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, marked);
        LexState state = kLexNormal;
        QStringList out;
        for (const QString& line : lines) out << Marked(line, state);
        QCOMPARE(out, marked);
        QCOMPARE(state, kLexNormal);
    }

    void unclosedStateIsKept() {
        LexState state = kLexNormal;
        LexLine(QStringLiteral("a /* b"), state);
        QCOMPARE(state, kInComment);
        LexLine(QStringLiteral("still inside"), state);
        QCOMPARE(state, kInComment);
        state = kLexNormal;
        LexLine(QStringLiteral("q'<x"), state);
        QCOMPARE(state & 0xff, kInQuote);
    }

    // The script box colours a comment that spans lines on every one of them, and stops when the
    // comment is closed by an edit.
    // A source (lines joined by "|") and a line of it: the names in scope there, innermost last,
    // package-level names marked with "pkg:".
    void namesInScope_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("names");
        const QString block = QStringLiteral(
            "DECLARE|  a NUMBER := 1; -- b NUMBER|  c CONSTANT VARCHAR2(9) := 'd NUMBER;';"
            "|  TYPE t IS TABLE OF NUMBER;|  e EXCEPTION;|  CURSOR k IS SELECT 1 x FROM dual;"
            "|  v t;|BEGIN|  a := 2;|END;");
        QTest::newRow("declare section, in the body") << block << 9 << QStringList{"A", "C", "V"};
        QTest::newRow("declare section, before the later names") << block << 2 << QStringList{"A"};
        QTest::newRow("after the block's end")
            << block + QStringLiteral("|") << 11 << QStringList{};
        const QString nested = QStringLiteral(
            "DECLARE|  x NUMBER;|  y NUMBER;|BEGIN|  DECLARE|    x DATE;|    z NUMBER;|  BEGIN"
            "|    NULL;|  END;|  y := 1;|END;");
        QTest::newRow("inner block hides the outer name")
            << nested << 9 << QStringList{"Y", "X", "Z"};
        QTest::newRow("back in the outer block") << nested << 11 << QStringList{"X", "Y"};
        const QString body = QStringLiteral(
            "PACKAGE BODY p AS|  g_count PLS_INTEGER := 0;|  FUNCTION f(n IN NUMBER, m OUT "
            "VARCHAR2) RETURN NUMBER;|  FUNCTION f(n IN NUMBER, m OUT VARCHAR2) RETURN NUMBER IS"
            "|    r NUMBER;|  BEGIN|    IF n > 0 THEN r := CASE WHEN n = 1 THEN 1 ELSE 2 END;"
            "|    END IF;|    FOR i IN 1 .. 3 LOOP NULL; END LOOP;|    RETURN r;|  END f;"
            "|  PROCEDURE run IS|  BEGIN|    g_count := g_count + 1;|  END run;|END p;");
        QTest::newRow("function: package name, parameters, local")
            << body << 10 << QStringList{"pkg:G_COUNT", "N", "M", "R"};
        QTest::newRow("procedure without parameters") << body << 14 << QStringList{"pkg:G_COUNT"};
        QTest::newRow("unclosed comment hides the rest")
            << QStringLiteral("DECLARE|  a NUMBER; /* b NUMBER;|  c NUMBER;|BEGIN NULL; END;") << 3
            << QStringList{"A"};
    }
    void namesInScope() {
        QFETCH(QString, source);
        QFETCH(int, line);
        QFETCH(QStringList, names);
        QStringList found;
        for (const ScopedName& name :
             NamesInScope(QStringList{QString()} + source.split(u'|'), line))
            found << (name.package ? QStringLiteral("pkg:") : QString()) + name.name;
        QCOMPARE(found, names);
    }

    void scriptBoxHighlighter() {
        QPlainTextEdit box;
        new PlsqlHighlighter(box.document());
        box.setPlainText(QStringLiteral("/* a\nbegin\n*/ begin"));
        const auto formatAt = [&box](int block, int column) {
            const QTextBlock b = box.document()->findBlockByNumber(block);
            for (const QTextLayout::FormatRange& range : b.layout()->formats())
                if (column >= range.start && column < range.start + range.length)
                    return range.format;
            return QTextCharFormat();
        };
        const QColor comment = TokenFormat(TokenClass::Comment).foreground().color();
        const QColor keyword = TokenFormat(TokenClass::Keyword).foreground().color();
        QCOMPARE(formatAt(1, 0).foreground().color(), comment);
        QCOMPARE(formatAt(2, 3).foreground().color(), keyword);

        QTextCursor cursor(box.document());
        cursor.insertText(QStringLiteral("-- "));  // the comment is now a line comment
        QCOMPARE(formatAt(1, 0).foreground().color(), keyword);
    }
};

QTEST_MAIN(TestPlsqlColouring)
#include "tst_plsql_colouring.moc"
