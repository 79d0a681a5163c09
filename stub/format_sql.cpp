// Statement texts of the stub; see format_sql.h.
#include "format_sql.h"

#include <QStringList>

namespace ruvo::stub {

QString FormatSQL(const QString& sql) {
    enum class Inside { Code, Literal, QuotedName, LineComment, BlockComment };
    Inside inside = Inside::Code;
    QString out;
    out.reserve(sql.size() + sql.count(u';'));
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == u'\r' || c == u'\n') {
            const qsizetype end = (c == u'\r' && next == u'\n') ? i + 1 : i;
            if (inside == Inside::Literal || inside == Inside::QuotedName) {
                out += sql.mid(i, end - i + 1);  // part of the value or name
            } else if (inside == Inside::LineComment) {
                out +=
                    u'\n';  // the break ends the comment; a blank would comment out the next line
                inside = Inside::Code;
            } else {
                out += u' ';
            }
            i = end;
            continue;
        }
        out += c;
        switch (inside) {
        case Inside::Code:
            if (c == u'\'') inside = Inside::Literal;
            else if (c == u'"') inside = Inside::QuotedName;
            else if (c == u'-' && next == u'-') inside = Inside::LineComment;
            else if (c == u'/' && next == u'*') {
                out += next;
                ++i;
                inside = Inside::BlockComment;
            } else if (c == u';') out += u'\n';
            break;
        case Inside::Literal:
            if (c == u'\'') inside = Inside::Code;  // a doubled quote leaves and re-enters at once
            break;
        case Inside::QuotedName:
            if (c == u'"') inside = Inside::Code;
            break;
        case Inside::LineComment: break;
        case Inside::BlockComment:
            if (c == u'*' && next == u'/') {
                out += next;
                ++i;
                inside = Inside::Code;
            }
            break;
        }
    }
    return out;
}

QString ParseErrorBlock(const QString& description) {
    QString commented = description;
    commented.replace(u'\n', QStringLiteral("\n--"));
    return QStringList{QStringLiteral(
                           "--以下の解析エラーが発生したためPL/SQLブロックを実行できません。"),
                       QStringLiteral("--PL/SQLブロックを書き換えました。"),
                       QStringLiteral("----") + commented, QStringLiteral("begin null; end; ")}
        .join(u'\n');
}

QString ParseErrorFallbackBlock() {
    return QStringLiteral(
        "--解析エラーが発生したためPL/SQLブロックを実行できません。\nbegin null; end; ");
}

}  // namespace ruvo::stub
