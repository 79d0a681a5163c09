// The PL/SQL text helpers. Comment and line handling is deliberately lexical (no literal
// recognition): the agent sends exactly the text these rules give, and the front end relies on it.
#include "plsqltext/plsqltext.h"

#include <QStringList>

namespace ruvo::plsqltext {

QString EscapeSqlText(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'\'', QStringLiteral("''"));
}

QString StripBlockComments(const QString& text) {
    QString result;
    qsizetype scan = 0;
    while (scan < text.size()) {
        const qsizetype open = text.indexOf(QStringLiteral("/*"), scan);
        // Searching from past the "/*" keeps "/*/" from closing the comment it opens.
        const qsizetype close = open < 0 ? -1 : text.indexOf(QStringLiteral("*/"), open + 2);
        if (close < 0) {
            result += QStringView(text).mid(scan);
            break;
        }
        result += QStringView(text).mid(scan, open - scan);
        scan = close + 2;
    }
    return result;
}

QString FlattenSql(const QString& text) {
    const QString stripped = StripBlockComments(text);
    if (stripped.isEmpty()) return QString();
    QString flat;
    for (const QString& line : stripped.split(QStringLiteral("\r\n"))) {
        const qsizetype comment = line.indexOf(QStringLiteral("--"));
        flat += comment < 0 ? line : line.left(comment);
        flat += u' ';
    }
    return flat;
}

QString MakeSourceKey(const QString& owner, const QString& name, const QString& namespaceCode) {
    QString code = namespaceCode;
    return owner + QStringLiteral("@@") + name + u'_' + code.replace(u' ', u'_');
}

QString GetTypeList(const QString& namespaceCode) {
    if (namespaceCode == u"1") return QStringLiteral("'PACKAGE','PROCEDURE','FUNCTION','TYPE'");
    if (namespaceCode == u"2") return QStringLiteral("'PACKAGE BODY','TYPE BODY'");
    if (namespaceCode == u"3") return QStringLiteral("'TRIGGER'");
    return QString();
}

QString StripLinePrefix(const QString& line) {
    // Without a full stop indexOf gives -1, so the line starts at its second character.
    return line.mid(line.indexOf(u'.') + 2);
}

}  // namespace ruvo::plsqltext
